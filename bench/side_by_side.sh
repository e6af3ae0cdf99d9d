#!/usr/bin/env bash
# Times the simulator against ngspice with comparable output: both programs
# write the same two node voltages at every accepted point and nothing else
# (ngspice `save`s only those two vectors and `wrdata`s them; the simulator's
# copy of the circuit has one output block of the same two columns without
# a fixed interval). The runs of the two programs alternate (torvel, ngspice,
# torvel, ...) on the same cores (`taskset -c CPUS`), so that a change in
# the machine's load falls on both alike; the table gives the median wall
# time of each, their ratio, the peak memory (max RSS, GNU time) of each,
# the last written values of both (so that a run that went wrong shows)
# and the one-minute load average at the start of the row.
#
# Cases (CASES picks some by name; default all):
#   buck pwm pi inverter   the four converter examples (bench/ngspice/*.cir
#                          say how each maps), nodes out and sw (a and b)
#   ladder1000 ladder10000 ladder30000
#                          examples/rc_ladder/make_ladder.sh, 1000 steps of
#                          10 ns, nodes n1 (n10 for block ladders) and nN
#   grid10 grid1000        examples/rc_grid/make_grid.sh 100 x 100, 10 and
#                          1000 steps, nodes x1y1 and x100y100
#   ac1000                 the RC ladder of 1000 sections driven by a 1 V AC
#                          source, 201 frequencies from 10 Hz to 1 GHz
#                          (25 a decade), magnitudes at n1 and n1000
#   random1000 random2000 random5000
#                          bench/random_network.sh N 3N+2 1: a random R, L,
#                          C network of N nodes and 3N + 2 elements (seed
#                          1), AC at 1 kHz and 10 kHz, magnitudes at x0 and
#                          xN-1; its elimination fills in far more than a
#                          ladder's or a grid's
#   rnet400                bench/rlc_sweep_network.sh 400 1: a random R, L, C
#                          network of 400 nodes, 61 frequencies from 1 kHz
#                          to 1 GHz, magnitudes at n1 and n399; values 13
#                          decades apart, so that its solves meet cancelled
#                          pivots and poor replayed ones: the cost of the
#                          refinement
#
#   bench/side_by_side.sh [BUILD_DIR]        (default: build)
#
# Environment: REPS (default 3 runs of each program), CPUS (default 0,1),
# CASES, GRID (default 100), KEEP (a folder to keep the run folders in),
# LIMIT (seconds a run may take before it is stopped and shown as
# "timeout"; default no limit).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
. "$here/lib.sh"
build=$(cd "${1:-$root/build}" && pwd)
reps=${REPS:-3}
cpus=${CPUS:-0,1}
cases=${CASES:-buck pwm pi inverter ladder1000 ladder10000 ladder30000 grid10 grid1000 ac1000 random1000 random2000 random5000 rnet400}
grid=${GRID:-100}
prepare=$build/prepare/torvel-prepare
torvel=$build/torvel
for p in "$prepare" "$torvel" /usr/bin/time; do
  [ -x "$p" ] || {
    echo "side_by_side.sh: $p is missing" >&2
    exit 1
  }
done
command -v ngspice >/dev/null 2>&1 || {
  echo "side_by_side.sh: ngspice is needed" >&2
  exit 1
}
command -v taskset >/dev/null 2>&1 || {
  echo "side_by_side.sh: taskset is needed" >&2
  exit 1
}
if [ -n "${KEEP:-}" ]; then
  mkdir -p "$KEEP"
  work=$(cd "$KEEP" && pwd)
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

# ---- circuit copies with comparable output ----------------------------------

# torvel_copy IN OUT NODE1 NODE2: the circuit IN with two more output
# variables cmp_1, cmp_2 (the voltages of NODE1 and NODE2) and every output
# block of its (only) solve section replaced by one block that writes them
# at every accepted point.
torvel_copy() {
  awk -v n1="$3" -v n2="$4" '
    /^ *outvar:/ && !ov { print $0 " cmp_1=nodev_of_" n1 " cmp_2=nodev_of_" n2; ov = 1; next }
    /^ *begin_output/ { skip = 1; next }
    /^ *end_output/ { skip = 0; next }
    skip { next }
    /^ *end_solve/ {
      print "   begin_output"
      print "      filename cmp.dat limit_lines=100000000"
      print "      variables: cmp_1 cmp_2"
      print "   end_output"
    }
    { print }' "$1" >"$2"
  grep -q "cmp_1=nodev_of_$3" "$2" || {
    echo "side_by_side.sh: $1 has no outvar line" >&2
    exit 1
  }
}

