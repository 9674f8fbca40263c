#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# T without a printer writes the print file, and the window's message line says so after
# the program's own message, with the folder shortened to fit; the page itself is untouched. The line is
# compared with the message line drawn over a page and scaled as the window scales it.
# Usage: window_print_note.sh vektaris vektaris-headless vektaris-screen2png
set -euo pipefail
program=$1
headless=$2
screen2png=$3
. "$(dirname "$0")/window_lib.sh"
need_tools Xvfb xdotool import convert compare identify
[ -e /dev/lp0 ] && { echo "SKIP: a printer port is present"; exit 77; }
start_xvfb

start_program "$program"
xdotool windowfocus --sync "$window" 2>/dev/null || true
keys=(x*y Tab -1 Tab 1 Tab -1 Tab 1 Tab 10 Tab 10 Tab -1 Tab -1 Tab -1)
for key in "${keys[@]}"; do
  if [ "$key" = Tab ]; then xdotool key Tab; else xdotool type --delay 5 -- "$key"; fi
done
xdotool key alt+g
sleep 0.5
xdotool key space
sleep 0.3
xdotool key t
sleep 0.5
import -window "$window" shot.png
read -r w h < <(identify -format '%w %h\n' shot.png)
xdotool key Escape Escape alt+k
expect_clean_exit "after Alt+K"

fail=0
[ -s Vektaris.PRN ] || { echo "FAIL: no print file"; fail=1; }
# Any page will do for the reference: the message bar covers it where it is compared.
"$headless" --keys '"x*y" Tab "-1" Tab "1" Tab "-1" Tab "1" Tab "10" Tab "10" Tab "-1" Tab "-1" Tab "-1" Alt+G Space snap page Esc Esc Alt+K' >/dev/null
# A folder too long for the line is shortened in the middle: its first folder, ".../" and
# the file (the scratch folder's name alone leaves no room for more).
message=" Tiskarna neni pripravena !!!   Tisk ulozen do "
path="$scratch/Vektaris.PRN"
if [ $((${#message} + ${#path})) -gt 80 ]; then
  path="/$(echo "$path" | cut -d/ -f2)/.../Vektaris.PRN"
fi
note="$message$path"
if [ $((w * 3)) -ge $((h * 4)) ]; then ph=$h; pw=$((h * 4 / 3)); else pw=$w; ph=$((w * 3 / 4)); fi
px=$(((w - pw) / 2)); py=$(((h - ph) / 2))
"$screen2png" --size "${pw}x${ph}" --overlay "$note" page.png ref.png
# The bar is 18 of the page's 350 rows; its last scaled rows blend with the page below.
rows=$((17 * ph / 350 - 1))
convert shot.png -crop "${pw}x${rows}+${px}+${py}" +repage bar.png
convert ref.png -crop "${pw}x${rows}+0+0" +repage ref_bar.png
# compare fails when the pictures differ: the count of pixels says how.
differ=$(compare -metric AE bar.png ref_bar.png null: 2>&1) || true
if [ "$differ" != 0 ]; then
  echo "FAIL: the message line is not \"$note\" ($differ pixels differ)"; fail=1
fi
[ $fail = 0 ] && echo "PASS"
exit $fail
