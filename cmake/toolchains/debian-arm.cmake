# SPDX-License-Identifier: MIT
# Cross-building for ARM with Debian's own cross toolchain (crossbuild-essential-<arch>) and the
# <arch> library packages installed beside this machine's own (multiarch), as
# scripts/install-cross-packages sets them up. The including file sets ZDN_DEBIAN_ARCH and
# ZDN_GNU_TRIPLET first. There is no system root: the foreign libraries live in
# /usr/lib/<triplet> and their headers under /usr/include, which the cross compiler searches.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${ZDN_GNU_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ZDN_GNU_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${ZDN_GNU_TRIPLET})
# The build machine's programs, the target's libraries, headers and CMake packages.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# pkg-config reads the target's .pc files and none of the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${ZDN_GNU_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# The tests run under qemu-user; without binfmt_misc a program the tests start goes through a
# wrapper script that runs it under the same emulator (cmake/Emulated.cmake). Multiarch puts the
# target's dynamic loader where the emulator looks for it, so no -L is needed.
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZDN_QEMU})
# The Debian package is for the target, whatever `dpkg --print-architecture` says here.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZDN_DEBIAN_ARCH})
