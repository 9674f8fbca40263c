#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Without a display the window cannot open: the program ends as when graphics cannot start,
# with the message on standard output, one line of reason on standard error, exit code 1.
set -euo pipefail
program=$1
. "$(dirname "$0")/window_lib.sh"

cd "$scratch" || exit 1
code=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" >stdout.txt 2>stderr.txt || code=$?
fail=0
if [ $code != 1 ]; then echo "FAIL: exit code $code, not 1"; fail=1; fi
expected="Chyba pri inicializaci grafiky, chybi egavga.bgi nebo herc.bgi."
if [ "$(cat stdout.txt)" != "$expected" ]; then
  echo "FAIL: standard output is not the message:"; cat stdout.txt; fail=1
fi
if [ "$(grep -c . stderr.txt)" != 1 ]; then
  echo "FAIL: standard error should hold one line of reason:"; cat stderr.txt; fail=1
fi
[ $fail = 0 ] && echo "PASS"
exit $fail
