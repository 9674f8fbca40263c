#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program in its window on a virtual X server: the form is on view in its colours,
# and Alt+K ends the program with exit code 0.
set -euo pipefail
program=$1
. "$(dirname "$0")/window_lib.sh"
need_tools Xvfb xdotool import convert identify
start_xvfb

start_program "$program"

# Cells that the form paints in known colours and leaves free of text.
probes=(
  "79 1 AAAAAA row 1 bar"
  "79 25 AAAAAA row 25 bar"
  "74 21 AAAAAA form box"
  "6 6 AAAAAA form box top left"
  "40 8 0000AA formula field"
  "40 2 000000 black between title and credit line"
)

ok=0
for attempt in $(seq 50); do
  if import -window "$window" shot.png 2>/dev/null; then
    read -r w h < <(identify -format '%w %h\n' shot.png)
    format=""
    for probe in "${probes[@]}"; do
      read -r column row _ <<<"$probe"
      format+="$(cell_probe "$column" "$row" "$w" "$h") "
    done
    read -r -a colours < <(convert shot.png -format "$format\n" info:)
    ok=1
    for i in "${!probes[@]}"; do
      read -r _ _ expected _ <<<"${probes[$i]}"
      [ "${colours[$i]:0:6}" = "$expected" ] || ok=0
    done
    [ $ok = 1 ] && break
  fi
  sleep 0.1
done
if [ $ok != 1 ]; then
  echo "FAIL: the form's colours are not on view"
  for i in "${!probes[@]}"; do echo "  ${probes[$i]}: got ${colours[$i]:-none}"; done
  exit 1
fi

xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key alt+k
expect_clean_exit "after Alt+K"
echo "PASS"
