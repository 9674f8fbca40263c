#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Vektaris in build-run/ and starts it in its window there, where the driver files
# and help.txt are found. Function files and Vektaris.PRN are written there too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Only the program and its data, in a folder of its own (the preset `run`): build/ is the
# developers' build with the tests (the preset `dev`), and the tests, benchmarks and
# fuzzers and what they need are scripts/test.sh's business.
"$root/scripts/setup.sh" --run
cd "$root"
cmake --preset run >/dev/null
cmake --build --preset run -j "${VEKTARIS_JOBS:-$(nproc)}"
# The example function files go beside the program, where F3 lists them; a file of the same
# name already there (an example the user saved over, or their own) is kept as it is.
for example in "$root"/examples/*.fce; do
  cp -n "$example" "$root/build-run/"
done
cd "$root/build-run"
exec ./vektaris
