#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libraries, vektaris-headless, vektaris-prn2png and the tests for another
# processor with Debian's cross compiler and runs the whole test suite there under
# qemu-user: scripts/cross-test.sh aarch64 [BUILD DIR]
#
# Installs what is missing: the cross compiler, qemu-user and GoogleTest's sources. The
# target's libpng, zlib, MPFR and GMP are unpacked from Debian's packages into the build
# folder rather than installed beside this machine's own, so that nothing of the host system
# changes version; GoogleTest is cross-built from the shipped sources. Everything is linked
# statically: qemu then loads no dynamic libraries, which keeps each of the many short test
# processes quick. VEKTARIS_JOBS sets the parallel jobs (default: every core).
#
# With VEKTARIS_CROSS_BENCH=1 the formula bench is built as well (linked dynamically, since
# Debian ships Google Benchmark only as a shared library) and run under qemu afterwards; its
# times are those of the emulator and only for information.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

case "${1:-}" in
  aarch64) arch=arm64 triple=aarch64-linux-gnu qemu=qemu-aarch64 ;;
  *)
    echo "usage: $0 aarch64 [BUILD DIR]" >&2
    exit 2
    ;;
esac
build=$(realpath -m "${2:-$root/build-$1}")
deps=$build/deps
downloads=$build/downloads
jobs=${VEKTARIS_JOBS:-$(nproc)}
toolchain=$root/cmake/$triple.cmake

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for p in cmake make "g++-$triple" qemu-user googletest; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The target's libraries, from the packages of its architecture.
# The tests measure the elementary functions against MPFR (with GMP).
target_packages=(libpng-dev zlib1g-dev libmpfr-dev libgmp-dev)
unpacked=true
for lib in libpng16.a libz.a libmpfr.a libgmp.a; do
  [ -e "$deps/usr/lib/$triple/$lib" ] || unpacked=false
done
if [ "$unpacked" = false ]; then
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
    "${sudo_cmd[@]}" apt-get update -qq
  fi
  rm -rf "$downloads"
  mkdir -p "$downloads" "$deps"
  fetch() {
    (cd "$downloads" && apt-get -qq -o APT::Sandbox::User=root download \
      "${target_packages[@]/%/:$arch}")
  }
  # Stale package lists name versions the archive no longer has: refresh them once.
  fetch || { "${sudo_cmd[@]}" apt-get update -qq && fetch; }
  for deb in "$downloads"/*.deb; do dpkg-deb -x "$deb" "$deps"; done
fi

cross_options=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVEKTARIS_CROSS_PREFIX="$deps")

if [ ! -e "$deps/lib/cmake/GTest/GTestConfig.cmake" ]; then
  echo "== GoogleTest for $1"
  cmake -S /usr/src/googletest -B "$build/googletest" "${cross_options[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$deps" >/dev/null
  cmake --build "$build/googletest" -j "$jobs" >/dev/null
  cmake --install "$build/googletest" >/dev/null
fi

echo "== $1 build"
cmake -S "$root" -B "$build" "${cross_options[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEKTARIS_WERROR=ON -DVEKTARIS_WINDOW=OFF -DVEKTARIS_SPOOLER=OFF -DVEKTARIS_BENCH=OFF -DVEKTARIS_FUZZ=OFF \
  -DCMAKE_EXE_LINKER_FLAGS=-static -DCMAKE_PREFIX_PATH="$deps" \
  -DPNG_LIBRARY="$deps/usr/lib/$triple/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$deps/usr/include" \
  -DZLIB_LIBRARY="$deps/usr/lib/$triple/libz.a" -DZLIB_INCLUDE_DIR="$deps/usr/include" \
  -DMPFR_LIBRARY="$deps/usr/lib/$triple/libmpfr.a" -DGMP_LIBRARY="$deps/usr/lib/$triple/libgmp.a" \
  >/dev/null
cmake --build "$build" -j "$jobs"

echo "== $1 tests under $qemu"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600

[ "${VEKTARIS_CROSS_BENCH:-0}" = 1 ] || exit 0
libs=$deps/usr/lib/$triple
if [ ! -e "$libs/libbenchmark.so" ]; then
  mkdir -p "$downloads"
  (cd "$downloads" && apt-get -qq -o APT::Sandbox::User=root download \
    "libbenchmark-dev:$arch" "libbenchmark1debian:$arch")
  for deb in "$downloads"/libbenchmark*.deb; do dpkg-deb -x "$deb" "$deps"; done
fi
echo "== $1 formula bench under $qemu"
cmake -S "$root" -B "$build-bench" "${cross_options[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DVEKTARIS_WERROR=ON -DVEKTARIS_WINDOW=OFF -DVEKTARIS_SPOOLER=OFF -DVEKTARIS_TESTS=OFF -DVEKTARIS_BENCH=ON \
  -DCMAKE_PREFIX_PATH="$deps/usr" \
  -DPNG_LIBRARY="$libs/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$deps/usr/include" \
  -DZLIB_LIBRARY="$libs/libz.a" -DZLIB_INCLUDE_DIR="$deps/usr/include" >/dev/null
cmake --build "$build-bench" -j "$jobs" --target formula_bench
"$qemu" -L "/usr/$triple" -E LD_LIBRARY_PATH="$libs" "$build-bench/bench/formula_bench" \
  --benchmark_filter=EngineOverFloor
