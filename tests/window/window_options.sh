#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# --help names every option and variable the program reads, --version the version and what
# the build holds; both exit 0 without a display, and a wrong option is refused with exit 2.
set -euo pipefail
program=$1
version=$2
. "$(dirname "$0")/window_lib.sh"

cd "$scratch" || exit 1
fail=0
unset DISPLAY WAYLAND_DISPLAY
"$program" --help >help.txt || { echo "FAIL: --help exit code $?"; fail=1; }
for word in --documents --help --version NAME.fce VEKTARIS_PRINTER VEKTARIS_ADAPTER \
  VEKTARIS_LATENCY_LOG CUPS_SERVER XDG_DOCUMENTS_DIR SDL_VIDEODRIVER cups-raw:QUEUE lp0 \
  F12 Vektaris.PRN; do
  grep -qF -- "$word" help.txt || { echo "FAIL: --help does not name $word"; fail=1; }
done
"$program" --version >version.txt || { echo "FAIL: --version exit code $?"; fail=1; }
if [ "$(head -n1 version.txt)" != "vektaris $version" ]; then
  echo "FAIL: --version's first line:"; cat version.txt; fail=1
fi
grep -q '^extended real: ' version.txt || { echo "FAIL: no extended real"; fail=1; }
grep -q '^printer ports: ' version.txt || { echo "FAIL: no printer ports"; fail=1; }
code=0
"$program" --bogus >out.txt 2>err.txt || code=$?
if [ $code != 2 ] || ! grep -q '^usage: vektaris' err.txt; then
  echo "FAIL: --bogus gave exit code $code"; cat err.txt; fail=1
fi
[ $fail = 0 ] && echo "PASS"
exit $fail
