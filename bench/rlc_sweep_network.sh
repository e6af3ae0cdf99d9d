#!/usr/bin/env bash
# Writes a random R, L, C network of N nodes swept in AC, as a circuit file
# (TORVEL_FILE) and as an ngspice netlist (NGSPICE_FILE) of the same
# elements:
#
#   V1 (1 V) - 50 Ohm - n0; a random tree joins n1 ... n(N-1) to the nodes
#   before them, then as many random pairs again, and every fourth node
#   has an element to ground: about 2 N + N/4 elements in all.
#
# Each element is a resistor (1 mOhm to 10 GOhm), a capacitor (1 pF to
# 100 uF) or an inductor (1 nH to 10 mH), log-uniform, chosen by a linear
# congruential generator of its own from SEED (the same network on every
# machine and every awk). Values so far apart make the elimination meet
# cancelled pivots at many frequencies: the case for the cost of the
# refinement. 61 frequencies, 1 kHz to 1 GHz (10 a decade); the files write
# the magnitudes of n1 and n(N-1).
#
# usage: rlc_sweep_network.sh N SEED TORVEL_FILE NGSPICE_FILE
set -euo pipefail
[ $# -eq 4 ] || {
  echo "usage: rlc_sweep_network.sh N SEED TORVEL_FILE NGSPICE_FILE" >&2
  exit 1
}
n=$1
seed=$2
case "$n$seed" in '' | *[!0-9]*)
  echo "rlc_sweep_network.sh: N and SEED are whole numbers" >&2
  exit 1
  ;;
esac
awk -v n="$n" -v seed="$seed" -v tv="$3" -v ng="$4" '
  function rnd() { state = (state * 1103515245 + 12345) % 2147483648; return state / 2147483648 }
  function logu(lo, hi) { return exp(log(lo) + rnd() * (log(hi) - log(lo))) }
  function element(a, b,   k, v, name) {
    k = int(rnd() * 3)
    count++
    if (k == 0) {
      v = logu(1e-3, 1e10); name = "R" count
      printf "   eelement type=r name=%s p=%s n=%s r=%.4g\n", name, a, b, v >tv
      printf "%s %s %s %.4g\n", name, a, b, v >ng
    } else if (k == 1) {
      v = logu(1e-12, 1e-4); name = "C" count
      printf "   eelement type=c name=%s p=%s n=%s c=%.4g\n", name, a, b, v >tv
      printf "%s %s %s %.4g\n", name, a, b, v >ng
    } else {
      v = logu(1e-9, 1e-2); name = "L" count
      printf "   eelement type=l name=%s p=%s n=%s l=%.4g\n", name, a, b, v >tv
      printf "%s %s %s %.4g\n", name, a, b, v >ng
    }
  }
  BEGIN {
    state = seed % 2147483648
    for (i = 0; i < 5; i++) rnd()
    print "title: random R, L, C network of " n " nodes, AC sweep" >tv
    print "begin_circuit" >tv
    print "   refnode 0" >tv
    print "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1" >tv
    print "   eelement type=r name=R0 p=in n=n0 r=50" >tv
    print "* random R, L, C network of " n " nodes, AC sweep" >ng
    print "V1 in 0 DC 0 AC 1" >ng
    print "R0 in n0 50" >ng
    for (i = 1; i < n; i++) element("n" int(rnd() * i), "n" i)
    for (i = 1; i < n; i++) {
      a = int(rnd() * n); b = int(rnd() * n)
      if (a != b) element("n" a, "n" b)
    }
    for (i = 0; i < n; i += 4) element("n" i, "0")
    print "   outvar: cmp_1=nodev_ac_of_n1 cmp_2=nodev_ac_of_n" n - 1 >tv
    print "end_circuit" >tv
    print "begin_solve" >tv
    print "   solve_type ac" >tv
    print "   vary_freq from 1k to 1e9 type log n_points 61" >tv
    print "   begin_output" >tv
    print "      filename cmp.dat limit_lines=100000000" >tv
    print "      variables: mag_of_cmp_1 mag_of_cmp_2" >tv
    print "   end_output" >tv
    print "end_solve" >tv
    print "end_cf" >tv
    print ".control" >ng
    print "save v(n1) v(n" n - 1 ")" >ng
    print "ac dec 10 1k 1e9" >ng
    print "wrdata cmp.txt vm(n1) vm(n" n - 1 ")" >ng
    print ".endc" >ng
    print ".end" >ng
  }'
