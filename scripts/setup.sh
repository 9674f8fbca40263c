#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when they are
# all present. Run as root (or with sudo available) on a fresh Debian machine.
set -euo pipefail

packages=(cmake g++ make clang clang-format libclang-rt-dev libsdl2-dev libpng-dev googletest libgtest-dev
          libbenchmark-dev libmpfr-dev xvfb xdotool imagemagick)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
