#!/usr/bin/env bash
# Prepares and runs the buck converter example, then prints where its result
# files are and two numbers from the last 20 periods: the average output
# voltage and the inductor-current ripple (largest minus smallest current).
#
#   examples/run_buck.sh [BUILD_DIR [RUN_FOLDER]]
#
# BUILD_DIR holds the built programs (default: build); the run folder is
# made in RUN_FOLDER (default: BUILD_DIR/examples/buck).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
run=${2:-$build/examples/buck}
prepare=$build/prepare/torvel-prepare
# The simulator program: at the top of the build folder, or beside its
# sources in an older layout.
torvel=$build/torvel
[ -x "$torvel" ] || torvel=$build/driver/program/torvel
for p in "$prepare" "$torvel"; do
  [ -x "$p" ] || {
    echo "run_buck.sh: $p is missing (build the project first)" >&2
    exit 1
  }
done
mkdir -p "$run"
"$prepare" "$root/examples/buck/buck.in" "$run" >"$run/prepare.log"
(cd "$run" && "$torvel" >torvel.log) || {
  tail -5 "$run/torvel.log"
  exit 1
}
run=$(cd "$run" && pwd)
echo "result files: $run/buck.dat (whole run), $run/buck_last.dat (last 20 periods)"
# Time-weighted average (the steps are not evenly spaced) and the ripple.
awk '
  NR > 1 { area += 0.5 * (v + $2) * ($1 - t); span += $1 - t }
  { t = $1; v = $2 }
  NR == 1 || $3 < lo { lo = $3 }
  NR == 1 || $3 > hi { hi = $3 }
  END {
    printf "average output voltage: %.4f V\n", area / span
    printf "inductor-current ripple: %.4f A\n", hi - lo
  }' "$run/buck_last.dat"
