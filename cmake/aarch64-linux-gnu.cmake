# SPDX-License-Identifier: MIT
# Cross build for 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu),
# run on this machine under qemu-user:
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#
# The target's libraries come from the cross compiler's own folder and from the folders in
# VEKTARIS_CROSS_PREFIX (a list; scripts/cross-test.sh unpacks libpng, zlib and a cross-built
# GoogleTest there), never from this machine's own /usr/lib.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(cross_triple aarch64-linux-gnu)
set(cross_sysroot /usr/${cross_triple})
set(CMAKE_C_COMPILER ${cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triple}-g++)

# Passed on to the try_compile projects, which load this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEKTARIS_CROSS_PREFIX)
set(CMAKE_FIND_ROOT_PATH ${cross_sysroot} ${VEKTARIS_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The unpacked packages' headers are the target's, as if installed in its sysroot.
foreach(prefix IN LISTS VEKTARIS_CROSS_PREFIX)
  list(APPEND CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${prefix}/usr/include
       ${prefix}/usr/include/${cross_triple})
endforeach()

# Programs built here, the tests and the build-time tools alike, run through qemu-user;
# ctest and gtest_discover_tests prefix them with this. The sysroot holds the target's
# dynamic loader and C and C++ libraries.
find_program(VEKTARIS_QEMU qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VEKTARIS_QEMU} -L ${cross_sysroot})
