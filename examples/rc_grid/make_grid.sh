#!/usr/bin/env bash
# Writes the circuit file of a two-dimensional RC grid of NX x NY nodes to
# FILE (standard output when FILE is not given):
#
#   node xIyJ (I = 1..NX, J = 1..NY) joined to xI+1yJ and to xIyJ+1 by
#   R = 10 Ohm, a capacitor C = 1 nF from every node to ground,
#
# driven at the corner x1y1 by a 0 -> 1 V step at t = 0 through one more
# resistor R0 = 10 Ohm (in -R0- x1y1), the source and run of
# examples/rc_ladder/make_ladder.sh: STEPS constant trapezoidal steps
# (default 1000) of 10 ns. The result file keeps the driven corner x1y1 and
# the far corner xNXyNY every 100 ns.
#
# A circuit file holds at most 4999 lines, one element a line: a grid of
# single elements fits up to about 1600 nodes. With LIBRARY given, the grid
# is built of 5 x 5 tiles instead (NX and NY multiples of 5): an ece entry
# "rc_tile5" holds a tile's 25 capacitors and 40 resistors, its 16 border
# nodes (and the ground g) as terminals; an entry "rc_link5" of five
# resistors joins the facing borders of two neighbouring tiles. 100 x 100
# nodes take 400 tiles and 760 links. The script writes into LIBRARY a copy
# of the shipped master library (library/) with the two entries added; run
# torvel-prepare with TORVEL_LIBRARY=LIBRARY.
#
# The tile is no larger because the entries one circuit uses share the ece
# reader's tables: at most 300 basic instances and 500 instance terminals
# over all of them (a 10 x 10 tile alone has 280 instances, 560 terminals).
#
# usage: make_grid.sh NX NY [FILE [LIBRARY]]    (STEPS=... in the environment)
set -euo pipefail
usage() {
  echo "usage: make_grid.sh NX NY [FILE [LIBRARY]]" >&2
  exit 1
}
[ $# -ge 2 ] && [ $# -le 4 ] || usage
nx=$1
ny=$2
for v in "$nx" "$ny"; do
  case "$v" in '' | *[!0-9]*) usage ;; esac
  [ "$v" -ge 1 ] || usage