# ngspice_copy IN OUT NODE1 NODE2: the netlist IN saving and writing only
# v(NODE1) and v(NODE2) (its measurements dropped).
ngspice_copy() {
  awk -v n1="$3" -v n2="$4" '
    /^meas / { next }
    /^(tran|ac) / {
      print "save v(" n1 ") v(" n2 ")"
      print
      print "wrdata cmp.txt v(" n1 ") v(" n2 ")"
      next
    }
    { print }' "$1" >"$2"
}

# ---- timing -----------------------------------------------------------------

# time_once DIR OUT COMMAND...: one run in DIR on the chosen cores; appends
# "seconds rss_kb" to OUT, or "failed" (the log's end is kept in DIR). The
# seconds come from the shell's clock in microseconds (GNU time's %e has
# 10 ms steps, as long as a small case takes); GNU time gives the peak
# memory.
time_once() {
  local dir=$1 out=$2 t0 t1 limit=()
  shift 2
  if [ -n "${LIMIT:-}" ]; then limit=(timeout "$LIMIT"); fi
  rm -f "$dir/cmp.txt" "$dir/cmp.dat"
  t0=$EPOCHREALTIME
  if ! (cd "$dir" && taskset -c "$cpus" /usr/bin/time -f "%e %M" -o time.txt "${limit[@]}" "$@" >run.log 2>&1); then
    if [ -n "${LIMIT:-}" ] && grep -q "status 124" "$dir/time.txt"; then
      echo timeout >>"$out"
      return
    fi
    # ngspice -b may end with status 1 after a .control block: its
    # written file tells whether the run went through.
    if [ ! -s "$dir/cmp.txt" ]; then
      echo failed >>"$out"
      return
    fi
  fi
  t1=$EPOCHREALTIME
  tail -1 "$dir/time.txt" | awk -v a="$t0" -v b="$t1" '{ printf "%.6f %s\n", b - a, $2 }' >>"$out"
}

# median of the first field of FILE's lines, max of the second: "s rss_kb".
summary() {
  if grep -q timeout "$1"; then
    echo timeout
    return
  fi
  if grep -q failed "$1"; then
    echo failed
    return
  fi
  sort -n -k1,1 "$1" | awk '{ t[NR] = $1; if ($2 > m) m = $2 }
    END { if (NR % 2) s = t[(NR + 1) / 2]; else s = (t[NR / 2] + t[NR / 2 + 1]) / 2
          printf "%.4f %d\n", s, m }'
}

# last_values FILE: the two written voltages of the last point (torvel:
# time v1 v2; ngspice wrdata: x v1 x v2).
last_values() {
  [ -s "$1" ] || {
    echo "- -"
    return
  }
  awk 'NF >= 3 { l = $0 } END { n = split(l, f, " ");
    if (n >= 4) printf "%.7g %.7g", f[2], f[4]; else printf "%.7g %.7g", f[2], f[3] }' "$1"
}

rows=()
# side_by_side LABEL TORVEL_DIR NGSPICE_DIR: REPS interleaved runs of each.
side_by_side() {
  local label=$1 tdir=$2 ndir=$3 load k
  load=$(cut -d' ' -f1 /proc/loadavg)
  : >"$tdir/times" && : >"$ndir/times"
  for ((k = 0; k < reps; k++)); do
    time_once "$tdir" "$tdir/times" "$torvel"
    time_once "$ndir" "$ndir/times" ngspice -b c.cir
  done
  rows+=("$label|$(summary "$tdir/times")|$(summary "$ndir/times")|$load|$(last_values "$tdir/cmp.dat") / $(last_values "$ndir/cmp.txt")")
}

