#!/usr/bin/env bash
# Writes the circuit file of an RC ladder of N sections to FILE (standard
# output when FILE is not given):
#
#   in -R- n1 -R- n2 - ... -R- nN,  a capacitor C from every node nk to ground,
#
# driven by a 0 -> 1 V step at t = 0. Each section is R = 10 Ohm and
# C = 1 nF; the transient takes STEPS constant trapezoidal steps (default
# 1000) of 10 ns, whatever N, so that the run time per step can be compared
# across sizes. The result file keeps the first node (the tenth for a ladder
# of blocks) and the last node every 100 ns.
#
# A circuit file holds at most 4999 lines, so ladders of more than 2000
# sections are built of 10-section blocks: an ece entry "rc_ladder10"
# (nodes a, b, ten resistors, ten capacitors) that torvel-prepare must find
# in its master library. With LIBRARY given, the script writes there a copy
# of the shipped master library (library/) with that entry added; run
# torvel-prepare with TORVEL_LIBRARY=LIBRARY.
#
# usage: make_ladder.sh N [FILE [LIBRARY]]    (STEPS=... in the environment)
set -euo pipefail
usage() {
  echo "usage: make_ladder.sh N [FILE [LIBRARY]]" >&2
  exit 1
}
[ $# -ge 1 ] && [ $# -le 3 ] || usage
n=$1
case "$n" in '' | *[!0-9]*) usage ;; esac
[ "$n" -ge 1 ] || usage
steps=${STEPS:-1000}
case "$steps" in '' | *[!0-9]*) usage ;; esac
out=${2:-/dev/stdout}
here=$(cd "$(dirname "$0")" && pwd)
blocks=0
if [ "$n" -gt 2000 ]; then
  [ $((n % 10)) -eq 0 ] || {
    echo "make_ladder.sh: more than 2000 sections must be a multiple of 10" >&2
    exit 1
  }
  [ $# -eq 3 ] || {
    echo "make_ladder.sh: more than 2000 sections need a LIBRARY folder" >&2
    exit 1
  }
  blocks=1
fi

if [ "$blocks" -eq 1 ]; then
  lib=$3
  mkdir -p "$lib"
  cp "$here/../../library/"* "$lib/"
  {
    echo
    echo "# rc_ladder10: ten RC sections from a to b, capacitors to the ground node g."
    echo "ece xx rc_ladder10"
    echo "begin_dc"
    echo "mainnodes: a b g"
    echo "auxnodes: m1 m2 m3 m4 m5 m6 m7 m8 m9"
    for k in outvar bias stparms igparms ind_nodes ind_branches digital_nodes main_var xvar iparms sparms; do
      echo "$k:"
    done
    echo "rparms: r 10 c 1n"
    echo "rparms_derived:"
    prev=a
    for k in 1 2 3 4 5 6 7 8 9 10; do
      node=m$k
      [ "$k" -eq 10 ] && node=b
      echo "ebe type=r name=R$k p=$prev n=$node r=r tc1=0 tc2=0 temp=300.15 k_scale=1"
      echo "ebe type=c name=C$k p=$node n=g c=c k_scale=1"
      prev=$node
    done
    echo "end_dc"
    echo "C:"
    echo "endC"
    echo "begin_ac"
    echo "outvar_ac:"
    echo "ind_nodes_ac:"
    echo "ind_branches_ac:"
    echo "end_ac"
    echo "endece"
  } >>"$lib/eels.aux"
  echo "rc_ladder10.ece" >>"$lib/ece_all.lst"
fi

t_end=$(awk -v s="$steps" 'BEGIN { printf "%.6g", s * 10e-9 }')
{
  echo "title: RC ladder of $n sections"
  echo "# Written by examples/rc_ladder/make_ladder.sh: $n sections of 10 Ohm and"
  echo "# 1 nF driven by a 0 -> 1 V step; $steps trapezoidal steps of 10 ns."
  echo "begin_circuit"
  echo "   refnode 0"
  echo "   eelement type=vpulse name=V1 p=n0 n=0 y1=0 y2=1 t1=0 t3=1 t_rise=1n t_fall=1n"
  if [ "$blocks" -eq 1 ]; then
    for ((k = 1; k <= n / 10; k++)); do
      echo "   eelement type=rc_ladder10 name=X$k a=n$(((k - 1) * 10)) b=n$((k * 10)) g=0"
    done
  else
    for ((k = 1; k <= n; k++)); do
      echo "   eelement type=r name=R$k p=n$((k - 1)) n=n$k r=10"
      echo "   eelement type=c name=C$k p=n$k n=0 c=1n"
    done
  fi
  first=1
  [ "$blocks" -eq 1 ] && first=10
  echo "   outvar: v_first=nodev_of_n$first v_last=nodev_of_n$n"
  echo "end_circuit"
  echo "begin_solve"
  echo "   solve_type trns"
  echo "   method: t_end=$t_end delt_const=10n trapezoidal=yes itmax_trns=1000000"
  echo "   begin_output"
  echo "      filename ladder.dat"
  echo "      control: fixed_interval=100n"
  echo "      variables: v_first v_last"
  echo "   end_output"
  echo "end_solve"
  echo "end_cf"
} >"$out"
