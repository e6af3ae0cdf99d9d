#!/usr/bin/env bash
# The viewer's dependencies hidden (Qt 5 disabled for the search): a
# configure that requires the viewer, as the CI's does, must fail naming
# it; one that does not require it must pass and skip the viewer.
# Usage: viewer_required.sh <source dir> <work dir>
set -u
src=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
hide=(-DCMAKE_DISABLE_FIND_PACKAGE_Qt5=ON -DTORVEL_BUILD_BENCH=OFF)

if cmake -S "$src" -B "$work/required" -DTORVEL_REQUIRE_VIEWER=ON "${hide[@]}" \
  >"$work/required.log" 2>&1; then
  echo "viewer_required.sh: the configure passed without Qt 5 although the viewer is required"
  exit 1
fi
if ! grep -q "CMake Error" "$work/required.log" || ! grep -q "torvelplot" "$work/required.log"; then
  echo "viewer_required.sh: the failed configure does not name the viewer:"
  cat "$work/required.log"
  exit 1
fi

if ! cmake -S "$src" -B "$work/optional" "${hide[@]}" >"$work/optional.log" 2>&1; then
  echo "viewer_required.sh: the configure without the viewer failed:"
  cat "$work/optional.log"
  exit 1
fi
if ! grep -q "the viewer is skipped" "$work/optional.log"; then
  echo "viewer_required.sh: the configure without Qt 5 does not say that it skips the viewer:"
  cat "$work/optional.log"
  exit 1
fi
echo "viewer_required.sh: required viewer fails to configure without Qt 5, optional one is skipped"
