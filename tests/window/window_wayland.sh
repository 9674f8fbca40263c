#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Full screen on Wayland: under Weston (its X11 backend on a private Xvfb, so that xdotool
# can type into it) F11 makes the window fill Weston's 800 x 600 output with exactly the
# form scaled sharp, and F11 again gives Weston's desktop back around the window.
# Usage: window_wayland.sh vektaris vektaris-headless vektaris-screen2png
set -euo pipefail
program=$1
headless=$2
screen2png=$3
. "$(dirname "$0")/window_lib.sh"
need_tools Xvfb weston xdotool xwininfo import convert compare
start_xvfb

export XDG_RUNTIME_DIR="$scratch/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --socket=wayland-test --width=800 --height=600 --idle-time=0 \
  >"$scratch/weston.log" 2>&1 &
weston_pid=$!
trap 'kill "$weston_pid" 2>/dev/null || true; cleanup' EXIT
for i in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/wayland-test" ] && break; sleep 0.05; done
if [ ! -S "$XDG_RUNTIME_DIR/wayland-test" ]; then
  echo "SKIP: weston did not start"; cat "$scratch/weston.log"; exit 77
fi
# Weston names its window in a way xdotool's search does not read; xwininfo finds it.
output=""
for i in $(seq 100); do
  output=$(xwininfo -root -tree | awk '/"Weston Compositor/ { print $1; exit }') || true
  [ -n "$output" ] && break
  sleep 0.05
done
[ -n "$output" ] || { echo "FAIL: no Weston output window"; exit 1; }
sleep 1  # the desktop shell draws its panel

cd "$scratch" || exit 1
env -u DISPLAY WAYLAND_DISPLAY=wayland-test SDL_VIDEODRIVER=wayland "$program" \
  >stdout.txt 2>stderr.txt &
program_pid=$!
sleep 2
kill -0 "$program_pid" 2>/dev/null || { echo "FAIL: the program ended"; cat stderr.txt; exit 1; }
"$headless" --keys 'snap form Alt+K' >/dev/null || { echo "FAIL: no reference snapshot"; exit 1; }
read -r _ cursor_column cursor_row < <(grep '^cursor ' form.screen)
"$screen2png" --size 800x600 form.screen ref.png
cx0=$(((cursor_column - 1) * 10 - 2)); cx1=$((cursor_column * 10 + 2))
cy0=$(((cursor_row - 1) * 24 - 2)); cy1=$((cursor_row * 24 + 2))
# Left out: the text cursor's cell, and Weston's mouse pointer in the top left corner.
mask=(-fill black -draw "rectangle $cx0,$cy0 $cx1,$cy1" -draw "rectangle 0,0 23,27")
convert ref.png "${mask[@]}" ref_masked.png
# The pixels of Weston's output that differ from the form filling it.
differing() {
  import -window "$output" shot.png
  convert shot.png "${mask[@]}" shot_masked.png
  compare -metric AE shot_masked.png ref_masked.png null: 2>&1 || true
}

fail=0
# Weston gives its new window the keyboard; the X server gives Weston's window its keys.
xdotool windowfocus "$output" 2>/dev/null || true
sleep 0.3
windowed=$(differing)
xdotool key F11
sleep 1
full=$(differing)
if [ "$full" != 0 ]; then
  echo "FAIL: in full screen $full pixels of the output are not the form"; fail=1
fi
xdotool key F11
sleep 1
back=$(differing)
if [ "$back" = 0 ] || [ "$windowed" = 0 ]; then
  echo "FAIL: the window covers the output out of full screen ($windowed, $back)"; fail=1
fi
xdotool key alt+k
expect_clean_exit "after Alt+K"
[ $fail = 0 ] && echo "PASS"
exit $fail
