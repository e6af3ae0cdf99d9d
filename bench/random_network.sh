#!/usr/bin/env bash
# random_network.sh NODES ELEMENTS SEED DIR [LIBRARY]: a random R, L, C network of
# NODES nodes (x0 .. xN-1) and ELEMENTS elements, the same for the same
# three numbers on every machine (its own 32-bit congruential generator,
# exact in awk's doubles, not awk's rand()). Writes
#   DIR/random.in    the circuit with an AC sweep (torvel)
#   DIR/random.cir   the same network and sweep for ngspice
#   DIR/random.net   one line per element: type name node node value
#                    (node 0 the reference), for tests that solve it
#                    themselves
# The network: V1 (1 V AC) from node in to 0, 50 Ohm from in to x0, a
# random tree of R and L (4 to 1) that ties every node to x0 (so that dc
# has a path everywhere), and R, C, L (5 : 3 : 2) between random pairs (one
# in ten to 0) for the rest. An inductor that would close a loop of inductors alone, or that
# would tie a node to 0, becomes a resistor: the dc point stays defined and
# is not the reference node's everywhere. Values log-uniform:
# R 10 Ohm - 100 kOhm, L 100 uH - 100 mH, C 1 nF - 1 uF.
# A circuit file holds at most 4999 lines: with LIBRARY given, the script
# writes there a copy of the shipped master library (library/) with three
# entries r8, l8, c8 (eight elements of one kind, each between its own pair
# of terminals p1 n1 .. p8 n8, values v1 .. v8) and packs the elements into
# them, eight of a kind a line; run torvel-prepare with
# TORVEL_LIBRARY=LIBRARY. The network is the same either way.
# The sweep: FREQS="START STOP POINTS_PER_DECADE" (default "1e3 1e6 10"),
# written as magnitude and phase of every STRIDE-th node (default
# NODES/10) and of the last node.
set -euo pipefail
if [ $# -ne 4 ] && [ $# -ne 5 ]; then
  echo "usage: random_network.sh NODES ELEMENTS SEED DIR [LIBRARY]" >&2
  exit 1
fi
nodes=$1 elements=$2 seed=$3 dir=$4 lib=${5:-}
if [ "$nodes" -lt 2 ] || [ "$elements" -lt $((nodes + 1)) ]; then
  echo "random_network.sh: NODES >= 2 and ELEMENTS >= NODES + 1 (source, 50 Ohm, tree)" >&2
  exit 1
fi
read -r fstart fstop per_decade <<<"${FREQS:-1e3 1e6 10}"
stride=${STRIDE:-$(((nodes + 9) / 10))}
mkdir -p "$dir"
packed=0
if [ -n "$lib" ]; then
  packed=1
  here=$(cd "$(dirname "$0")" && pwd)
  mkdir -p "$lib"
  cp "$here/../library/"* "$lib/"
  for kind in r l c; do
    {
      echo
      echo "# ${kind}8: eight elements of type $kind, the k-th from pk to nk of value vk."
      echo "ece xx ${kind}8 allow_ac yes"
      echo "begin_dc"
      echo "mainnodes: p1 n1 p2 n2 p3 n3 p4 n4 p5 n5 p6 n6 p7 n7 p8 n8"
      echo "auxnodes:"
      for k in outvar bias stparms igparms ind_nodes ind_branches digital_nodes main_var xvar iparms sparms; do
        echo "$k:"
      done
      echo "rparms: v1 1 v2 1 v3 1 v4 1 v5 1 v6 1 v7 1 v8 1"
      echo "rparms_derived:"
      for k in 1 2 3 4 5 6 7 8; do
        case $kind in
        r) echo "ebe type=r name=E$k p=p$k n=n$k r=v$k tc1=0 tc2=0 temp=300.15 k_scale=1" ;;
        *) echo "ebe type=$kind name=E$k p=p$k n=n$k $kind=v$k k_scale=1" ;;
        esac
      done
      echo "end_dc"
      echo "C:"
      echo "endC"
      echo "begin_ac"
      echo "outvar_ac:"
      echo "ind_nodes_ac:"
      echo "ind_branches_ac:"
      for k in 1 2 3 4 5 6 7 8; do
        case $kind in
        r) echo "ebe_ac type=r name=A$k p=p$k n=n$k r=v$k" ;;
        *) echo "ebe_ac type=$kind name=A$k p=p$k n=n$k $kind=v$k k_scale=1" ;;
        esac
      done
      echo "acparm_map: 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8"
      echo "end_ac"
      echo "endece"
    } >>"$lib/eels.aux"
    echo "${kind}8.ece" >>"$lib/ece_all.lst"
  done
fi
awk -v packed="$packed" -v N="$nodes" -v E="$elements" -v seed="$seed" -v f1="$fstart" -v f2="$fstop" \
  -v pd="$per_decade" -v stride="$stride" -v dir="$dir" '
