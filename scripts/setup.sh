#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build and the tests need; does nothing when they are
# all present. Run as root (or with sudo available) on a fresh Debian machine.
# setup.sh --run installs only what building the program itself needs (scripts/run.sh).
set -euo pipefail
source "$(dirname "$0")/lib/install.sh"

# What building the program needs; printing goes through the system's spooler (libcups).
packages=(cmake g++ make libsdl2-dev libpng-dev libcups2-dev)
if [ "${1:-}" != --run ]; then
  packages+=(clang clang-format libclang-rt-dev googletest libgtest-dev libbenchmark-dev xvfb
             xdotool imagemagick openbox
             # a second reader of the PNG files the program writes
             pngcheck
             # keyboard layouts for the window tests (setxkbmap)
             x11-xkb-utils xkb-data
             # the elementary functions' accuracy test measures against MPFR
             libmpfr-dev
             # the tests' own print scheduler
             cups
             # the install and package tests; rsvg-convert for tools/make-icons.sh
             desktop-file-utils appstream shared-mime-info dpkg-dev file man-db librsvg2-bin
             # the package's check; Wayland for the window's full screen there; xprop and
             # xwininfo for what the desktop sees of the window
             lintian weston x11-utils)
fi
install_missing "${packages[@]}"
