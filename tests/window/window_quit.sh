#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Closing the window ends the program at once with exit code 0, here while the graph
# screen turns by itself. Without a window manager the close arrives the way SDL also reports
# it: as its quit event, which a SIGTERM raises.
set -euo pipefail
program=$1
. "$(dirname "$0")/window_lib.sh"
need_tools Xvfb xdotool
start_xvfb

start_program "$program"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool type --delay 5 'x*y'
for value in -1 1 -1 1 10 10 -1 -1 -1; do
  xdotool key Tab
  xdotool type --delay 5 -- "$value"
done
xdotool key alt+g
sleep 0.5
# Automatic turning runs, so the close most likely arrives while an image waits its turn.
xdotool key space Left a
sleep 0.5

kill -TERM "$program_pid"
expect_clean_exit "after the window was closed"
echo "PASS"
