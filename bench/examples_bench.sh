#!/usr/bin/env bash
# Times the simulator on the buck converter example and on RC ladders of
# N = 10, 100, 1000 and 10000 sections, and ngspice on the same circuits
# when it is installed, on this machine in one run, and prints a table:
# wall time (the best of REPS runs), accepted steps, time per step, peak
# memory (RSS) and the ratio of the simulator's time to ngspice's.
#
#   bench/examples_bench.sh [BUILD_DIR]        (default: build)
#
# Environment: REPS (default 3), SIZES (default "10 100 1000 10000"),
# MEM_LIMIT_MB (default 8000: a run that needs more is stopped and its row
# says so). Needs GNU time (/usr/bin/time) for the peak memory.
#
# The simulator's accepted steps are the lines of an output block that
# writes at every accepted step (added to the run folder's copy of the
# circuit); ngspice's are its "Accepted timepoints" (rusage). Both run the
# same circuits: the buck with a 50 ns step limit (the example's trapezoidal
# rule at a constant 50 ns against ngspice's trapezoidal rule with error
# control and a 50 ns maximum step), the ladders with 1000 steps of 10 ns.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
reps=${REPS:-3}
sizes=${SIZES:-10 100 1000 10000}
mem_limit_mb=${MEM_LIMIT_MB:-8000}
prepare=$build/prepare/torvel-prepare
torvel=$build/driver/program/torvel
for p in "$prepare" "$torvel"; do
  [ -x "$p" ] || {
    echo "examples_bench.sh: $p is not built" >&2
    exit 1
  }
done
[ -x /usr/bin/time ] || {
  echo "examples_bench.sh: GNU time (/usr/bin/time) is needed for the peak memory" >&2
  exit 1
}
have_ngspice=0
command -v ngspice >/dev/null 2>&1 && have_ngspice=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# best_of DIR COMMAND...: runs COMMAND in DIR reps times under the memory
# limit; prints "seconds rss_kb" of the fastest run, or "failed" (the
# command's last output lines go to DIR/failed.log).
best_of() {
  local dir=$1
  shift
  local best="" rss=0 k
  for ((k = 0; k < reps; k++)); do
    if ! (cd "$dir" && ulimit -v $((mem_limit_mb * 1024)) &&
      /usr/bin/time -f "%e %M" -o "$dir/time.txt" "$@" >"$dir/run.log" 2>&1); then
      # ngspice -b ends with status 1 after a .control block: its log tells.
      if ! grep -q "Accepted timepoints" "$dir/run.log" 2>/dev/null; then
        tail -5 "$dir/run.log" >"$dir/failed.log"
        echo failed
        return
      fi
    fi
    read -r s m <"$dir/time.txt"
    if [ -z "$best" ] || awk -v a="$s" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$s; fi
    [ "$m" -gt "$rss" ] && rss=$m
  done
  echo "$best $rss"
}

# The simulator's run folder for the circuit file $2 in $1, with an output
# block that writes a line at every accepted step.
prepare_torvel() {
  local dir=$1 circuit=$2 var=$3
  mkdir -p "$dir"
  awk -v var="$var" '
    /^end_solve/ && !done {
      print "   begin_output"
      print "      filename steps.dat limit_lines 100000000"
      print "      variables: " var
      print "   end_output"
      done = 1
    }
    { print }' "$circuit" >"$dir/circuit.in"
  (cd "$dir" && "$prepare" circuit.in run >prepare.log 2>&1) || {
    cat "$dir/prepare.log" >&2
    exit 1
  }
}

rows=()
# row NAME TORVEL_RESULT TORVEL_STEPS NGSPICE_RESULT NGSPICE_STEPS
row() {
  rows+=("$1|$2|$3|$4|$5")
}

