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

fail=0
# T in `folder` (a folder under the scratch one), a picture of the window, and the message
# line compared with `note` drawn over a page as the window draws it.
print_and_check() {
  local folder=$1 note=$2 w h pw ph px py rows differ
  cd "$folder" || exit 1
  "$program" >stdout.txt 2>stderr.txt &
  program_pid=$!
  window=$(timeout 10 xdotool search --sync --name '^Vektaris$' | head -n1) || true
  [ -n "$window" ] || { echo "FAIL: no window titled Vektaris"; exit 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  local keys=(x*y Tab -1 Tab 1 Tab -1 Tab 1 Tab 10 Tab 10 Tab -1 Tab -1 Tab -1) key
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

  if [ $((w * 3)) -ge $((h * 4)) ]; then ph=$h; pw=$((h * 4 / 3)); else pw=$w; ph=$((w * 3 / 4)); fi
  px=$(((w - pw) / 2)); py=$(((h - ph) / 2))
  "$screen2png" --size "${pw}x${ph}" --overlay "$note" "$scratch/page.png" ref.png
  # The bar is 18 of the page's 350 rows; its last scaled rows blend with the page below.
  rows=$((17 * ph / 350 - 1))
  convert shot.png -crop "${pw}x${rows}+${px}+${py}" +repage bar.png
  convert ref.png -crop "${pw}x${rows}+0+0" +repage ref_bar.png
  # compare fails when the pictures differ: the count of pixels says how.
  differ=$(compare -metric AE bar.png ref_bar.png null: 2>&1) || true
  if [ "$differ" != 0 ]; then
    echo "FAIL: the message line is not \"$note\" ($differ pixels differ)"; fail=1
  fi
}

# Any page will do for the reference: the message bar covers it where it is compared.
cd "$scratch" || exit 1
"$headless" --keys '"x*y" Tab "-1" Tab "1" Tab "-1" Tab "1" Tab "10" Tab "10" Tab "-1" Tab "-1" Tab "-1" Alt+G Space snap page Esc Esc Alt+K' >/dev/null

# A folder too long for the line is shortened in the middle: its first folder, ".../" and
# the file (the scratch folder's name alone leaves no room for more).
mkdir "$scratch/p"
message=" Tiskarna neni pripravena !!!   Tisk ulozen do "
path="$scratch/p/Vektaris.PRN"
if [ $((${#message} + ${#path})) -gt 80 ]; then
  path="/$(echo "$path" | cut -d/ -f2)/.../p/Vektaris.PRN"
fi
print_and_check "$scratch/p" "$message$path"
[ -s "$scratch/p/Vektaris.PRN" ] || { echo "FAIL: no print file"; fail=1; }

# A print that cannot be saved (a folder where the file would be; a folder without write
# permission stops no one running as root) is said with the folder.
mkdir -p "$scratch/q/Vektaris.PRN"
message=" Tiskarna neni pripravena !!!   Tisk nelze ulozit do "
path="$scratch/q"
if [ $((${#message} + ${#path})) -gt 80 ]; then path="/$(echo "$path" | cut -d/ -f2)/.../q"; fi
print_and_check "$scratch/q" "$message$path"
[ $fail = 0 ] && echo "PASS"
exit $fail
