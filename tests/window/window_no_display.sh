#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The three ways the window program cannot start graphics, each with its own message on
# standard output, one line of reason in English on standard error, exit code 1: no display
# at all, a display that does not answer, and no driver file (a copy of the program in a
# folder without bgi/, on SDL's in-memory display).
set -euo pipefail
program=$1
. "$(dirname "$0")/window_lib.sh"

cd "$scratch" || exit 1
mkdir alone
cp "$program" alone/vektaris
fail=0
check() {
  local what=$1 expected=$2 reason=$3 code=0
  shift 3
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" >stdout.txt 2>stderr.txt </dev/null ||
    code=$?
  if [ $code != 1 ]; then echo "FAIL ($what): exit code $code, not 1"; fail=1; fi
  if [ "$(cat stdout.txt)" != "$expected" ]; then
    echo "FAIL ($what): standard output is not the message:"; cat stdout.txt; fail=1
  fi
  # The libraries may say their own piece; ours is the one line that starts "vektaris:".
  if [ "$(grep -c '^vektaris: ' stderr.txt)" != 1 ] || ! grep -q "^vektaris: .*$reason" stderr.txt
  then
    echo "FAIL ($what): standard error should hold one line of reason ($reason):"
    cat stderr.txt; fail=1
  fi
}
check "no display" "Chyba pri inicializaci grafiky, chybi displej." "no display" "$program"
# Display 99999 is no X server's: its socket is not there.
check "display does not answer" "Chyba pri inicializaci grafiky, displej nelze otevrit." \
  ":99999" DISPLAY=:99999 XDG_RUNTIME_DIR="$scratch" "$program"
check "no driver file" "Chyba pri inicializaci grafiky, chybi egavga.bgi nebo herc.bgi." \
  "no graphics driver file" SDL_VIDEODRIVER=offscreen alone/vektaris
[ $fail = 0 ] && echo "PASS"
exit $fail
