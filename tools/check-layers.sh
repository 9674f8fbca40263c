#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the include graph of the program's folders: every include runs down the layers
# (front ends, app, graph screen, render, model, formula, platform), and only the front ends
# use the backends. The build already refuses a header of a library that is not linked; this
# also catches a link added the wrong way round, and the quoted includes the compiler would
# find beside the source whatever is linked ("../render/frame.h", "frame.h").
#
# tools/check-layers.sh [ROOT]: ROOT is a git work tree, the repository by default; its
# tracked and untracked (not ignored) .cpp and .h files are checked.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
root=$(cd "$root" && pwd)
cd "$root"
# Without git no file would be listed, and an empty tree passes every rule.
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" != "$(pwd -P)" ]; then
  echo "check-layers: $root is not the top of a git work tree" >&2
  exit 1
fi

# From the top down; a folder may include itself and any folder after it, so the folders
# cannot include each other in a circle.
layers=(main app graph_screen render model formula platform/sdl platform/headless
        platform/spooler platform/web platform/display platform platform/drivers platform/png)
declare -A rank
n=0
for layer in "${layers[@]}"; do
  rank[$layer]=$n
  n=$((n + 1))
done
# The backends: the front ends choose one; nothing else below main/ may depend on one, and a
# backend on no other. platform/display is the backends' shared part.
declare -A backend=([platform/sdl]=1 [platform/headless]=1 [platform/spooler]=1 [platform/web]=1)
# The folders that are not the program: they may include any of it (what they test, measure
# or convert) and their own headers, and nothing of the program includes them.
declare -A outside=([tests]=1 [bench]=1 [fuzz]=1 [tools]=1)

# The folder a file or header belongs to, in `folder`: a layer (platform/x for a file in
# platform/x/, platform for one directly in platform/), a folder outside the program, or ""
# when unknown. (No subshells here: this runs once an include.)
folder_of() {
  local path=$1 dir top
  dir=${path%/*}
  top=${path%%/*}
  folder=""
  [ "$dir" != "$path" ] || return 0
  if [ -n "${outside[$top]:-}" ]; then
    folder=$top
  elif [ -n "${rank[$dir]:-}" ]; then
    folder=$dir
  fi
}

# Why `from` may not include a header of `to`, in `why`; "" when it may.
refusal() {
  local from=$1 to=$2
  why=""
  if [ -n "${outside[$from]:-}" ]; then
    [ -z "${outside[$to]:-}" ] || [ "$to" = "$from" ] || why="$from/ may not use $to/"
  elif [ -n "${outside[$to]:-}" ]; then
    why="the program may not use $to/"
  elif [ "${rank[$to]}" -lt "${rank[$from]}" ]; then
    why="$to is above $from"
  elif [ -n "${backend[$to]:-}" ] && [ "$to" != "$from" ] && [ "$from" != main ]; then
    why="only main/ uses the backend $to"
  elif [ "$to" = platform/display ] && [ "$from" != main ] && [ -z "${backend[$from]:-}" ] &&
       [ "$from" != platform/display ]; then
    why="only main/ and the backends use platform/display"
  fi
}

status=0
fail() {
  echo "$1"
  status=1
}
files=()
while IFS= read -r file; do
  [ -f "$file" ] || continue  # tracked but deleted in the work tree
  files+=("$file")
  folder_of "$file"
  [ -n "$folder" ] || fail "$file: not in a folder of the layers"
done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
if [ "${#files[@]}" -eq 0 ]; then
  echo "check-layers: no source file in $root" >&2
  exit 1
fi

quoted='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'
# FILE:LINE for every include of one of our headers, quoted or in angle brackets.
while IFS= read -r hit; do
  file=${hit%%:*}
  line=${hit#*:}
  folder_of "$file"
  from=$folder
  [ -n "$from" ] || continue
  if ! [[ $line =~ $quoted ]]; then
    # A header of ours in angle brackets is looked up on the include path only, out of
    # sight of the rules below.
    fail "$file: $line: the program's headers are included in quotes"
    continue
  fi
  header=${BASH_REMATCH[1]}
  # Every include names the header from the top of the tree; a path relative to the source,
  # or a bare name, is found beside it whatever the build links.
  case "$header" in
    /* | ./* | ../* | */./* | */../*)
      fail "$file includes $header: name headers from the top folder, without . or .."
      continue
      ;;
    */*) ;;
    *)
      fail "$file includes $header: a bare name is found beside the source; name it from the top folder"
      continue
      ;;
  esac
  folder_of "$header"
  to=$folder
  if [ -z "$to" ]; then
    fail "$file includes $header: not a header of a known folder"
  elif [ ! -f "$header" ]; then
    fail "$file includes $header: no such file in the tree"
  else
    refusal "$from" "$to"
    [ -z "$why" ] || fail "$file includes $header: $why"
  fi
done < <(grep -H -E \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*("|<(main|app|graph_screen|render|model|formula|platform|tests|bench|fuzz|tools)/)' \
  "${files[@]}" || true)

# Emscripten is the web backend's business alone.
while IFS= read -r file; do
  fail "$file includes Emscripten: only platform/web may"
done < <(git grep --untracked -l -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<emscripten' -- '*.cpp' '*.h' |
           grep -v '^platform/web/' || true)

[ "$status" -eq 0 ] && echo "include graph: one way down, no cycle"
exit "$status"
