#!/usr/bin/env bash
# Times the simulator on the three buck converter examples (a clock-driven
# switch, a control-block PWM and a PI voltage loop with a load step) and
# the three-phase sine-PWM inverter, the closed-loop buck's periodic steady
# state against its long transient (after the table), on RC
# ladders of N = 10, 100, 1000 and 10000 sections and on an RC grid of 100 x
# 100 nodes, and ngspice on the same circuits when it is installed, on this
# machine in one run, and prints a table: wall time (the best of REPS runs),
# accepted steps, time per step, peak memory (RSS) and the ratio of the
# simulator's time to ngspice's.
#
# Time per step is the marginal cost: the wall time of the full run less
# that of a short run of the same circuit (the bucks over 0.1 ms, the ladders
# and the grid over 10 steps), divided by the difference in accepted steps,
# so that the start-up (reading the libraries, sizing the matrices) is left
# out.
#
#   bench/examples_bench.sh [BUILD_DIR]        (default: build)
#
# Environment: REPS (default 3), SIZES (default "10 100 1000 10000"), GRID
# (the grid's side, default 100; a multiple of 5), MEM_LIMIT_MB (default
# 8000: a run that needs more is stopped and its row says so). Needs GNU time (/usr/bin/time) for the peak memory.
#
# The simulator's accepted steps are counted in one more, untimed run whose
# copy of the circuit has an output block that writes at every accepted
# step; ngspice's are its "Accepted timepoints" (rusage). Both run the
# same circuits (bench/ngspice/*.cir say how each maps to its example): the
# bucks with a 50 ns (clock) or 100 ns (PWM, PI) step limit, the example's
# trapezoidal rule at a constant step against ngspice's trapezoidal rule
# with error control and that maximum step; the ladders and the grid with
# 1000 steps of 10 ns.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
. "$here/lib.sh"
build=$(cd "${1:-$root/build}" && pwd)
reps=${REPS:-3}
sizes=${SIZES:-10 100 1000 10000}
mem_limit_mb=${MEM_LIMIT_MB:-8000}
prepare=$build/prepare/torvel-prepare
# The simulator program: at the top of the build folder, or beside its
# sources in an older layout.
torvel=$build/torvel
[ -x "$torvel" ] || torvel=$build/driver/program/torvel
for p in "$prepare" "$torvel"; do
  [ -x "$p" ] || {
    echo "examples_bench.sh: $p is missing (build the project first)" >&2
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
    # GNU time puts a line about a non-zero status before its figures.
    read -r s m < <(tail -1 "$dir/time.txt")
    if [ -z "$best" ] || awk -v a="$s" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$s; fi
    [ "$m" -gt "$rss" ] && rss=$m
  done
  echo "$best $rss"
}

# Run folders for the circuit file $2 in $1: run/ as it stands, count/ with
# an output block of variable $3 that writes a line at every accepted step.
prepare_torvel() {
  local dir=$1 circuit=$2 var=$3
  mkdir -p "$dir"
  cp "$circuit" "$dir/circuit.in"
  awk -v var="$var" '
    /^end_solve/ && !done {
      print "   begin_output"
      print "      filename steps.dat limit_lines 100000000"
      print "      variables: " var
      print "   end_output"
      done = 1
    }
    { print }' "$circuit" >"$dir/counting.in"
  (cd "$dir" && "$prepare" circuit.in run >prepare.log 2>&1 &&
    "$prepare" counting.in count >>prepare.log 2>&1) || {
    cat "$dir/prepare.log" >&2
    exit 1
  }
}

# torvel_case DIR CIRCUIT SHORT_CIRCUIT VAR: prints "seconds rss_kb steps
# seconds_short steps_short", or "failed".
torvel_case() {
  local dir=$1
  prepare_torvel "$dir/full" "$2" "$4"
  prepare_torvel "$dir/short" "$3" "$4"
  local full short
  full=$(best_of "$dir/full/run" "$torvel")
  [ "$full" = failed ] && {
    echo failed
    return
  }
  short=$(best_of "$dir/short/run" "$torvel")
  (cd "$dir/full/count" && "$torvel" >/dev/null 2>&1) || true
  (cd "$dir/short/count" && "$torvel" >/dev/null 2>&1) || true
  echo "$full $(wc -l <"$dir/full/count/steps.dat") ${short% *} $(wc -l <"$dir/short/count/steps.dat")"
}

