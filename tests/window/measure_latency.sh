#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures the time from a turning key to the new image on the window: runs the program on
# a virtual X server with VEKTARIS_LATENCY_LOG, draws a surface, sends arrow keys with
# xdotool and summarises the logged times (key read to the present after the page flip).
# Usage: measure_latency.sh path/to/vektaris [number-of-keys]
set -euo pipefail
program=$1
keys=${2:-40}
. "$(dirname "$0")/window_lib.sh"
need_tools Xvfb xdotool
start_xvfb

cd "$scratch" || exit 1
VEKTARIS_LATENCY_LOG="$scratch/latency.log" "$program" >/dev/null 2>stderr.txt &
program_pid=$!
window=$(timeout 10 xdotool search --sync --name '^Vektaris$' | head -n1) || true
[ -n "$window" ] || { echo "FAIL: no window titled Vektaris"; cat stderr.txt; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
xdotool type --delay 10 'sin(x)*cos(y)'
for value in -3 3 -3 3 30 30 1 1 1; do xdotool key Tab; xdotool type --delay 10 -- "$value"; done
xdotool key alt+g
sleep 1.5
xdotool key space  # the first image waits for one key
sleep 0.3
for i in $(seq "$keys"); do
  if [ $((i % 2)) = 0 ]; then xdotool key Left; else xdotool key Up; fi
  sleep 0.15
done
sleep 0.3
xdotool key Escape
sleep 0.3
xdotool key alt+k
sleep 1
head -n1 latency.log
# The key that ends the first image's wait turns nothing; only the arrows count.
grep -E '^(Left|Up) ' latency.log | awk '{ print $(NF-1) }' | sort -n | awk '
  { v[NR] = $1; sum += $1 }
  END {
    if (NR == 0) { print "no key was logged"; exit 1 }
    printf "keys %d  median %.2f ms  mean %.2f ms  min %.2f ms  max %.2f ms\n",
           NR, v[int((NR + 1) / 2)], sum / NR, v[1], v[NR]
  }'
