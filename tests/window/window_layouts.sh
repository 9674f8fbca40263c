#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Typing into the window on the keyboard layout LAYOUT (us, cz, de, fr, ...): xdotool types
# each text by pressing whichever keys give its characters on that layout (Shift, AltGr,
# dead keys), and the ten fields saved with F2 must hold what typing the same characters
# on a US keyboard gives (vektaris-headless, which takes the characters as they are). Alt+Z
# and Alt+R press their buttons by the keys marked Z and R. A storm of characters the
# program cannot all show leaves it running, and Alt+K still ends it.
set -euo pipefail
program=$1
headless=$2
layout=$3
. "$(dirname "$0")/window_lib.sh"
need_tools Xvfb xdotool setxkbmap import convert identify

# The ten fields: the formula, the ranges, the line counts and the view vector. A number
# field takes a comma as a point and "e" for an exponent.
fields=("sin(x)*2+1.5/(y-3)^2" "-2.5" "2.5e0" "-3,5" "4" "20" "30" "-1.5" "+2" "(0.5)")

# What the fields hold when the same characters are typed as they are.
script="$scratch/expected.keys"
for text in "${fields[@]}"; do printf '"%s" Tab\n' "$text"; done >"$script"
printf 'F2 "typed" Enter idle 1 Scan:37\n' >>"$script"
mkdir "$scratch/expected"
(cd "$scratch/expected" && "$headless" --snap-dir . "$script" >/dev/null)
if [ ! -s "$scratch/expected/typed.fce" ]; then
  echo "FAIL: the headless run wrote no typed.fce"; exit 1
fi

start_xvfb
setxkbmap "$layout"
start_program "$program"
xdotool windowfocus --sync "$window" 2>/dev/null || true

for text in "${fields[@]}"; do
  xdotool type --delay 20 -- "$text"
  xdotool key --delay 20 Tab
done
xdotool key --delay 20 F2
sleep 0.3
xdotool type --delay 20 typed
xdotool key --delay 20 Return
for _ in $(seq 100); do
  [ -s "$scratch/typed.fce" ] && break
  sleep 0.05
done
sleep 1.2  # the save's pause
if ! cmp -s "$scratch/typed.fce" "$scratch/expected/typed.fce"; then
  echo "FAIL: on layout $layout the fields were saved as"
  od -c "$scratch/typed.fce" | head -n 20
  echo "instead of"
  od -c "$scratch/expected/typed.fce" | head -n 20
  exit 1
fi

# The "rad / °" and "Zoom" buttons, pressed: their faces drop a row and two cells and turn
# red. The cells probed, just right of each shadow, are the last cell of a pressed face and
# grey otherwise.
button_colours() {
  local w h
  import -window "$window" "$scratch/shot.png" 2>/dev/null || return 1
  read -r w h < <(identify -format '%w %h' "$scratch/shot.png")
  convert "$scratch/shot.png" -format \
    "$(cell_probe 66 17 "$w" "$h") $(cell_probe 23 21 "$w" "$h")" info:
}
expect_buttons() {
  local expected=$1 what=$2 colours=""
  for _ in $(seq 50); do
    colours=$(button_colours || true)
    [ "$colours" = "$expected" ] && return 0
    sleep 0.1
  done
  echo "FAIL: on layout $layout after $what the buttons show $colours, not $expected"
  exit 1
}
expect_buttons "AAAAAA AAAAAA" "typing"
xdotool key --delay 20 alt+r
expect_buttons "AA0000 AAAAAA" "Alt+R"
xdotool key --delay 20 alt+z
expect_buttons "AA0000 AA0000" "Alt+R and Alt+Z"

# Characters of many layouts, most of which the code page lacks, typed into the formula
# field: nothing may crash the program or end it.
xdotool type --delay 5 -- \
  'ěščřžýáíéůú€§¶°^~`´ˇ<>|\@#&{}[]$%ßüöäÄÖÜœæøåłđŋħ€¥£¢©®™«»¿¡—–…ĳĲ'
xdotool key --delay 20 alt+k
expect_clean_exit "after Alt+K"
echo "PASS"
