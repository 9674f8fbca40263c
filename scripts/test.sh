#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs every test: in a normal build, the web page in a browser, in a Release
# build, with AddressSanitizer and UndefinedBehaviorSanitizer, in an ARM64 build under
# qemu-user, then each fuzz target for a bounded time. VEKTARIS_JOBS limits the parallel
# jobs (default: one per core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VEKTARIS_JOBS:-$(nproc)}
export VEKTARIS_JOBS=$jobs
fuzz_seconds=${VEKTARIS_FUZZ_SECONDS:-30}
# The presets are read from the current folder.
cd "$root"
"$root/scripts/setup.sh"

echo "== formatting"
unformatted=$(cd "$root" && git ls-files '*.cpp' '*.h' | while read -r f; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done)
if [ -n "$unformatted" ]; then
  echo "not formatted with .clang-format:"; echo "$unformatted"; exit 1
fi

# Every source file says its licence on its first line (a script's second, after #!).
unlicensed=$(cd "$root" && git ls-files '*.cpp' '*.h' '*.sh' '*.js' '*.py' '*.cmake' \
  'CMakeLists.txt' '*.css' '*.html' | while read -r f; do
  head -n 2 "$f" | grep -q 'SPDX-License-Identifier: MIT' || echo "$f"; done)
if [ -n "$unlicensed" ]; then
  echo "no SPDX-License-Identifier line:"; echo "$unlicensed"; exit 1
fi

echo "== layers"
"$root/tools/check-layers.sh"

# Each build is a preset of CMakePresets.json: configured, built and tested by its name.
build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

echo "== normal build"
# build/, with the tests and benchmarks (scripts/run.sh builds the program alone in build-run/).
build_preset dev
ctest --preset dev -j "$jobs"

echo "== web page, in chromium"
"$root/scripts/test-web.sh" "$root/build"

echo "== Release build"
# -O3 inlines more than the normal build's -O2, and the compiler then warns about other
# things there: a Release build must stay warning-free too.
build_preset release
ctest --preset release -j "$jobs"

echo "== software extended type"
# Our software extended real in place of the coprocessor's long double, as on every other
# processor: every test, golden files included, must give the same results with it.
build_preset soft
ctest --preset soft -j "$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
build_preset asan
ctest --preset asan -j "$jobs"

echo "== ARM64 build, tests under qemu-user"
# The same program on another processor must compute the same bits: the whole test suite,
# golden files included, runs there too.
"$root/scripts/cross-test.sh" aarch64 "$root/build-aarch64"

echo "== fuzzing, ${fuzz_seconds} s a target"
build_preset fuzz
for target in "$root"/build-fuzz/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  corpus="$root/build-fuzz/corpus/$(basename "$target")"
  mkdir -p "$corpus"
  echo "-- $(basename "$target")"
  # A fixed seed keeps a CI run repeatable; longer random runs are for the developers.
  "$target" -seed=1 -max_total_time="$fuzz_seconds" -timeout=10 "$corpus" 2>&1 | tail -n 3
done
echo "== all tests passed"
