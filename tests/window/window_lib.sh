# SPDX-License-Identifier: MIT
# Shared helpers of the window tests: a private virtual X server and a scratch folder.
# Exit code 77 tells ctest that the test is skipped. The tests run under set -euo pipefail:
# a command whose failure is expected is written with its `|| ...`.

need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vektaris-window.XXXXXX")
xvfb_pid=""
program_pid=""
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# Starts Xvfb on a display number it picks itself, so tests can run side by side. It keeps
# its state when its last client leaves, so that a keyboard layout set before the program
# starts is still in force when it opens its window.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/display" \
    2>"$scratch/xvfb.log" &
  xvfb_pid=$!
  local i
  for i in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.05
  done
  if [ ! -s "$scratch/display" ]; then
    echo "FAIL: Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1
  fi
  export DISPLAY=":$(head -n1 "$scratch/display")"
}

# Leak reports from the X and GL libraries are not ours to fix.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Starts the program in the scratch folder and waits for its window; sets program_pid and
# window.
start_program() {
  cd "$scratch" || exit 1
  "$1" >stdout.txt 2>stderr.txt &
  program_pid=$!
  # head ends the search's output early, and a search that finds nothing fails: the window
  # found, or none, is what counts.
  window=$(timeout 10 xdotool search --sync --name '^Vektaris$' | head -n1) || true
  if [ -z "$window" ]; then
    echo "FAIL: no window titled Vektaris"; cat stderr.txt; exit 1
  fi
}

# The colour probe (an ImageMagick %[hex:...] escape) at the centre of text cell (column,
# row), with the 640 x 400 text screen scaled into the 4:3 area of a window of width w and
# height h.
cell_probe() {
  local column=$1 row=$2 w=$3 h=$4 pw ph px py
  if [ $((w * 3)) -gt $((h * 4)) ]; then ph=$h; pw=$((h * 4 / 3)); else pw=$w; ph=$((w * 3 / 4)); fi
  px=$(((w - pw) / 2)); py=$(((h - ph) / 2))
  echo "%[hex:p{$((px + (2 * column - 1) * pw / 160)),$((py + (2 * row - 1) * ph / 50))}]"
}

# Starts PROGRAM in the scratch folder with its latency log (latency.log there), draws
# sin(x)*cos(y) over -3..3 with LINES mesh lines each way, and answers the first image's
# key; sets program_pid and window.
draw_surface_with_latency_log() {
  local program=$1 lines=$2 value
  cd "$scratch" || exit 1
  VEKTARIS_LATENCY_LOG="$scratch/latency.log" "$program" >stdout.txt 2>stderr.txt &
  program_pid=$!
  window=$(timeout 10 xdotool search --sync --name '^Vektaris$' | head -n1) || true
  [ -n "$window" ] || { echo "FAIL: no window titled Vektaris"; cat stderr.txt; exit 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool type --delay 5 'sin(x)*cos(y)'
  for value in -3 3 -3 3 "$lines" "$lines" 1 1 1; do
    xdotool key Tab
    xdotool type --delay 5 -- "$value"
  done
  xdotool key alt+g
  sleep 1
  xdotool key space  # the first image waits for one key
  sleep 0.3
}

# Waits up to 5 s for the program to end and checks that it ended with exit code 0;
# `what` says after what, for the message.
expect_clean_exit() {
  local what=$1 i code
  for i in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    echo "FAIL: still running 5 s $what"; exit 1
  fi
  code=0
  wait "$program_pid" || code=$?
  program_pid=""
  if [ $code != 0 ]; then
    echo "FAIL: exit code $code $what"; cat stderr.txt; exit 1
  fi
}
