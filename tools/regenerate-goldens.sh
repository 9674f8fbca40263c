#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Rewrites the golden files from the current sources; review the diff (git diff tests/golden)
# before committing it. A test that fails while the files are being written fails this script
# too: its goldens would be wrong.
#
# tools/regenerate-goldens.sh [BUILD_DIR]   (build/ by default)
#
# The build folder is configured with the tests on whatever it held before (scripts/run.sh
# leaves them off), and finding no test at all is a failure, never a silent success.
# From the environment:
#   VEKTARIS_GOLDEN_TESTS  a ctest -R pattern: regenerate what those tests write only
#   VEKTARIS_GOLDEN_DIR    the folder to write instead of tests/golden
#   VEKTARIS_GOLDEN_BUILT  1: BUILD_DIR is built with the tests already; configure and
#                          build nothing (the script's own test, run from that build)
#   VEKTARIS_JOBS          parallel jobs (default: one per core)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
golden=${VEKTARIS_GOLDEN_DIR:-$root/tests/golden}
if [ ! -d "$golden" ]; then
  echo "regenerate-goldens: no golden folder $golden" >&2
  exit 1
fi
golden=$(cd "$golden" && pwd)
jobs=${VEKTARIS_JOBS:-$(nproc)}

if [ "${VEKTARIS_GOLDEN_BUILT:-0}" != 1 ]; then
  "$root/scripts/build.sh" "$build" -DVEKTARIS_TESTS=ON
fi
filter=()
[ -z "${VEKTARIS_GOLDEN_TESTS:-}" ] || filter=(-R "$VEKTARIS_GOLDEN_TESTS")
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! VEKTARIS_UPDATE_GOLDEN=1 VEKTARIS_GOLDEN_DIR=$golden \
  ctest --test-dir "$build" --no-tests=error -j "$jobs" --output-on-failure "${filter[@]}" \
  >"$log" 2>&1; then
  cat "$log"
  echo "regenerate-goldens: the tests failed or none were found; the golden files may be wrong" >&2
  exit 1
fi
tail -n 3 "$log"
if git -C "$golden" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$golden" status --short .
fi
