#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Automatic turning at a pace that can be watched: the page flips in the window come
# between 6 and 15 a second, whatever the machine, with "Prepocitavam" on view between
# them, and a key during automatic turning is answered at once, without waiting for the
# pace (its time is printed; measure_latency.sh measures it). Reads the times of the
# flips and keys from the latency log.
set -euo pipefail
program=$1
. "$(dirname "$0")/window_lib.sh"
need_tools Xvfb xdotool import convert identify
start_xvfb

draw_surface_with_latency_log "$program" 30
xdotool key a
sleep 1.5
# "Prepocitavam", white, stands at (MaxX - 250, MaxY - 25) of the graph area, which starts
# at (1, 1) of the 640 x 350 page: it is on view between the images. A screenshot can
# fall on the instant a new image is put on view, so a few are taken, a little apart.
white=0
for shot in 1 2 3 4 5; do
  import -window "$window" auto.png 2>/dev/null || { sleep 0.13; continue; }
  read -r w h < <(identify -format '%w %h\n' auto.png)
  white=$(convert auto.png -crop "$((96 * w / 640))x$((8 * h / 350))+$((390 * w / 640))+$((325 * h / 350))" \
    +repage -fill black +opaque white -fill white -opaque white -format '%[fx:int(mean*w*h+0.5)]' info:)
  [ "${white:-0}" -ge 50 ] && break
  sleep 0.13
done
sleep 1.5
marker=$(grep -c '^flip ' latency.log) || true
xdotool key Left  # stops automatic turning and turns once
sleep 0.5
xdotool key Escape
sleep 0.2
xdotool key alt+k
expect_clean_exit "after Alt+K"

refresh=$(sed -n 's/.*refresh \([0-9]*\) Hz.*/\1/p' latency.log)
[ -n "$refresh" ] && [ "$refresh" -gt 0 ] || refresh=60
# The flips of automatic turning: those logged before the Left key, less the first second
# after A, which holds the image that answered A itself.
read -r count first last < <(grep '^flip ' latency.log | head -n "$marker" | awk '
  { t[NR] = $2 }
  END { n = 0; for (i = 1; i <= NR; i++) if (t[i] >= t[NR] - 2000) { if (!n) f = t[i]; n++ }
        print n, f, t[NR] }')
rate=$(awk -v n="$count" -v f="$first" -v l="$last" 'BEGIN {
  if (n < 2 || l <= f) print 0; else printf "%.1f", (n - 1) * 1000 / (l - f) }')
left=$(awk '$1 == "Left" { print $2; exit }' latency.log)
echo "automatic turning: $rate images a second; Left answered in ${left:-?} ms (refresh $refresh Hz)"
fail=0
if [ "${white:-0}" -lt 50 ]; then
  echo "FAIL: \"Prepocitavam\" is not on view during automatic turning"; fail=1
fi
if ! awk -v r="$rate" 'BEGIN { exit !(r >= 6 && r <= 15) }'; then
  echo "FAIL: automatic turning flips $rate times a second, not 6 to 15"; fail=1
fi
# The key's image, the flip logged just before the key's time, goes on view at once: it
# does not wait for the pace of automatic turning.
answer=$(grep -B1 '^Left ' latency.log | head -n1) || true
if [ -z "$left" ] || [ "${answer%% *}" != flip ] || [ "${answer##* }" = paced ]; then
  echo "FAIL: the key during automatic turning was not answered at once: ${answer:-no image}"
  fail=1
fi
[ $fail = 0 ] && echo "PASS"
exit $fail
