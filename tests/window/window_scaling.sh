#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The form is sharp at every window size and in full screen: at each size the window shows
# exactly the form's text screen scaled as the sharp scale does it (every cell the same
# shape as its glyph scaled the same way), in the centred 4:3 area with black bars. Full
# screen fills the screen in 4:3, and leaving it gives the window back its place and size.
# Print Screen and F12 save the same picture at 1280 x 960.
# The reference pictures come from the headless driver's snapshot of the same form.
# Usage: window_scaling.sh vektaris vektaris-headless vektaris-screen2png [WINDOW_MANAGER]
# With a window manager (openbox) the same is checked under it; without one, on the bare
# X server, where the program moves the window over the screen itself.
set -euo pipefail
program=$1
headless=$2
screen2png=$3
manager=${4:-}
. "$(dirname "$0")/window_lib.sh"
need_tools Xvfb xdotool import convert compare identify $manager
start_xvfb
if [ -n "$manager" ]; then
  "$manager" >"$scratch/manager.log" 2>&1 &
  manager_pid=$!
  trap 'kill "$manager_pid" 2>/dev/null || true; cleanup' EXIT
  sleep 1
fi

start_program "$program"
"$headless" --keys 'snap form Alt+K' >/dev/null || { echo "FAIL: no reference snapshot"; exit 1; }
read -r _ cursor_column cursor_row < <(grep '^cursor ' form.screen)

fail=0
# Compares the 4:3 area of a picture `shot` of w x h pixels with the reference scaled to
# that area; the cell of the blinking cursor is left out. `what` names the case.
check_picture() {
  local shot=$1 w=$2 h=$3 what=$4 pw ph px py cx0 cy0 cx1 cy1 bars differ
  if [ $((w * 3)) -ge $((h * 4)) ]; then ph=$h; pw=$((h * 4 / 3)); else pw=$w; ph=$((w * 3 / 4)); fi
  px=$(((w - pw) / 2)); py=$(((h - ph) / 2))
  "$screen2png" --size "${pw}x${ph}" form.screen ref.png || { fail=1; return; }
  cx0=$(((cursor_column - 1) * pw / 80 - 2)); cx1=$((cursor_column * pw / 80 + 2))
  cy0=$(((cursor_row - 1) * ph / 25 - 2)); cy1=$((cursor_row * ph / 25 + 2))
  convert "$shot" -crop "${pw}x${ph}+${px}+${py}" +repage \
    -fill black -draw "rectangle $cx0,$cy0 $cx1,$cy1" area.png
  convert ref.png -fill black -draw "rectangle $cx0,$cy0 $cx1,$cy1" ref_masked.png
  # compare fails when the pictures differ: the count of pixels says how.
  differ=$(compare -metric AE area.png ref_masked.png null: 2>&1) || true
  # The bars around the area are black.
  bars=$(convert "$shot" -fill black -draw "rectangle $px,$py $((px + pw - 1)),$((py + ph - 1))" \
    -format '%[fx:maxima.r+maxima.g+maxima.b > 0 ? 1 : 0]' info:)
  if [ "$differ" != 0 ] || [ "$bars" != 0 ]; then
    echo "FAIL: $what: $differ pixels differ from the sharp-scaled form, bars lit: $bars"
    cp area.png "fail-$what.png" 2>/dev/null || true
    fail=1
  else
    echo "ok: $what (${pw}x${ph} at $px,$py)"
  fi
}

# Takes a picture of the window once it has the size asked for and has drawn at it.
window_shot() {
  local w=$1 h=$2 i size
  for i in $(seq 50); do
    if import -window "$window" shot.png 2>/dev/null; then
      size=$(identify -format '%w %h' shot.png)
      if [ "$size" = "$w $h" ] && sleep 0.2 && import -window "$window" shot.png; then
        return 0
      fi
    fi
    sleep 0.1
  done
  echo "FAIL: the window did not take the size $w x $h"; return 1
}

xdotool windowmove "$window" 0 0
# A window manager keeps a framed window within the screen: there the largest is smaller.
sizes="480x360 800x600 1280x960 1000x500 700x700"
[ -n "$manager" ] && sizes="480x360 800x600 1200x900 1000x500 700x700"
for size in $sizes; do
  w=${size%x*}; h=${size#*x}
  xdotool windowsize "$window" "$w" "$h"
  if window_shot "$w" "$h"; then check_picture shot.png "$w" "$h" "window $size"; else fail=1; fi
done

# Full screen and back, from a window inside the screen and from one at its corner (whose
# first move to (0, 0) SDL does not see).
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
xdotool windowsize "$window" 800 600
window_shot 800 600 || fail=1
for place in "40 30" "0 0"; do
  # shellcheck disable=SC2086
  xdotool windowmove "$window" $place
  sleep 0.3
  before=$(xdotool getwindowgeometry "$window" | awk '/Position|Geometry/ { print $2 }' | tr '\n' ' ')
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key F11
  sleep 1
  import -window root root.png
  check_picture root.png "$screen_w" "$screen_h" "full screen from $place"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key F11
  sleep 1
  after=$(xdotool getwindowgeometry "$window" | awk '/Position|Geometry/ { print $2 }' | tr '\n' ' ')
  if [ "$before" != "$after" ]; then
    echo "FAIL: leaving full screen, the window is at $after, not $before"; fail=1
  else
    echo "ok: window back at $after"
  fi
done
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key alt+Return
sleep 1
import -window root root.png
check_picture root.png "$screen_w" "$screen_h" "full screen by Alt+Enter"
xdotool key alt+Return
sleep 0.5

# Print Screen and F12 save the picture as the monitor shows it: 4:3, 1280 x 960, sharp
# scaled, whatever the window's size. A window manager such as openbox takes Print Screen
# for itself, so that key is seen on the bare server only; F12 works under both.
shot_keys="F12"
[ -z "$manager" ] && shot_keys="Print F12"
number=0
for key in $shot_keys; do
  number=$((number + 1))
  file=$(printf 'vektaris-%03d.png' "$number")
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key "$key"
  for i in $(seq 50); do [ -s "$file" ] && break; sleep 0.1; done
  if [ "$(identify -format '%w %h' "$file" 2>/dev/null)" = "1280 960" ]; then
    check_picture "$file" 1280 960 "$key"
  else
    echo "FAIL: $key saved no 1280 x 960 picture $file"; fail=1
  fi
done

xdotool key alt+k
expect_clean_exit "after Alt+K"
[ $fail = 0 ] && echo "PASS"
exit $fail
