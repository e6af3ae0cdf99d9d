# Pieces the benchmark scripts share: the ngspice copies of the example
# ladders and grid. Sourced by bench/examples_bench.sh and
# bench/side_by_side.sh, not run.

# The R and C of examples/rc_ladder/make_ladder.sh's SIZE sections, node
# n0 the source's.
ngspice_ladder_sections() {
  local k
  for ((k = 1; k <= $1; k++)); do
    echo "R$k n$((k - 1)) n$k 10"
    echo "C$k n$k 0 1n"
  done
}

# The trapezoidal transient to STOP in steps of 10 ns from the initial
# conditions, then each LINE in the control block.
ngspice_transient() {
  local stop=$1 line
  shift
  echo ".options method=trap"
  echo ".control"
  echo "tran 10n $stop 0 10n uic"
  for line in "$@"; do echo "$line"; done
  echo ".endc"
  echo ".end"
}

# ngspice_ladder SIZE STOP [LINE...]: the pulsed RC ladder of SIZE sections
# as examples/rc_ladder/make_ladder.sh writes it, run to STOP.
ngspice_ladder() {
  local size=$1
  shift
  echo "* RC ladder of $size sections, as examples/rc_ladder/make_ladder.sh writes it"
  echo "V1 n0 0 PULSE(0 1 0 1n 1n 1 2)"
  ngspice_ladder_sections "$size"
  ngspice_transient "$@"
}

# ngspice_grid GRID STOP [LINE...]: the pulsed RC grid of GRID x GRID nodes
# as examples/rc_grid/make_grid.sh writes it, run to STOP.
ngspice_grid() {
  local grid=$1 i j
  shift
  echo "* RC grid of $grid x $grid nodes, as examples/rc_grid/make_grid.sh writes it"
  echo "V1 in 0 PULSE(0 1 0 1n 1n 1 2)"
  echo "R0 in x1y1 10"
  for ((i = 1; i <= grid; i++)); do
    for ((j = 1; j <= grid; j++)); do
      echo "C${i}_$j x${i}y$j 0 1n"
      if [ "$i" -lt "$grid" ]; then echo "RX${i}_$j x${i}y$j x$((i + 1))y$j 10"; fi
      if [ "$j" -lt "$grid" ]; then echo "RY${i}_$j x${i}y$j x${i}y$((j + 1)) 10"; fi
    done
  done
  ngspice_transient "$@"
}
