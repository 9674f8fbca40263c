#!/usr/bin/env bash
# Makes the README's pictures with the headless driver: the form, a wire mesh and a filled
# surface with its frame. Usage: tools/make-screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out="$root/docs/images"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cd "$work"

fields='"sin(x)*cos(y)" Tab "-3" Tab "3" Tab "-3" Tab "3" Tab "30" Tab "30" Tab "-1" Tab "-1.5" Tab "-1"'
"$build/vektaris-headless" --keys "$fields Home snap form Alt+G Space Left snap mesh
  \"v\" \"r\" Left snap filled Esc Esc Alt+K" >/dev/null

"$build/vektaris-screen2png" form.screen "$out/form.png"
cp mesh.png "$out/mesh.png"
cp filled.png "$out/filled.png"
ls -l "$out"