# ---- buck converter ---------------------------------------------------------
d=$work/buck
prepare_torvel "$d" "$root/examples/buck/buck.in" vout
t=$(best_of "$d/run" "$torvel")
steps=$([ "$t" = failed ] || wc -l <"$d/run/steps.dat")
n="-"
ns="-"
if [ $have_ngspice -eq 1 ]; then
  mkdir -p "$d/ng"
  cp "$here/ngspice/buck.cir" "$d/ng/"
  n=$(best_of "$d/ng" ngspice -b buck.cir)
  ns=$(awk '/Accepted timepoints/ { print $NF }' "$d/ng/run.log")
fi
row "buck 10 ms" "$t" "${steps:-}" "$n" "$ns"

# ---- RC ladders -------------------------------------------------------------
for size in $sizes; do
  d=$work/ladder_$size
  mkdir -p "$d"
  if [ "$size" -gt 2000 ]; then
    "$root/examples/rc_ladder/make_ladder.sh" "$size" "$d/ladder.in" "$d/library"
    export TORVEL_LIBRARY=$d/library
  else
    "$root/examples/rc_ladder/make_ladder.sh" "$size" "$d/ladder.in"
  fi
  mkdir -p "$d/run"
  prepare_torvel "$d" "$d/ladder.in" v_last
  unset TORVEL_LIBRARY
  t=$(best_of "$d/run" "$torvel")
  steps=$([ "$t" = failed ] || wc -l <"$d/run/steps.dat")
  n="-"
  ns="-"
  if [ $have_ngspice -eq 1 ]; then
    mkdir -p "$d/ng"
    {
      echo "* RC ladder of $size sections, as examples/rc_ladder/make_ladder.sh writes it"
      echo "V1 n0 0 PULSE(0 1 0 1n 1n 1 2)"
      for ((k = 1; k <= size; k++)); do
        echo "R$k n$((k - 1)) n$k 10"
        echo "C$k n$k 0 1n"
      done
      echo ".options method=trap"
      echo ".control"
      echo "tran 10n 10u 0 10n uic"
      echo "rusage all"
      echo ".endc"
      echo ".end"
    } >"$d/ng/ladder.cir"
    n=$(best_of "$d/ng" ngspice -b ladder.cir)
    ns=$(awk '/Accepted timepoints/ { print $NF }' "$d/ng/run.log")
  fi
  row "RC ladder N=$size" "$t" "${steps:-}" "$n" "$ns"
done

# ---- table ------------------------------------------------------------------
echo "machine: $(nproc) cores, $(uname -m); best of $reps runs; ngspice: $(
  [ $have_ngspice -eq 1 ] && ngspice -v 2>/dev/null | grep -o 'ngspice-[0-9]*' | head -1 || echo none
)"
printf "%-20s | %9s %9s %10s %9s | %9s %9s %10s %9s | %7s\n" "circuit" "torvel s" "steps" \
  "us/step" "RSS MB" "ngspice s" "steps" "us/step" "RSS MB" "ratio"
for r in "${rows[@]}"; do
  IFS='|' read -r name t ts n ns <<<"$r"
  awk -v name="$name" -v t="$t" -v ts="$ts" -v n="$n" -v ns="$ns" 'BEGIN {
    split(t, a, " "); split(n, b, " ")
    if (t == "failed") tcol = sprintf("%9s %9s %10s %9s", "failed", "-", "-", "-")
    else tcol = sprintf("%9.3f %9d %10.2f %9.1f", a[1], ts, 1e6 * a[1] / ts, a[2] / 1024)
    if (n == "-" || n == "failed") ncol = sprintf("%9s %9s %10s %9s", n, "-", "-", "-")
    else ncol = sprintf("%9.3f %9d %10.2f %9.1f", b[1], ns, 1e6 * b[1] / ns, b[2] / 1024)
    ratio = (t != "failed" && n != "-" && n != "failed" && b[1] > 0) ? sprintf("%7.2f", a[1] / b[1]) : "      -"
    printf "%-20s | %s | %s | %s\n", name, tcol, ncol, ratio
  }'
done
