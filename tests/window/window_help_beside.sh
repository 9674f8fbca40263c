#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Started from another folder, the program in its build folder shows on F1 the help.txt
# that lies beside it, as it finds its driver files there: the window shows exactly the
# help page the headless driver shows from a folder holding that help.txt.
# Usage: window_help_beside.sh vektaris vektaris-headless vektaris-screen2png
set -euo pipefail
program=$1
headless=$2
screen2png=$3
. "$(dirname "$0")/window_lib.sh"
need_tools Xvfb xdotool import convert compare identify
[ -f "$(dirname "$program")/help.txt" ] || { echo "FAIL: no help.txt beside $program"; exit 1; }
start_xvfb

mkdir "$scratch/reference"
cp "$(dirname "$program")/help.txt" "$scratch/reference/"
(cd "$scratch/reference" && "$headless" --keys 'F1 snap help Esc Esc Esc Esc Esc Esc Esc Esc Alt+K') \
  >/dev/null || { echo "FAIL: no reference snapshot"; exit 1; }

start_program "$program"  # in the scratch folder, which has no help.txt
xdotool windowsize "$window" 800 600
sleep 0.5
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key F1
fail=0
"$screen2png" --size 800x600 reference/help.screen ref.png
read -r _ cursor_column cursor_row < <(grep '^cursor ' reference/help.screen)
cx0=$(((cursor_column - 1) * 10 - 2)); cx1=$((cursor_column * 10 + 2))
cy0=$(((cursor_row - 1) * 24 - 2)); cy1=$((cursor_row * 24 + 2))
mask=(-fill black -draw "rectangle $cx0,$cy0 $cx1,$cy1")
convert ref.png "${mask[@]}" ref_masked.png
differ=unknown
for i in $(seq 30); do
  sleep 0.1
  import -window "$window" shot.png
  [ "$(identify -format '%w %h' shot.png)" = "800 600" ] || continue
  convert shot.png "${mask[@]}" shot_masked.png
  differ=$(compare -metric AE shot_masked.png ref_masked.png null: 2>&1) || true
  [ "$differ" = 0 ] && break
done
if [ "$differ" != 0 ]; then echo "FAIL: F1 does not show the help beside the program ($differ)"; fail=1; fi
xdotool key Escape Escape Escape Escape Escape Escape Escape Escape
sleep 0.3
xdotool key alt+k
expect_clean_exit "after Alt+K"
[ $fail = 0 ] && echo "PASS"
exit $fail
