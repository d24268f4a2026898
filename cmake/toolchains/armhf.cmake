# SPDX-License-Identifier: MIT
# 32-bit ARM with hardware floating point (armhf: Raspberry Pi OS's 32-bit system). time_t and
# off_t are 64 bits here as on the other builds, so that dates after 2038 and files past 2 GiB
# behave the same on every machine; glibc asks for both macros together.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(ZDN_DEBIAN_ARCH armhf)
set(ZDN_GNU_TRIPLET arm-linux-gnueabihf)
set(ZDN_QEMU qemu-arm)
# GCC's notes that passing some structures changed in GCC 7.1 concern only code mixed with what
# older compilers built; everything here comes from GCC 12, so -Wno-psabi keeps the build quiet.
set(CMAKE_C_FLAGS_INIT "-D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "-D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64 -Wno-psabi")
include(${CMAKE_CURRENT_LIST_DIR}/debian-arm.cmake)
