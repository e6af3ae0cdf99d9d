#!/usr/bin/env bash
# Makes the README's pictures: runs the viewer's pictures test, which
# prepares and runs an example, plots one of its result files in the viewer
# and saves the graph window, and copies the picture into docs/.
#
#   docs/make_pictures.sh [BUILD_DIR]
#
# BUILD_DIR (default: build) must hold the viewer's tests (a build with the
# viewer, the default). Without a display the test runs under xvfb-run. An
# example that does not exist yet is skipped with a message.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
test=$build/tests/viewer/viewer_example_pictures_test
[ -x "$test" ] || {
  echo "make_pictures.sh: $test is missing (configure with the viewer, then build)" >&2
  exit 1
}

# Picture in docs/ and the example it shows; what is plotted is chosen by
# the test's table.
pictures=(
  "buck_startup.png buck"
  "inverter_phase_currents.png inverter_3ph"
  "rlc_bode.png rlc_ac"
)

rows=()
made=()
for p in "${pictures[@]}"; do
  read -r picture example <<<"$p"
  if [ -d "$root/examples/$example" ]; then
    rows+=("everyExampleGivesAPicture:$example")
    made+=("$p")
  else
    echo "make_pictures.sh: examples/$example does not exist yet: docs/$picture not made"
  fi
done
[ ${#rows[@]} -gt 0 ] || exit 0

display=()
if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || {
    echo "make_pictures.sh: no display and no xvfb-run (apt-get install xvfb)" >&2
    exit 1
  }
  display=(xvfb-run -a -s "-screen 0 1920x1080x24")
fi
log=$build/tests/viewer/make_pictures.log
(cd "$build/tests/viewer" && "${display[@]}" "$test" "${rows[@]}") >"$log" 2>&1 || {
  grep -E "^(FAIL|   Loc)" "$log" >&2 || tail -20 "$log" >&2
  echo "make_pictures.sh: the pictures test failed; see $log" >&2
  exit 1
}
for p in "${made[@]}"; do
  read -r picture example <<<"$p"
  cp "$build/tests/viewer/pictures/$example.png" "$root/docs/$picture"
  echo "docs/$picture: examples/$example"
done
