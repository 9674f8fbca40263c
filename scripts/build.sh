#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures and builds one build folder: scripts/build.sh DIR [CMAKE OPTIONS...]
# VEKTARIS_JOBS limits the parallel jobs (default: one per core).
set -euo pipefail
dir=$1; shift
cmake -S "$(dirname "$0")/.." -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j "${VEKTARIS_JOBS:-$(nproc)}"
