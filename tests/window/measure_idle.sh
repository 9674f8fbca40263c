#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the program costs while it waits for a key, on the form and on the graph screen:
# wake-ups a second (voluntary context switches of all its threads, from /proc) and CPU.
# Usage: measure_idle.sh path/to/vektaris [seconds] [--check]
# With --check it fails when either screen wakes 20 times a second or more.
set -euo pipefail
program=$1
seconds=${2:-5}
check=${3:-}
. "$(dirname "$0")/window_lib.sh"
need_tools Xvfb xdotool
start_xvfb

start_program "$program"
xdotool windowfocus --sync "$window" 2>/dev/null || true

# Wake-ups: the times a thread of the program went to sleep and woke again (its voluntary
# context switches; being preempted while busy is no wake-up). CPU time in clock ticks.
switches() {
  # A thread may end between the listing and the reading.
  { cat /proc/"$program_pid"/task/*/status 2>/dev/null || true; } |
    awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
cpu_ticks() { awk '{ print $14 + $15 }' /proc/"$program_pid"/stat; }

fail=0
measure() {
  local what=$1 s0 c0 s1 c1 rate cpu
  sleep 1  # let the screen settle
  s0=$(switches); c0=$(cpu_ticks)
  sleep "$seconds"
  s1=$(switches); c1=$(cpu_ticks)
  rate=$(awk -v a="$s0" -v b="$s1" -v t="$seconds" 'BEGIN { printf "%.1f", (b - a) / t }')
  cpu=$(awk -v a="$c0" -v b="$c1" -v t="$seconds" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%.2f", 100 * (b - a) / hz / t }')
  echo "$what: $rate wake-ups a second, CPU $cpu %"
  if [ "$check" = --check ] && ! awk -v r="$rate" 'BEGIN { exit !(r < 20) }'; then
    echo "FAIL: $what wakes $rate times a second"; fail=1
  fi
}

measure "form"
xdotool type --delay 5 'sin(x)*cos(y)'
for value in -3 3 -3 3 30 30 1 1 1; do xdotool key Tab; xdotool type --delay 5 -- "$value"; done
xdotool key alt+g
sleep 1
xdotool key space Left
measure "graph screen"
xdotool key Escape
sleep 0.2
xdotool key alt+k
expect_clean_exit "after Alt+K"
[ $fail = 0 ] && [ "$check" = --check ] && echo "PASS"
exit $fail