done
steps=${STEPS:-1000}
case "$steps" in '' | *[!0-9]*) usage ;; esac
out=${3:-/dev/stdout}
here=$(cd "$(dirname "$0")" && pwd)
tiles=0
if [ $# -eq 4 ]; then
  [ $((nx % 5)) -eq 0 ] && [ $((ny % 5)) -eq 0 ] || {
    echo "make_grid.sh: a grid of tiles (LIBRARY given) needs NX and NY multiples of 5" >&2
    exit 1
  }
  tiles=1
elif [ $((3 * nx * ny - nx - ny)) -gt 4960 ]; then
  echo "make_grid.sh: $nx x $ny single elements exceed the 4999 lines of a circuit file;" \
    "give a LIBRARY folder to build the grid of tiles" >&2
  exit 1
fi

if [ "$tiles" -eq 1 ]; then
  lib=$4
  mkdir -p "$lib"
  cp "$here/../../library/"* "$lib/"
  # entry_tail: the sections every entry here leaves empty after its DC part.
  entry_tail() {
    echo "end_dc"
    echo "C:"
    echo "endC"
    echo "begin_ac"
    echo "outvar_ac:"
    echo "ind_nodes_ac:"
    echo "ind_branches_ac:"
    echo "end_ac"
    echo "endece"
  }
  empty_sections() {
    for k in outvar bias stparms igparms ind_nodes ind_branches digital_nodes main_var xvar iparms sparms; do
      echo "$k:"
    done
  }
  {
    echo
    echo "# rc_tile5: 5 x 5 RC grid nodes pRC (row R, column C), capacitors to the"
    echo "# ground node g; the border nodes are the terminals."
    echo "ece xx rc_tile5"
    echo "begin_dc"
    border=""
    inner=""
    for r in 1 2 3 4 5; do
      for c in 1 2 3 4 5; do
        if [ "$r" -eq 1 ] || [ "$r" -eq 5 ] || [ "$c" -eq 1 ] || [ "$c" -eq 5 ]; then
          border="$border p$r$c"
        else
          inner="$inner p$r$c"
        fi
      done
    done
    echo "mainnodes:$border g"
    echo "auxnodes:$inner"
    empty_sections
    echo "rparms: r 10 c 1n"
    echo "rparms_derived:"
    for r in 1 2 3 4 5; do
      for c in 1 2 3 4 5; do
        [ "$c" -lt 5 ] &&
          echo "ebe type=r name=H$r$c p=p$r$c n=p$r$((c + 1)) r=r tc1=0 tc2=0 temp=300.15 k_scale=1"
        [ "$r" -lt 5 ] &&
          echo "ebe type=r name=V$r$c p=p$r$c n=p$((r + 1))$c r=r tc1=0 tc2=0 temp=300.15 k_scale=1"
        echo "ebe type=c name=C$r$c p=p$r$c n=g c=c k_scale=1"
      done
    done
    entry_tail
    echo
    echo "# rc_link5: five resistors ak -R- bk joining the borders of two tiles."
    echo "ece xx rc_link5"
    echo "begin_dc"
    echo "mainnodes: a1 a2 a3 a4 a5 b1 b2 b3 b4 b5"
    echo "auxnodes:"
    empty_sections
    echo "rparms: r 10"
    echo "rparms_derived:"
    for k in 1 2 3 4 5; do
      echo "ebe type=r name=R$k p=a$k n=b$k r=r tc1=0 tc2=0 temp=300.15 k_scale=1"
    done
    entry_tail
  } >>"$lib/eels.aux"
  printf '%s\n' rc_tile5.ece rc_link5.ece >>"$lib/ece_all.lst"
fi

t_end=$(awk -v s="$steps" 'BEGIN { printf "%.6g", s * 10e-9 }')
{
  echo "title: RC grid of $nx x $ny nodes"
  echo "# Written by examples/rc_grid/make_grid.sh: $nx x $ny nodes, 10 Ohm between"
  echo "# neighbours, 1 nF to ground, driven at x1y1 through 10 Ohm by a 0 -> 1 V"
  echo "# step; $steps trapezoidal steps of 10 ns."
  echo "begin_circuit"
  echo "   refnode 0"
  echo "   eelement type=vpulse name=V1 p=in n=0 y1=0 y2=1 t1=0 t3=1 t_rise=1n t_fall=1n"
  echo "   eelement type=r name=R0 p=in n=x1y1 r=10"
  if [ "$tiles" -eq 1 ]; then
    for ((ti = 0; ti < nx / 5; ti++)); do
      for ((tj = 0; tj < ny / 5; tj++)); do
        # Tile row r, column c is grid node x(5 ti + c) y(5 tj + r).
        line="   eelement type=rc_tile5 name=T$((ti + 1))_$((tj + 1))"
        for r in 1 2 3 4 5; do
          for c in 1 2 3 4 5; do
            if [ "$r" -eq 1 ] || [ "$r" -eq 5 ] || [ "$c" -eq 1 ] || [ "$c" -eq 5 ]; then
              line="$line p$r$c=x$((5 * ti + c))y$((5 * tj + r))"
            fi
          done
        done
        echo "$line g=0"
        if [ $((ti + 1)) -lt $((nx / 5)) ]; then
          line="   eelement type=rc_link5 name=LX$((ti + 1))_$((tj + 1))"
          for k in 1 2 3 4 5; do
            line="$line a$k=x$((5 * ti + 5))y$((5 * tj + k)) b$k=x$((5 * ti + 6))y$((5 * tj + k))"
          done
          echo "$line"
        fi
        if [ $((tj + 1)) -lt $((ny / 5)) ]; then
          line="   eelement type=rc_link5 name=LY$((ti + 1))_$((tj + 1))"
          for k in 1 2 3 4 5; do
            line="$line a$k=x$((5 * ti + k))y$((5 * tj + 5)) b$k=x$((5 * ti + k))y$((5 * tj + 6))"
          done
          echo "$line"
        fi
      done
    done
  else
    for ((i = 1; i <= nx; i++)); do
      for ((j = 1; j <= ny; j++)); do
        echo "   eelement type=c name=C${i}_$j p=x${i}y${j} n=0 c=1n"
        [ "$i" -lt "$nx" ] &&
          echo "   eelement type=r name=RX${i}_$j p=x${i}y${j} n=x$((i + 1))y${j} r=10"
        [ "$j" -lt "$ny" ] &&
          echo "   eelement type=r name=RY${i}_$j p=x${i}y${j} n=x${i}y$((j + 1)) r=10"
      done
    done
  fi
  echo "   outvar: v_near=nodev_of_x1y1 v_far=nodev_of_x${nx}y${ny}"
  echo "end_circuit"
  echo "begin_solve"
  echo "   solve_type trns"
  echo "   method: t_end=$t_end delt_const=10n trapezoidal=yes itmax_trns=1000000"
  echo "   begin_output"
  echo "      filename grid.dat"
  echo "      control: fixed_interval=100n"
  echo "      variables: v_near v_far"
  echo "   end_output"
  echo "end_solve"
  echo "end_cf"
} >"$out"
