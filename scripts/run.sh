#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Vektaris and starts it in its window, in the build folder, where the driver files
# and help.txt are found. Function files and Vektaris.PRN are written there too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Only the program and its data: the tests, benchmarks and fuzzers and what they need are
# scripts/test.sh's business.
"$root/scripts/setup.sh" --run
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEKTARIS_TESTS=OFF \
  -DVEKTARIS_BENCH=OFF -DVEKTARIS_FUZZ=OFF
# The example function files go beside the program, where F3 lists them; a file of the same
# name already there (an example the user saved over, or their own) is kept as it is.
for example in "$root"/examples/*.fce; do
  cp -n "$example" "$root/build/"
done
cd "$root/build"
exec ./vektaris
