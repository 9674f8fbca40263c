#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Printing from the window to a queue of a scheduler of the test's own: T on the graph
# screen sends the page as a job, and the window's top line says where it went. A printer
# setting that the program does not know ends it with exit code 2.
set -euo pipefail
program=$1
scheduler=$2
. "$(dirname "$0")/window_lib.sh"
need_tools Xvfb xdotool import convert

# A printer setting the program does not know is refused before any window opens.
code=0
VEKTARIS_PRINTER=cups:two\ words DISPLAY= "$program" >"$scratch/bad.out" 2>&1 || code=$?
if [ $code != 2 ] || ! grep -q 'unknown printer VEKTARIS_PRINTER=cups:two words' "$scratch/bad.out"; then
  echo "FAIL: a bad VEKTARIS_PRINTER gave exit code $code"; cat "$scratch/bad.out"; exit 1
fi

start_xvfb

# The scheduler runs while its input stays open, and stops when the test ends.
mkfifo "$scratch/scheduler.in"
"$scheduler" office <"$scratch/scheduler.in" >"$scratch/scheduler.out" 2>&1 &
scheduler_pid=$!
exec 4>"$scratch/scheduler.in"
stop_scheduler() {
  exec 4>&-
  wait "$scheduler_pid" 2>/dev/null || true
  cleanup
}
trap stop_scheduler EXIT
for i in $(seq 200); do
  grep -q '^JOBS=' "$scratch/scheduler.out" 2>/dev/null && break
  kill -0 "$scheduler_pid" 2>/dev/null || break
  sleep 0.05
done
if ! grep -q '^JOBS=' "$scratch/scheduler.out"; then
  echo "FAIL: the scheduler did not start"; cat "$scratch/scheduler.out"; exit 1
fi
export CUPS_SERVER=$(sed -n 's/^CUPS_SERVER=//p' "$scratch/scheduler.out")
jobs=$(sed -n 's/^JOBS=//p' "$scratch/scheduler.out")
export VEKTARIS_PRINTER=cups:office

start_program "$program"
xdotool windowfocus --sync "$window" 2>/dev/null || true
# z = x*y on a small mesh, the graph, and its first key.
xdotool type --delay 30 'x*y'
for value in -1 1 -1 1 6 4 -1 -1 -1; do
  xdotool key --delay 30 Tab
  xdotool type --delay 30 -- "$value"
done
xdotool key --delay 30 alt+g
sleep 1
xdotool key --delay 30 space
sleep 0.5

# Yellow pixels in the top line of the window: the notice is yellow on black.
top_yellow() {
  import -window "$window" "$scratch/top.png" 2>/dev/null || { echo 0; return; }
  convert "$scratch/top.png" -crop "x40+0+0" -fill black +opaque '#FFFF55' -fill white \
    -opaque '#FFFF55' -format '%[fx:int(mean*w*h)]' info:
}
before=$(top_yellow)
xdotool key --delay 30 t

job=""
for i in $(seq 200); do
  job=$(ls "$jobs" 2>/dev/null | grep -E '^office-job-[0-9]+$' | head -n1) || true
  [ -n "$job" ] && break
  sleep 0.05
done
if [ -z "$job" ]; then
  echo "FAIL: no job arrived"; cat "$scratch/stderr.txt"; exit 1
fi
if [ "$(head -c 8 "$jobs/$job" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
  echo "FAIL: the job is not a PNG picture"; exit 1
fi
if ! grep -q 'Odeslano na tiskarnu office' "$scratch/stderr.txt"; then
  echo "FAIL: no notice"; cat "$scratch/stderr.txt"; exit 1
fi
after=0
for i in $(seq 30); do
  after=$(top_yellow)
  [ "$after" -gt $((before + 100)) ] && break
  sleep 0.1
done
if [ "$after" -le $((before + 100)) ]; then
  echo "FAIL: the window shows no notice (yellow pixels on top: $before before, $after after)"
  exit 1
fi

xdotool key --delay 30 Escape Escape alt+k
expect_clean_exit "after printing"
echo "PASS"
