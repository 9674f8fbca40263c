#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the desktop sees of the window on a bare X server: its class is the desktop entry's
# StartupWMClass and its icon the 64-pixel one of desktop/icons, and a window moved to the
# screen's corner straight after it opened comes back to the corner from full screen.
# Usage: window_desktop.sh vektaris DESKTOP_FILE
set -euo pipefail
program=$1
desktop_file=$2
. "$(dirname "$0")/window_lib.sh"
need_tools Xvfb xdotool xprop
start_xvfb
start_program "$program"
fail=0

wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_file")
if [ -z "$wm_class" ]; then echo "FAIL: the desktop entry has no StartupWMClass"; fail=1; fi
got=$(xprop -id "$window" WM_CLASS)
if [ "$got" != "WM_CLASS(STRING) = \"$wm_class\", \"$wm_class\"" ]; then
  echo "FAIL: the window's class is not $wm_class: $got"; fail=1
fi
if ! xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (64 x 64)'; then
  echo "FAIL: the window has no 64 x 64 icon"; fail=1
fi

# The first move of the window, to (0, 0), and full screen and back at once.
xdotool windowmove "$window" 0 0
sleep 0.3
before=$(xdotool getwindowgeometry "$window" | awk '/Position|Geometry/ { print $2 }' | tr '\n' ' ')
xdotool key F11
sleep 1
xdotool key F11
sleep 1
after=$(xdotool getwindowgeometry "$window" | awk '/Position|Geometry/ { print $2 }' | tr '\n' ' ')
if [ "$before" != "$after" ]; then
  echo "FAIL: leaving full screen, the window is at $after, not $before"; fail=1
fi

xdotool key alt+k
expect_clean_exit "after Alt+K"
[ $fail = 0 ] && echo "PASS"
exit $fail
