#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fault lines can be read: with exp(9000x) half of the grid overflows, and the computing
# screen with its fault lines stays on view for a second and a half before the first image,
# while a formula without faults goes to its first image at once.
# Usage: window_fault_lines.sh vektaris
set -euo pipefail
program=$1
. "$(dirname "$0")/window_lib.sh"
need_tools Xvfb xdotool import compare
start_xvfb
fail=0
# Starts the program, fills the form with `formula`, draws it, takes pictures 0.5 s and
# 2.5 s after Alt+G, and leaves.
draw() {
  local formula=$1 key
  local keys=("$formula" Tab -1 Tab 1 Tab -1 Tab 1 Tab 6 Tab 4 Tab -1 Tab -1 Tab -1)
  start_program "$program"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  for key in "${keys[@]}"; do
    if [ "$key" = Tab ]; then xdotool key Tab; else xdotool type --delay 5 -- "$key"; fi
  done
  xdotool key alt+g
  sleep 0.5
  import -window "$window" early.png
  sleep 2
  import -window "$window" late.png
  xdotool key space
  sleep 0.3
  xdotool key Escape
  sleep 0.3
  xdotool key alt+k
  expect_clean_exit "after Alt+K"
}
same() {
  [ "$(compare -metric AE early.png late.png null: 2>&1 || true)" = 0 ]
}
draw 'x*y'
if ! same; then echo "FAIL: without faults the first image was not on view at once"; fail=1; fi
draw 'exp(9000x)'
if same; then echo "FAIL: the fault lines were gone after half a second"; fail=1; fi
[ $fail = 0 ] && echo "PASS"
exit $fail
