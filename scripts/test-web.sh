#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the web page and tests it in a real browser: Debian's chromium, driven by
# puppeteer-core from npm (installed here into web/test/node_modules). The tests compare the
# page with vektaris-headless and the tools of a native build:
#   scripts/test-web.sh [NATIVE_BUILD_DIR]     (default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=${1:-$root/build}
source "$root/scripts/lib/install.sh"
# The tests run from web/test: a relative folder is taken from where the script was called.
[ -d "$native" ] && native=$(cd "$native" && pwd)
for tool in vektaris-headless vektaris-screen2png vektaris-prn2png; do
  [ -x "$native/$tool" ] || { echo "no $native/$tool: build the program first" >&2; exit 1; }
done

"$root/scripts/build-web.sh"

install_missing chromium nodejs npm/npm

cd "$root/web/test"
# The locked versions, without the browser puppeteer would fetch: the system's is used.
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
VEKTARIS_CHROMIUM=$(command -v chromium) node web_test.js "$root/build-web" "$native"
