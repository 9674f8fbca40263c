#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libraries, vektaris-headless, vektaris-prn2png and the tests for another
# processor with Debian's cross compiler and runs the whole test suite there under
# qemu-user: scripts/cross-test.sh aarch64 [BUILD DIR]
#
# Installs what is missing: the cross compiler, qemu-user and GoogleTest's sources. The
# target's libpng, zlib, MPFR and GMP are unpacked from Debian's packages into the build
# folder rather than installed beside this machine's own, so that nothing of the host system
# changes version; they are fetched by an apt of the build folder's own (its own package
# lists, cache and architecture in BUILD DIR/apt), so that this machine's dpkg and apt keep
# their architectures and lists as they are. GoogleTest is cross-built from the shipped
# sources. Everything is linked statically: qemu then loads no dynamic libraries, which
# keeps each of the many short test processes quick. VEKTARIS_JOBS sets the parallel jobs
# (default: every core).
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

source "$root/scripts/lib/install.sh"
install_missing cmake make "g++-$triple" qemu-user googletest

# An apt that sees only the target's architecture and keeps its state in the build folder,
# with the machine's own sources (its archive and keys) and settings. apt reads the file
# named by APT_CONFIG first, then the machine's apt.conf.d, and last its main file, which
# here is the build folder's own: the settings there are the ones that hold, and they clear
# the machine's hooks, which would refresh the machine's own caches after an update.
apt_dir=$build/apt
private_apt() {
  if [ ! -e "$apt_dir/settings.conf" ]; then
    mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" \
      "$apt_dir/sources.list.d"
    : >"$apt_dir/state/status"
    [ -e /etc/apt/sources.list ] && cp /etc/apt/sources.list "$apt_dir/"
    find /etc/apt/sources.list.d -maxdepth 1 \( -name '*.list' -o -name '*.sources' \) \
      -exec cp {} "$apt_dir/sources.list.d/" \;
    {
      [ -e /etc/apt/apt.conf ] && echo '#include "/etc/apt/apt.conf";'
      cat <<CONF
Dir::State "$apt_dir/state";
Dir::State::status "$apt_dir/state/status";
Dir::Cache "$apt_dir/cache";
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
APT::Architecture "$arch";
#clear APT::Architectures;
APT::Architectures { "$arch"; };
APT::Sandbox::User "$(id -un)";
#clear APT::Update::Pre-Invoke;
#clear APT::Update::Post-Invoke;
#clear APT::Update::Post-Invoke-Success;
#clear DPkg::Pre-Invoke;
#clear DPkg::Post-Invoke;
CONF
    } >"$apt_dir/settings.conf"
    echo "Dir::Etc::main \"$apt_dir/settings.conf\";" >"$apt_dir/apt.conf"
  fi
  APT_CONFIG=$apt_dir/apt.conf apt-get -qq "$@"
}
# Fetches the target's packages into the downloads folder, with fresh package lists.
fetch() {
  mkdir -p "$downloads"
  private_apt update
  (cd "$downloads" && private_apt download "${@/%/:$arch}")
}

# The target's libraries, from the packages of its architecture.
# The tests measure the elementary functions against MPFR (with GMP).
target_packages=(libpng-dev zlib1g-dev libmpfr-dev libgmp-dev)
unpacked=true
for lib in libpng16.a libz.a libmpfr.a libgmp.a; do
  [ -e "$deps/usr/lib/$triple/$lib" ] || unpacked=false
done
if [ "$unpacked" = false ]; then
  rm -rf "$downloads"
  mkdir -p "$deps"
  fetch "${target_packages[@]}"
  for deb in "$downloads"/*.deb; do dpkg-deb -x "$deb" "$deps"; done
fi

cross_options=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVEKTARIS_CROSS_PREFIX="$deps")

# GoogleTest without its result streaming (--gtest_stream_result_to HOST:PORT), the one part
# of it that looks up host names: a static program can do that only with the shared
# libraries of the glibc it was linked with, and the linker says so for every test program.
gtest_port=include/gtest/internal/gtest-port.h
streaming='#define GTEST_CAN_STREAM_RESULTS_ 1'
if [ ! -e "$deps/lib/cmake/GTest/GTestConfig.cmake" ] ||
  grep -qx "$streaming" "$deps/$gtest_port"; then
  echo "== GoogleTest for $1"
  rm -rf "$build/googletest-src" "$build/googletest"
  cp -r /usr/src/googletest "$build/googletest-src"
  port=$build/googletest-src/googletest/$gtest_port
  if ! grep -qx "$streaming" "$port"; then
    echo "GoogleTest's $gtest_port no longer says \"$streaming\"" >&2
    exit 1
  fi
  sed -i "s|^$streaming\$|#define GTEST_CAN_STREAM_RESULTS_ 0|" "$port"
  cmake -S "$build/googletest-src" -B "$build/googletest" "${cross_options[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$deps" >/dev/null
  cmake --build "$build/googletest" -j "$jobs" >/dev/null
  cmake --install "$build/googletest" >/dev/null
fi

echo "== $1 build"
# The options of the build are the preset's (CMakePresets.json); the places of the unpacked
# libraries are this build folder's.
cmake -S "$root" -B "$build" --preset "$1" -DVEKTARIS_CROSS_PREFIX="$deps" \
  -DCMAKE_PREFIX_PATH="$deps" \
  -DPNG_LIBRARY="$deps/usr/lib/$triple/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$deps/usr/include" \
  -DZLIB_LIBRARY="$deps/usr/lib/$triple/libz.a" -DZLIB_INCLUDE_DIR="$deps/usr/include" \
  -DMPFR_LIBRARY="$deps/usr/lib/$triple/libmpfr.a" -DGMP_LIBRARY="$deps/usr/lib/$triple/libgmp.a" \
  >/dev/null
cmake --build "$build" -j "$jobs"

echo "== $1 tests under $qemu"
(cd "$root" && ctest --preset "$1" --test-dir "$build" -j "$jobs")

[ "${VEKTARIS_CROSS_BENCH:-0}" = 1 ] || exit 0
libs=$deps/usr/lib/$triple
if [ ! -e "$libs/libbenchmark.so" ]; then
  fetch libbenchmark-dev libbenchmark1debian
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