# prepare_run DIR CIRCUIT: torvel-prepare's run folder DIR/run.
prepare_run() {
  (cd "$1" && "$prepare" circuit.in run >prepare.log 2>&1) || {
    cat "$1/prepare.log" >&2
    exit 1
  }
}

# ---- cases ------------------------------------------------------------------

converter() {
  local label=$1 name=$2 n1=$3 n2=$4 d=$work/$2
  mkdir -p "$d/torvel" "$d/ngspice"
  torvel_copy "$root/examples/$name/$name.in" "$d/torvel/circuit.in" "$n1" "$n2"
  prepare_run "$d/torvel"
  ngspice_copy "$here/ngspice/$name.cir" "$d/ngspice/c.cir" "$n1" "$n2"
  side_by_side "$label" "$d/torvel/run" "$d/ngspice"
}

ladder() {
  local size=$1 d=$work/ladder_$1 first=1 lib=()
  mkdir -p "$d/torvel" "$d/ngspice"
  if [ "$size" -gt 2000 ]; then
    lib=("$d/library")
    first=10
  fi
  "$root/examples/rc_ladder/make_ladder.sh" "$size" "$d/ladder.in" "${lib[@]}"
  torvel_copy "$d/ladder.in" "$d/torvel/circuit.in" "n$first" "n$size"
  if [ "$size" -gt 2000 ]; then
    TORVEL_LIBRARY=$d/library prepare_run "$d/torvel"
  else
    prepare_run "$d/torvel"
  fi
  ngspice_ladder "$size" 10u >"$d/ladder.cir"
  ngspice_copy "$d/ladder.cir" "$d/ngspice/c.cir" "n$first" "n$size"
  side_by_side "RC ladder N=$size" "$d/torvel/run" "$d/ngspice"
}

grid_case() {
  local steps=$1 d=$work/grid_$1
  mkdir -p "$d/torvel" "$d/ngspice"
  STEPS=$steps "$root/examples/rc_grid/make_grid.sh" "$grid" "$grid" "$d/grid.in" "$d/library"
  torvel_copy "$d/grid.in" "$d/torvel/circuit.in" x1y1 "x${grid}y$grid"
  TORVEL_LIBRARY=$d/library prepare_run "$d/torvel"
  ngspice_grid "$grid" "$((steps * 10))n" >"$d/grid.cir"
  ngspice_copy "$d/grid.cir" "$d/ngspice/c.cir" x1y1 "x${grid}y$grid"
  side_by_side "RC grid ${grid}x$grid, $steps steps" "$d/torvel/run" "$d/ngspice"
}

# The AC sweep writes magnitudes: torvel's mag_of_ columns, ngspice's vm().
ac_ladder() {
  local size=$1 d=$work/ac_$1 k
  mkdir -p "$d/torvel" "$d/ngspice"
  {
    echo "title: RC ladder of $size sections, AC sweep"
    echo "begin_circuit"
    echo "   refnode 0"
    echo "   eelement type=vsrcac name=V1 p=n0 n=0 v_peak=1"
    for ((k = 1; k <= size; k++)); do
      echo "   eelement type=r name=R$k p=n$((k - 1)) n=n$k r=10"
      echo "   eelement type=c name=C$k p=n$k n=0 c=1n"
    done
    echo "   outvar: cmp_1=nodev_ac_of_n1 cmp_2=nodev_ac_of_n$size"
    echo "end_circuit"
    echo "begin_solve"
    echo "   solve_type ac"
    echo "   vary_freq from 10 to 1e9 type log n_points 201"
    echo "   begin_output"
    echo "      filename cmp.dat limit_lines=100000000"
    echo "      variables: mag_of_cmp_1 mag_of_cmp_2"
    echo "   end_output"
    echo "end_solve"
    echo "end_cf"
  } >"$d/torvel/circuit.in"
  prepare_run "$d/torvel"
  {
    echo "* RC ladder of $size sections, AC sweep"
    echo "V1 n0 0 DC 0 AC 1"
    ngspice_ladder_sections "$size"
    echo ".control"
    echo "save v(n1) v(n$size)"
    echo "ac dec 25 10 1e9"
    echo "wrdata cmp.txt vm(n1) vm(n$size)"
    echo ".endc"
    echo ".end"
  } >"$d/ngspice/c.cir"
  side_by_side "AC ladder N=$size, 201 f" "$d/torvel/run" "$d/ngspice"
}

