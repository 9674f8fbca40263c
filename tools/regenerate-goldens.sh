#!/usr/bin/env bash
# Rewrites every golden file under tests/golden from the current build; review the diff
# (git diff tests/golden) before committing it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build"
VEKTARIS_UPDATE_GOLDEN=1 ctest --test-dir "$root/build" -j "$(nproc)" >/dev/null || true
git -C "$root" status --short tests/golden
