#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the web page and tests it in a real browser: Debian's chromium, driven by
# puppeteer-core from npm (installed here into web/test/node_modules). The tests compare the
# page with vektaris-headless and the tools of a native build:
#   scripts/test-web.sh [NATIVE_BUILD_DIR]     (default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=${1:-$root/build}
# The tests run from web/test: a relative folder is taken from where the script was called.
[ -d "$native" ] && native=$(cd "$native" && pwd)
for tool in vektaris-headless vektaris-screen2png vektaris-prn2png; do
  [ -x "$native/$tool" ] || { echo "no $native/$tool: build the program first" >&2; exit 1; }
done

"$root/scripts/build-web.sh"

missing=()
command -v chromium >/dev/null || missing+=(chromium)
command -v npm >/dev/null || missing+=(npm)
command -v node >/dev/null || missing+=(nodejs)
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cd "$root/web/test"
# The locked versions, without the browser puppeteer would fetch: the system's is used.
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
VEKTARIS_CHROMIUM=$(command -v chromium) node web_test.js "$root/build-web" "$native"
