#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/check-layers.sh on a scratch copy of the tree's sources: the copy as it is passes,
# and each include planted below, one at a time, fails it with a message naming the file.
# tests/tools/check_layers_test.sh REPOSITORY
set -euo pipefail
repo=$(cd "$1" && pwd)
checker=$repo/tools/check-layers.sh
if ! git -C "$repo" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git work tree: $repo"
  exit 77  # skipped: the checker reads the tree through git
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$repo"
git ls-files --cached --others --exclude-standard -z -- '*.cpp' '*.h' |
  while IFS= read -r -d '' file; do
    [ -f "$file" ] && printf '%s\0' "$file"
  done | xargs -0 cp --parents -t "$scratch"
cd "$scratch"
git init -q .
git add -A

if ! out=$("$checker" "$scratch" 2>&1); then
  echo "FAIL: the clean copy of the tree fails the check:"
  echo "$out"
  exit 1
fi

status=0
# A folder the checker cannot list passes nothing: not a git work tree, or one without sources.
mkdir "$scratch/.empty"
if "$checker" "$scratch/.empty" >/dev/null 2>&1; then
  echo "FAIL: a folder outside git passes the check"
  status=1
fi
git -C "$scratch/.empty" init -q .
if "$checker" "$scratch/.empty" >/dev/null 2>&1; then
  echo "FAIL: a work tree without sources passes the check"
  status=1
fi
rm -rf "$scratch/.empty"

# FILE|LINE: LINE is added to FILE (a new file when it does not exist); each must fail.
cases=(
  'render/frame.cpp|#include "../graph_screen/graph_screen.h"'
  'render/frame.cpp|#include "./frame.h"'
  'render/frame.cpp|#include "frame.h"'
  'render/frame.cpp|#include "widgets/button.h"'
  'render/frame.cpp|#include "graph_screen/graph_screen.h"'
  'render/frame.cpp|#  include "../graph_screen/graph_screen.h"'
  'render/frame.cpp|#include <graph_screen/graph_screen.h>'
  'render/frame.cpp|#include "tests/support/fake_pc.h"'
  'render/frame.cpp|#include "render/no_such_header.h"'
  'app/startup.cpp|#include "platform/sdl/window_host.h"'
  'app/startup.cpp|#include "platform/headless/snapshot.h"'
  'app/startup.cpp|#include "platform/display/presenter.h"'
  'app/startup.cpp|#include "main/headless_driver.h"'
  'platform/console.cpp|#include "platform/display/presenter.h"'
  'platform/sdl/window_host.cpp|#include "platform/headless/snapshot.h"'
  'platform/web/web_host.cpp|#include "platform/spooler/spooler_port.h"'
  'platform/widgets/button.cpp|#include "platform/console.h"'
  'widgets/button.cpp|#include "platform/console.h"'
  'tools/screen2png.cpp|#include "tests/support/fake_pc.h"'
  'model/view_axes.cpp|#include <emscripten.h>'
)
for case in "${cases[@]}"; do
  file=${case%%|*}
  line=${case#*|}
  existed=0
  if [ -f "$file" ]; then
    existed=1
    cp "$file" "$scratch/.saved"
  else
    mkdir -p "$(dirname "$file")"
  fi
  echo "$line" >>"$file"
  if out=$("$checker" "$scratch" 2>&1); then
    echo "FAIL: passes the check: $line in $file"
    status=1
  elif ! grep -qF "$file" <<<"$out"; then
    echo "FAIL: $line in $file fails the check without naming the file:"
    echo "$out"
    status=1
  fi
  if [ "$existed" -eq 1 ]; then
    mv "$scratch/.saved" "$file"
  else
    rm "$file"
  fi
done

# What the tests, benchmarks and tools may do: include what they exercise, their own headers.
allowed=(
  'tests/render/frame_test.cpp|#include "platform/sdl/window_host.h"'
  'bench/render_bench.cpp|#include "platform/headless/snapshot.h"'
  'main/headless_main.cpp|#include "platform/web/dom_keys.h"'
  'platform/sdl/window_host.cpp|#include "platform/display/presenter.h"'
)
for case in "${allowed[@]}"; do
  file=${case%%|*}
  line=${case#*|}
  cp "$file" "$scratch/.saved"
  echo "$line" >>"$file"
  if ! out=$("$checker" "$scratch" 2>&1); then
    echo "FAIL: $line in $file fails the check:"
    echo "$out"
    status=1
  fi
  mv "$scratch/.saved" "$file"
done
[ "$status" -eq 0 ] && echo "every planted include fails the check"
exit "$status"
