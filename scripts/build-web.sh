#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the web page: installs what is missing (Debian's emscripten), compiles the program
# to WebAssembly and writes the site to build-web/ (plain files for any static web server).
# VEKTARIS_JOBS limits the parallel jobs (default: one per core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site=$root/build-web
tree=$root/build-emscripten
source "$root/scripts/lib/install.sh"

install_missing emscripten python3
# Debian's Emscripten runs its JavaScript optimiser with node and finds the optimiser's
# modules through NODE_PATH; a node from elsewhere that comes first on PATH does not look
# there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

emcmake cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DVEKTARIS_WERROR=ON >/dev/null
cmake --build "$tree" -j "${VEKTARIS_JOBS:-$(nproc)}"

rm -rf "$site"
mkdir -p "$site"
cp "$tree/vektaris.js" "$tree/vektaris.wasm" "$site/"
cp "$root"/web/index.html "$root"/web/vektaris-page.js "$root"/web/vektaris.css "$site/"
echo "The site is in $site ($(du -cb "$site"/* | tail -1 | cut -f1) bytes)"
