#!/usr/bin/env bash
# Fails while library/CATALOGUE.md differs from what library/make_catalogue.sh
# writes from the libraries, so that the catalogue cannot fall behind them.
# Usage: catalogue_current.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src="$1"
work="$2"
mkdir -p "$work"
fresh="$work/CATALOGUE.md"
bash "$src/library/make_catalogue.sh" "$fresh"
if ! cmp -s "$fresh" "$src/library/CATALOGUE.md"; then
  echo "library/CATALOGUE.md is not current: the libraries changed since it was written."
  echo "Regenerate it with"
  echo "  bash library/make_catalogue.sh"
  echo "and commit library/CATALOGUE.md. The differences (committed, then fresh):"
  diff -u "$src/library/CATALOGUE.md" "$fresh" | head -n 60 || true
  exit 1
fi
echo "library/CATALOGUE.md is current."
