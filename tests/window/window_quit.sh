#!/usr/bin/env bash
# Closing the window ends the program at once with exit code 0, here while the graph
# screen is on view. Without a window manager the close arrives the way SDL also reports
# it: as its quit event, which a SIGTERM raises.
set -u
program=$1
. "$(dirname "$0")/window_lib.sh"
need_tools Xvfb xdotool
start_xvfb

cd "$scratch"
"$program" >stdout.txt 2>stderr.txt &
program_pid=$!

window=$(timeout 10 xdotool search --sync --name '^Vektaris$' | head -n1)
if [ -z "$window" ]; then
  echo "FAIL: no window titled Vektaris"; cat stderr.txt; exit 1
fi
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool type --delay 5 'x*y'
for value in -1 1 -1 1 10 10 -1 -1 -1; do
  xdotool key Tab
  xdotool type --delay 5 -- "$value"
done
xdotool key alt+g
sleep 0.5
xdotool key space Left

kill -TERM "$program_pid"
for i in $(seq 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "FAIL: still running 5 s after the window was closed"; exit 1
fi
wait "$program_pid"
code=$?
program_pid=""
if [ $code != 0 ]; then
  echo "FAIL: exit code $code after the window was closed"; cat stderr.txt; exit 1
fi
echo "PASS"
