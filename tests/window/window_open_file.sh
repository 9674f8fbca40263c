#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# vektaris NAME.fce in its window: the form starts filled from the file, and F2 saves
# beside it, in the file's folder, not in the folder the program was started from. A
# command line it does not understand ends it with exit code 2.
set -euo pipefail
program=$1
. "$(dirname "$0")/window_lib.sh"
need_tools Xvfb xdotool

# More than one file, or an option it does not know, is a usage error before any window.
for args in "a.fce b.fce" "--bogus"; do
  # shellcheck disable=SC2086
  code=0
  DISPLAY= "$program" $args >"$scratch/usage.txt" 2>&1 || code=$?
  if [ $code != 2 ] || ! grep -q 'usage: vektaris \[--documents\] \[NAME.fce\]' "$scratch/usage.txt"; then
    echo "FAIL: vektaris $args gave exit code $code"; cat "$scratch/usage.txt"; exit 1
  fi
done

start_xvfb

mkdir -p "$scratch/plots" "$scratch/start"
printf 'sin(x)*y\r\n-1\r\n1\r\n-2\r\n2\r\n9\r\n8\r\n\r\n\r\n\r\n' >"$scratch/plots/wave.fce"
cp "$scratch/plots/wave.fce" "$scratch/wave.orig"

cd "$scratch/start" || exit 1
"$program" ../plots/wave.fce >"$scratch/stdout.txt" 2>"$scratch/stderr.txt" &
program_pid=$!
window=$(timeout 10 xdotool search --sync --name '^Vektaris$' | head -n1) || true
if [ -z "$window" ]; then
  echo "FAIL: no window titled Vektaris"; cat "$scratch/stderr.txt"; exit 1
fi
xdotool windowfocus --sync "$window" 2>/dev/null || true
# A 2 in front of the formula, then F2 under the same name.
xdotool type --delay 30 '2'
xdotool key --delay 30 F2
sleep 0.3
xdotool type --delay 30 'wave'
xdotool key --delay 30 Return
for i in $(seq 100); do
  [ -f "$scratch/plots/wave.old" ] && break
  sleep 0.05
done
sleep 1.2  # the save's pause
xdotool key --delay 30 alt+k
expect_clean_exit "after saving"

if ! cmp -s "$scratch/plots/wave.old" "$scratch/wave.orig"; then
  echo "FAIL: the file opened was not kept as wave.old beside it"; ls -la "$scratch/plots"; exit 1
fi
if [ "$(head -n1 "$scratch/plots/wave.fce" | tr -d '\r')" != "2sin(x)*y" ]; then
  echo "FAIL: the form was not filled from the file"; head -n1 "$scratch/plots/wave.fce"; exit 1
fi
if [ -n "$(ls "$scratch/start")" ]; then
  echo "FAIL: files in the start folder: $(ls "$scratch/start")"; exit 1
fi
echo "PASS"
