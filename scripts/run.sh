#!/usr/bin/env bash
# Builds Vektaris and starts it in its window, in the build folder, where the driver files
# and help.txt are found. Function files and Vektaris.PRN are written there too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cd "$root/build"
exec ./vektaris