function next_u() {  # uniform in [0, 1)
  state = (state * 69069 + 1) % 4294967296
  return state / 4294967296
}
function pick(n) { return int(next_u() * n) }
function logu(lo, hi) { return lo * exp(next_u() * log(hi / lo)) }
function find(a) {
  while (parent[a] != a) a = parent[a]
  return a
}
function element(kind, a, b, v, name, k) {
  ++count[kind]
  name = toupper(kind) count[kind]
  if (kind == "r") v = logu(10, 1e5)
  else if (kind == "l") v = logu(1e-4, 0.1)
  else v = logu(1e-9, 1e-6)
  if (kind == "l") parent[find(a)] = find(b)
  if (packed) {
    k = ++held[kind]
    hp[kind, k] = a; hn[kind, k] = b; hv[kind, k] = v
    if (k == 8) flush(kind)
  } else {
    printf "   eelement type=%s name=%s p=%s n=%s %s=%.6e\n", kind, name, a, b, kind, v > tin
  }
  printf "%s %s %s %.6e\n", name, a, b, v > tcir
  printf "%s %s %s %s %.6e\n", kind, name, a, b, v > tnet
}
# the held elements of one kind: a block of eight, or one by one
function flush(kind, k, line) {
  if (held[kind] == 8) {
    line = sprintf("   eelement type=%s8 name=%s8_%d", kind, toupper(kind), ++blocks[kind])
    for (k = 1; k <= 8; k++) line = line sprintf(" p%d=%s n%d=%s", k, hp[kind, k], k, hn[kind, k])
    for (k = 1; k <= 8; k++) line = line sprintf(" v%d=%.6e", k, hv[kind, k])
    print line > tin
  } else {
    for (k = 1; k <= held[kind]; k++)
      printf "   eelement type=%s name=%s_%d p=%s n=%s %s=%.6e\n", kind, toupper(kind), k, hp[kind, k], hn[kind, k], kind, hv[kind, k] > tin
  }
  held[kind] = 0
}
# an inductor that would close a loop of inductors alone: a resistor
function kind_for(a, b, k) {
  if (k == "l" && (b == "0" || find(a) == find(b))) return "r"
  return k
}
BEGIN {
  state = seed % 4294967296
  tin = dir "/random.in"; tcir = dir "/random.cir"; tnet = dir "/random.net"
  printf "" > tnet
  decades = log(f2 / f1) / log(10)
  points = int(decades * pd + 0.5) + 1
  printf "title: random network of %d nodes and %d elements, seed %d\n", N, E, seed > tin
  print "begin_circuit" > tin
  print "   refnode 0" > tin
  print "   eelement type=vsrcac name=V1 p=in n=0 v_peak=1" > tin
  print "   eelement type=r name=RS p=in n=x0 r=50" > tin
  printf "* random network of %d nodes and %d elements, seed %d\n", N, E, seed > tcir
  print "V1 in 0 DC 0 AC 1" > tcir
  print "RS in x0 50" > tcir
  print "v V1 in 0 1" > tnet
  print "r RS in x0 50" > tnet
  parent["0"] = "0"
  for (k = 0; k < N; k++) parent["x" k] = "x" k
  for (k = 1; k < N; k++) {
    a = "x" k; b = "x" pick(k)
    element(kind_for(a, b, next_u() < 0.8 ? "r" : "l"), a, b)
  }
  for (k = N + 1; k < E; k++) {
    a = "x" pick(N)
    if (next_u() < 0.1) b = "0"
    else {
      do b = "x" pick(N); while (b == a)
    }
    u = next_u()
    element(kind_for(a, b, u < 0.5 ? "r" : u < 0.8 ? "c" : "l"), a, b)
  }
  if (packed) {
    flush("r"); flush("l"); flush("c")
  }
  watched = ""
  for (k = 0; k < N; k += stride) watched = watched " x" k
  if ((N - 1) % stride) watched = watched " x" (N - 1)
  n = split(watched, w, " ")
  line = "   outvar:"; vars = ""; saves = ""; vms = ""
  for (k = 1; k <= n; k++) {
    line = line " v_" w[k] "=nodev_ac_of_" w[k]
    vars = vars " mag_of_v_" w[k] " phase_of_v_" w[k]
    saves = saves " v(" w[k] ")"; vms = vms " vm(" w[k] ") vp(" w[k] ")"
  }
  print line > tin
  print "end_circuit" > tin
  print "begin_solve" > tin
  print "   solve_type ac" > tin
  printf "   vary_freq from %s to %s type log n_points %d\n", f1, f2, points > tin
  print "   begin_output" > tin
  print "      filename random.dat" > tin
  print "      variables:" vars > tin
  print "   end_output" > tin
  print "end_solve" > tin
  print "end_cf" > tin
  print ".control" > tcir
  print "save" saves > tcir
  printf "ac dec %s %s %s\n", pd, f1, f2 > tcir
  print "wrdata random.txt" vms > tcir
  print ".endc" > tcir
  print ".end" > tcir
}'
