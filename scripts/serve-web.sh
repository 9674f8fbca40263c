#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Serves the web page from build-web/ (scripts/build-web.sh writes it) on this computer:
# scripts/serve-web.sh [PORT], 8000 unless given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8000}
if [ ! -f "$root/build-web/index.html" ]; then
  echo "no site in $root/build-web: run scripts/build-web.sh first" >&2
  exit 1
fi
echo "Vektaris is at http://localhost:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/build-web"
