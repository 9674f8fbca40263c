#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Turning keys during automatic turning, many times over: A starts automatic turning and,
# a moment later, Left stops it and turns once. Each Left must bring its own image at once
# (within 80 ms of being read, not held for the pace of automatic turning), and no key may
# be left unread: Left's image follows A's by about the time between the two presses.
# Usage: window_turning_keys.sh path/to/vektaris [pairs]
set -euo pipefail
program=$1
pairs=${2:-200}
gap_ms=150  # between the presses, A Left A Left ...
. "$(dirname "$0")/window_lib.sh"
need_tools Xvfb xdotool
start_xvfb

draw_surface_with_latency_log "$program" 20
keys=()
for i in $(seq "$pairs"); do keys+=(a Left); done
xdotool key --delay "$gap_ms" "${keys[@]}"
sleep 0.5
xdotool key Escape
sleep 0.2
xdotool key alt+k
expect_clean_exit "after Alt+K"

# The log has a line "flip T ms [paced]" for each image put on view and, after the flip
# that answered them, a line "KEY L ms" for each key read since the flip before.
awk -v pairs="$pairs" -v gap="$gap_ms" '
  $1 == "flip" { flip = $2; paced = ($4 == "paced"); next }
  $1 == "A" { a_image = flip; next }
  $1 == "Left" {
    n++
    if (paced) { printf "FAIL: Left %d waited for the pace of automatic turning\n", n; bad++ }
    if ($2 + 0 > 80) { printf "FAIL: Left %d answered in %s ms\n", n, $2; bad++ }
    late = flip - a_image
    if (late > worst) worst = late
    if (late > gap + 80) { printf "FAIL: Left %d image %.0f ms after the image of A\n", n, late; bad++ }
    if ($2 + 0 > slowest) slowest = $2 + 0
  }
  END {
    printf "%d of %d Left keys answered; slowest %.1f ms after being read, at most %.0f ms after A'"'"'s image\n", n, pairs, slowest, worst
    if (n != pairs) { print "FAIL: not every Left brought its image"; bad++ }
    if (bad) exit 1
    print "PASS"
  }' latency.log
