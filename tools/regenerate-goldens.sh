#!/usr/bin/env bash
# Rewrites every golden file under tests/golden from the current build; review the diff
# (git diff tests/golden) before committing it. A test that fails while the files are being
# written fails this script too: its goldens would be wrong.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! VEKTARIS_UPDATE_GOLDEN=1 ctest --test-dir "$root/build" -j "$(nproc)" --output-on-failure \
  >"$log" 2>&1; then
  cat "$log"
  echo "regenerate-goldens: tests failed; the golden files above may be wrong" >&2
  exit 1
fi
git -C "$root" status --short tests/golden
