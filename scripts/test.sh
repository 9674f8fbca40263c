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
"$root/scripts/setup.sh"

echo "== formatting"
unformatted=$(cd "$root" && git ls-files '*.cpp' '*.h' | while read -r f; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done)
if [ -n "$unformatted" ]; then
  echo "not formatted with .clang-format:"; echo "$unformatted"; exit 1
fi

echo "== layers"
"$root/tools/check-layers.sh"

echo "== normal build"
# The tests and benchmarks are asked for by name: scripts/run.sh leaves them off in build/.
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEKTARIS_WERROR=ON \
  -DVEKTARIS_TESTS=ON -DVEKTARIS_BENCH=ON
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" --timeout 300

echo "== web page, in chromium"
"$root/scripts/test-web.sh" "$root/build"

echo "== Release build"
# -O3 inlines more than the normal build's -O2, and the compiler then warns about other
# things there: a Release build must stay warning-free too.
"$root/scripts/build.sh" "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DVEKTARIS_WERROR=ON
ctest --test-dir "$root/build-release" --output-on-failure -j "$jobs" --timeout 300

echo "== software extended type"
# Our software extended real in place of the coprocessor's long double, as on every other
# processor: every test, golden files included, must give the same results with it.
"$root/scripts/build.sh" "$root/build-soft" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEKTARIS_WERROR=ON \
  -DVEKTARIS_SOFT_EXTENDED=ON -DVEKTARIS_BENCH=OFF
ctest --test-dir "$root/build-soft" --output-on-failure -j "$jobs" --timeout 300

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVEKTARIS_SANITIZE=ON \
  -DVEKTARIS_WERROR=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" --timeout 600

echo "== ARM64 build, tests under qemu-user"
# The same program on another processor must compute the same bits: the whole test suite,
# golden files included, runs there too.
"$root/scripts/cross-test.sh" aarch64 "$root/build-aarch64"

echo "== fuzzing, ${fuzz_seconds} s a target"
CXX=clang++ "$root/scripts/build.sh" "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEKTARIS_FUZZ=ON -DVEKTARIS_TESTS=OFF -DVEKTARIS_BENCH=OFF -DVEKTARIS_WINDOW=OFF
for target in "$root"/build-fuzz/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  corpus="$root/build-fuzz/corpus/$(basename "$target")"
  mkdir -p "$corpus"
  echo "-- $(basename "$target")"
  # A fixed seed keeps a CI run repeatable; longer random runs are for the developers.
  "$target" -seed=1 -max_total_time="$fuzz_seconds" -timeout=10 "$corpus" 2>&1 | tail -n 3
done
echo "== all tests passed"
