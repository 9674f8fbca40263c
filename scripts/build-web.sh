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

# The site: plain files for any static web server, at any path. The build's name (a hash of
# what it serves) goes into the address of each file the page loads and into the service
# worker's cache, so that a browser never mixes the files of two builds.
# The page's scripts are those index.html loads, in its order; every web/vektaris-*.js must be
# one of them, so that none is left out of the site, the build's name or the offline cache.
scripts=$(sed -n 's|^<script src="\(vektaris-[a-z]*\.js\)?v=dev"></script>$|\1|p' "$root/web/index.html")
for script in "$root"/web/vektaris-*.js; do
  grep -qx "$(basename "$script")" <<<"$scripts" \
    || { echo "web/index.html does not load $(basename "$script")" >&2; exit 1; }
done
for script in $scripts; do
  [ -f "$root/web/$script" ] || { echo "web/index.html loads $script, which web/ lacks" >&2; exit 1; }
done
rm -rf "$site"
mkdir -p "$site/icons"
cp "$tree/vektaris.js" "$tree/vektaris.wasm" "$site/"
for script in $scripts; do cp "$root/web/$script" "$site/"; done
cp "$root"/web/vektaris.css "$root"/web/manifest.webmanifest "$site/"
cp "$root"/desktop/icons/vektaris.svg "$root"/desktop/icons/vektaris-{32,128,256}.png "$site/icons/"
build=$(cd "$site" && cat vektaris.js vektaris.wasm $scripts vektaris.css "$root"/web/index.html \
          "$root"/web/service-worker.js manifest.webmanifest | sha256sum | cut -c1-12)
sed -e "s/content=\"dev\"/content=\"$build\"/" -e "s/?v=dev/?v=$build/g" "$root/web/index.html" \
  >"$site/index.html"
files="'./', 'index.html',"
for script in $scripts; do files="$files '$script?v=$build',"; done
files="$files 'vektaris.css?v=$build', \
'vektaris.js?v=$build', 'vektaris.wasm?v=$build', 'manifest.webmanifest', 'icons/vektaris.svg', \
'icons/vektaris-32.png', 'icons/vektaris-128.png', 'icons/vektaris-256.png'"
sed -e "s/^const Build = 'dev';/const Build = '$build';/" -e "s#^const Files = \['./'\];#const Files = [$files];#" \
  "$root/web/service-worker.js" >"$site/service-worker.js"
grep -q "vektaris-$build\|Build = '$build'" "$site/service-worker.js" \
  || { echo "the service worker did not get the build's name" >&2; exit 1; }
# Compressed copies beside the files, for servers that send them (scripts/serve-web.sh does;
# the README says how others do).
for file in "$site"/*.html "$site"/*.js "$site"/*.wasm "$site"/*.css "$site"/*.webmanifest "$site"/icons/*.svg; do
  gzip -9 -n -k "$file"
done
echo "The site is in $site (build $build, $(du -cb "$site"/*.{html,js,wasm,css,webmanifest} | tail -1 | cut -f1) bytes, $(du -cb "$site"/*.gz | tail -1 | cut -f1) compressed)"
