#!/usr/bin/env bash
# Checks the include graph of the program's folders: no cycle, and every include runs
# down the layers (front ends, app, graph screen, render, model, formula, platform).
# The build already refuses a header of a library that is not linked; this also catches
# a link added the wrong way round.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# From the top down; a folder may include itself and any folder after it.
layers=(main app graph_screen render model formula platform/sdl platform/headless platform/spooler
        platform/display platform platform/png)
rank() {
  local folder=$1 n=0
  for layer in "${layers[@]}"; do
    [ "$folder" = "$layer" ] && { echo $n; return; }
    n=$((n + 1))
  done
  echo -1
}
# The folder a file belongs to: its directory, which must be one of the layers.
folder_of() {
  local dir
  dir=$(dirname "$1")
  [ "$(rank "$dir")" -ge 0 ] && echo "$dir" || echo ""
}

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
status=0
while read -r file; do
  from=$(folder_of "$file")
  [ -n "$from" ] || continue
  while read -r header; do
    to=$(folder_of "$header")
    [ -n "$to" ] || continue
    echo "$from $to" >>"$edges"
    # The backends are used only by the front ends; platform/display only by them too.
    if [ "$(rank "$to")" -lt "$(rank "$from")" ]; then
      echo "$file includes $header: $to is above $from"
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files 'main/*' 'app/*' 'graph_screen/*' 'render/*' 'model/*' 'formula/*' \
           'platform/*' | grep -E '\.(cpp|h)$')

if ! tsort "$edges" >/dev/null 2>&1; then
  echo "the include graph of the folders has a cycle:"
  tsort "$edges" 2>&1 >/dev/null | head -n 20
  status=1
fi
[ "$status" -eq 0 ] && echo "include graph: one way down, no cycle"
exit "$status"
