#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Serves the web page from build-web/ (scripts/build-web.sh writes it) on this computer,
# compressed (the build's NAME.gz files) where the browser accepts gzip:
# scripts/serve-web.sh [PORT], 8000 unless given (0: any free port).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8000}
if [ ! -f "$root/build-web/index.html" ]; then
  echo "no site in $root/build-web: run scripts/build-web.sh first" >&2
  exit 1
fi
exec python3 "$root/scripts/lib/serve-web.py" "$root/build-web" "$port"
