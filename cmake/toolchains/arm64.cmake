# SPDX-License-Identifier: MIT
# 64-bit ARM (arm64: Raspberry Pi 3 and later on a 64-bit system).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ZDN_DEBIAN_ARCH arm64)
set(ZDN_GNU_TRIPLET aarch64-linux-gnu)
set(ZDN_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-arm.cmake)