# ngspice_case DIR NETLIST SHORT_NETLIST: the same figures for ngspice.
ngspice_case() {
  local dir=$1 full short
  mkdir -p "$dir/full" "$dir/short"
  cp "$2" "$dir/full/c.cir"
  cp "$3" "$dir/short/c.cir"
  full=$(best_of "$dir/full" ngspice -b c.cir)
  [ "$full" = failed ] && {
    echo failed
    return
  }
  local steps=$(awk '/Accepted timepoints/ { print $NF }' "$dir/full/run.log")
  short=$(best_of "$dir/short" ngspice -b c.cir)
  echo "$full $steps ${short% *} $(awk '/Accepted timepoints/ { print $NF }' "$dir/short/run.log")"
}

rows=()
# row NAME TORVEL_FIGURES NGSPICE_FIGURES
row() {
  rows+=("$1|$2|$3")
}

# ---- switching converters --------------------------------------------------
# example_case LABEL NAME T_END OUT_TSTART [VAR]: examples/NAME/NAME.in against
# bench/ngspice/NAME.cir, each also cut to 0.1 ms for the marginal cost (the
# run ends at 0.1 ms, its every-step output starts at 0, ngspice's
# measurements of the settled output are left out). VAR (default vout) is
# the output variable whose every-step block counts the steps.
example_case() {
  local label=$1 name=$2 t_end=$3 tstart=$4 var=${5:-vout}
  local d=$work/$name t n="-"
  mkdir -p "$d"
  sed "s/t_end=$t_end/t_end=0.1m/; s/out_tstart=$tstart/out_tstart=0/" \
    "$root/examples/$name/$name.in" >"$d/short.in"
  grep -q "t_end=0.1m" "$d/short.in" || {
    echo "examples_bench.sh: examples/$name/$name.in has no t_end=$t_end" >&2
    exit 1
  }
  t=$(torvel_case "$d/torvel" "$root/examples/$name/$name.in" "$d/short.in" "$var")
  if [ $have_ngspice -eq 1 ]; then
    sed "s/^tran \([^ ]*\) $t_end /tran \1 0.1m /; /^meas /d" "$here/ngspice/$name.cir" >"$d/short.cir"
    grep -q "^tran [^ ]* 0.1m " "$d/short.cir" || {
      echo "examples_bench.sh: bench/ngspice/$name.cir has no tran ... $t_end" >&2
      exit 1
    }
    n=$(ngspice_case "$d/ngspice" "$here/ngspice/$name.cir" "$d/short.cir")
  fi
  row "$label" "$t" "$n"
}

example_case "buck 10 ms" buck 10m 9.8m
example_case "buck PWM 10 ms" buck_open_loop_pwm 10m 9.9m
example_case "buck PI 20 ms" buck_closed_loop 20m 19.95m
example_case "inverter 60 ms" inverter_3ph 60m 40m ia