# The random network (bench/random_network.sh) as both programs' copies:
# the library blocks where the circuit file would pass its 4999 lines.
random_case() {
  local size=$1 d=$work/random_$1 lib=()
  mkdir -p "$d/torvel" "$d/ngspice"
  if [ "$size" -gt 1500 ]; then lib=("$d/library"); fi
  FREQS="1e3 1e4 1" STRIDE=$size "$here/random_network.sh" "$size" $((3 * size + 2)) 1 "$d/gen" "${lib[@]}"
  sed -e 's/filename random.dat/filename cmp.dat limit_lines=100000000/' \
    -e "s/variables: .*/variables: mag_of_v_x0 mag_of_v_x$((size - 1))/" "$d/gen/random.in" >"$d/torvel/circuit.in"
  sed -e "s/^wrdata .*/wrdata cmp.txt vm(x0) vm(x$((size - 1)))/" "$d/gen/random.cir" >"$d/ngspice/c.cir"
  if [ "$size" -gt 1500 ]; then
    TORVEL_LIBRARY=$d/library prepare_run "$d/torvel"
  else
    prepare_run "$d/torvel"
  fi
  side_by_side "AC random N=$size, 2 f" "$d/torvel/run" "$d/ngspice"
}

# The refinement's cost row (bench/rlc_sweep_network.sh).
random_net() {
  local size=$1 d=$work/rnet_$1
  mkdir -p "$d/torvel" "$d/ngspice"
  "$here/rlc_sweep_network.sh" "$size" 1 "$d/torvel/circuit.in" "$d/ngspice/c.cir"
  prepare_run "$d/torvel"
  side_by_side "random RLC N=$size, 61 f" "$d/torvel/run" "$d/ngspice"
}

for c in $cases; do
  case "$c" in
  buck) converter "buck 10 ms" buck out sw ;;
  pwm) converter "buck PWM 10 ms" buck_open_loop_pwm out sw ;;
  pi) converter "buck PI 20 ms" buck_closed_loop out sw ;;
  inverter) converter "inverter 60 ms" inverter_3ph a b ;;
  ladder*) ladder "${c#ladder}" ;;
  grid*) grid_case "${c#grid}" ;;
  ac*) ac_ladder "${c#ac}" ;;
  random*) random_case "${c#random}" ;;
  rnet*) random_net "${c#rnet}" ;;
  *)
    echo "side_by_side.sh: unknown case $c" >&2
    exit 1
    ;;
  esac
done

echo "cores $cpus of $(nproc); median of $reps interleaved runs each; $(ngspice -v 2>/dev/null | grep -o 'ngspice-[0-9]*' | head -1)"
printf "%-26s | %9s %8s | %9s %8s | %6s %8s | %5s | %s\n" case "torvel s" "MB" "ngspice s" "MB" \
  "ratio" "MB ratio" "load" "last values torvel / ngspice"
for r in "${rows[@]}"; do
  IFS='|' read -r name t n load last <<<"$r"
  awk -v name="$name" -v t="$t" -v n="$n" -v load="$load" -v last="$last" 'BEGIN {
    split(t, a, " "); split(n, b, " ")
    ts = (t ~ /^(failed|timeout)$/) ? sprintf("%9s %8s", t, "-") : sprintf("%9.4f %8.1f", a[1], a[2] / 1024)
    ns = (n ~ /^(failed|timeout)$/) ? sprintf("%9s %8s", n, "-") : sprintf("%9.4f %8.1f", b[1], b[2] / 1024)
    r = (t !~ /^(failed|timeout)$/ && n !~ /^(failed|timeout)$/ && b[1] > 0) ? sprintf("%6.2f %8.2f", a[1] / b[1], a[2] / b[2]) : sprintf("%6s %8s", "-", "-")
    printf "%-26s | %s | %s | %s | %5s | %s\n", name, ts, ns, r, load, last
  }'
done
