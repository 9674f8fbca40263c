#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the README's pictures with the headless driver: the form, a wire mesh and a filled
# surface with its frame, each as a 4:3 monitor shows it, sharp scaled to 1280 x 960.
# Usage: tools/make-screenshots.sh [BUILD_DIR]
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

for name in form.screen mesh.png filled.png; do
  "$build/vektaris-screen2png" --size 1280x960 "$name" "$out/${name%.*}.png"
done
ls -l "$out"