# ---- periodic steady state against a long transient ---------------------------
# examples/buck_closed_loop/buck_closed_loop_ssw.in's two sections timed
# apart: the shooting (ssw) section alone, and the 20 ms transient from rest
# whose last period it equals; ngspice, which has no shooting, runs the
# transient (bench/ngspice/buck_closed_loop_ssw.cir). Printed after the table.
# section_only FILE N: the circuit of FILE with only its Nth solve section.
section_only() {
  awk -v want="$2" '
    /^begin_solve/ { n++ }
    n == 0 || n == want { print }
    /^end_solve/ && n == want { print "end_cf"; exit }' "$1"
}
ssw_circuit=$root/examples/buck_closed_loop/buck_closed_loop_ssw.in
ssw_lines=()
for part in 1:ssw 2:trns; do
  d=$work/ssw_${part#*:}
  mkdir -p "$d"
  section_only "$ssw_circuit" "${part%%:*}" >"$d/circuit.in"
  grep -q "solve_type ${part#*:}" "$d/circuit.in" || {
    echo "examples_bench.sh: section ${part%%:*} of $ssw_circuit is no ${part#*:} section" >&2
    exit 1
  }
  (cd "$d" && "$prepare" circuit.in run >prepare.log 2>&1) || {
    cat "$d/prepare.log" >&2
    exit 1
  }
  ssw_lines+=("${part#*:} $(best_of "$d/run" "$torvel")")
done
ssw_ngspice="-"
if [ $have_ngspice -eq 1 ]; then
  mkdir -p "$work/ssw_ngspice"
  cp "$here/ngspice/buck_closed_loop_ssw.cir" "$work/ssw_ngspice/c.cir"
  ssw_ngspice=$(best_of "$work/ssw_ngspice" ngspice -b c.cir)
fi

# ---- RC ladders -------------------------------------------------------------
for size in $sizes; do
  d=$work/ladder_$size
  mkdir -p "$d"
  lib=()
  [ "$size" -gt 2000 ] && lib=("$d/library")
  "$root/examples/rc_ladder/make_ladder.sh" "$size" "$d/ladder.in" "${lib[@]}"
  STEPS=10 "$root/examples/rc_ladder/make_ladder.sh" "$size" "$d/short.in" "${lib[@]}"
  [ "$size" -gt 2000 ] && export TORVEL_LIBRARY=$d/library
  t=$(torvel_case "$d/torvel" "$d/ladder.in" "$d/short.in" v_last)
  unset TORVEL_LIBRARY
  n="-"
  if [ $have_ngspice -eq 1 ]; then
    # ngspice_netlist STEPS: the same ladder and run for ngspice.
    for steps in 1000 10; do
      ngspice_ladder "$size" "$((steps * 10))n" "rusage all" >"$d/ladder_$steps.cir"
    done
    n=$(ngspice_case "$d/ngspice" "$d/ladder_1000.cir" "$d/ladder_10.cir")
  fi
  row "RC ladder N=$size" "$t" "$n"
done

# ---- RC grid ------------------------------------------------------------------
# examples/rc_grid/make_grid.sh's grid of GRID x GRID nodes (default 100), of
# 5 x 5 tiles from its own library copy, 1000 steps of 10 ns; ngspice gets
# the same grid element by element.
grid=${GRID:-100}
d=$work/grid_$grid
mkdir -p "$d"
"$root/examples/rc_grid/make_grid.sh" "$grid" "$grid" "$d/grid.in" "$d/library"
STEPS=10 "$root/examples/rc_grid/make_grid.sh" "$grid" "$grid" "$d/short.in" "$d/library"
t=$(TORVEL_LIBRARY=$d/library torvel_case "$d/torvel" "$d/grid.in" "$d/short.in" v_far)
n="-"
if [ $have_ngspice -eq 1 ]; then
  for steps in 1000 10; do
    ngspice_grid "$grid" "$((steps * 10))n" "rusage all" >"$d/grid_$steps.cir"
  done
  n=$(ngspice_case "$d/ngspice" "$d/grid_1000.cir" "$d/grid_10.cir")
fi
row "RC grid ${grid}x$grid" "$t" "$n"

# ---- table ------------------------------------------------------------------
echo "machine: $(nproc) cores, $(uname -m); best of $reps runs; ngspice: $(
  [ $have_ngspice -eq 1 ] && ngspice -v 2>/dev/null | grep -o 'ngspice-[0-9]*' | head -1 || echo none
)"
printf "%-20s | %9s %9s %10s %9s | %9s %9s %10s %9s | %7s\n" "circuit" "torvel s" "steps" \
  "us/step" "RSS MB" "ngspice s" "steps" "us/step" "RSS MB" "ratio"
for r in "${rows[@]}"; do
  IFS='|' read -r name t n <<<"$r"
  awk -v name="$name" -v t="$t" -v n="$n" '
    # Columns of one simulator from "seconds rss_kb steps seconds_short steps_short".
    function cols(x, f) {
      if (x == "-" || x == "failed") return sprintf("%9s %9s %10s %9s", x, "-", "-", "-")
      split(x, f, " ")
      per = (f[3] > f[5]) ? 1e6 * (f[1] - f[4]) / (f[3] - f[5]) : 0
      return sprintf("%9.3f %9d %10.2f %9.1f", f[1], f[3], per, f[2] / 1024)
    }
    BEGIN {
      split(t, a, " "); split(n, b, " ")
      ratio = (t != "failed" && n != "-" && n != "failed" && b[1] > 0) ? sprintf("%7.2f", a[1] / b[1]) : "      -"
      printf "%-20s | %s | %s | %s\n", name, cols(t), cols(n), ratio
    }'
done

# seconds and MB of "seconds rss_kb", or the word given.
sec_mb() {
  awk -v x="$1" 'BEGIN { if (split(x, f, " ") < 2) { print x; exit }
    printf "%.3f s, %.1f MB", f[1], f[2] / 1024 }'
}
echo
echo "periodic steady state of the closed-loop buck at 4.8 A (buck_closed_loop_ssw.in):"
ssw_t=${ssw_lines[0]#ssw }
trns_t=${ssw_lines[1]#trns }
echo "  torvel ssw (shooting, one period written):  $(sec_mb "$ssw_t")"
echo "  torvel trns 20 ms (400 periods from rest):   $(sec_mb "$trns_t")"
awk -v a="$ssw_t" -v b="$trns_t" 'BEGIN { split(a, x, " "); split(b, y, " ")
  if (x[1] > 0 && y[1] > 0) printf "  ssw / trns time:                            %.3f\n", x[1] / y[1] }'
echo "  ngspice trns 20 ms:                          $(sec_mb "$ssw_ngspice")"
