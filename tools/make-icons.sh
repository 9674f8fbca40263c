#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws the program's icon: a hill z = exp(-(x^2 + y^2)) over a square as a wire mesh in the
# colours of the EGA palette, seen from above at an angle, on EGA dark blue.
# Writes desktop/icons/vektaris.svg and the PNG sizes beside it
# (python3 draws the SVG, rsvg-convert from librsvg2-bin the PNGs). The results are
# committed; run this after a change.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/desktop/icons"
mkdir -p "$out"

python3 - "$out/vektaris.svg" <<'PY'
import math, sys

size = 256
lines = 9  # mesh lines each way

def surface(x, y):
    return 1.1 * math.exp(-2.2 * (x * x + y * y)) - 0.35

# A turned and tilted view, as the graph screen's first picture.
turn, tilt = math.radians(30), math.radians(42)
def project(x, y, z):
    u = x * math.cos(turn) - y * math.sin(turn)
    v = x * math.sin(turn) + y * math.cos(turn)
    sx = size / 2 + u * 70
    sy = size / 2 + 10 - (z * math.cos(tilt) + v * math.sin(tilt)) * 70
    return sx, sy

def polyline(points, colour, width):
    d = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
    return (f'  <polyline points="{d}" fill="none" stroke="{colour}" '
            f'stroke-width="{width}" stroke-linejoin="round" stroke-linecap="round"/>\n')

steps = [-1 + 2 * i / (lines - 1) for i in range(lines)]
fine = [-1 + 2 * i / 40 for i in range(41)]
parts = []
parts.append(f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
             f'viewBox="0 0 {size} {size}">\n')
parts.append('  <title>Vektaris</title>\n')
parts.append(f'  <rect x="8" y="8" width="{size-16}" height="{size-16}" rx="28" '
             'fill="#0000AA" stroke="#55FFFF" stroke-width="6"/>\n')
# Lines of constant y in light cyan, of constant x in yellow, the rim in light red.
for y in steps:
    parts.append(polyline([project(x, y, surface(x, y)) for x in fine], "#55FFFF", 5))
for x in steps:
    parts.append(polyline([project(x, y, surface(x, y)) for y in fine], "#FFFF55", 5))
rim = ([(x, -1) for x in fine] + [(1, y) for y in fine] + [(x, 1) for x in reversed(fine)]
       + [(-1, y) for y in reversed(fine)])
parts.append(polyline([project(x, y, surface(x, y)) for x, y in rim], "#FF5555", 7))
parts.append("</svg>\n")
with open(sys.argv[1], "w") as f:
    f.write("".join(parts))
PY

for px in 16 32 48 64 128 256; do
  rsvg-convert -w "$px" -h "$px" "$out/vektaris.svg" -o "$out/vektaris-$px.png"
done
