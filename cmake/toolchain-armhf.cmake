# Cross build for the device: 32-bit ARM Linux (armhf), Debian's cross compiler and multiarch
# libraries; binaries built here run on the build machine under qemu-arm.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(PS_ARMHF_TRIPLET arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${PS_ARMHF_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${PS_ARMHF_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${PS_ARMHF_TRIPLET})

# 64-bit file offsets: without them readdir() and stat() fail
# with EOVERFLOW on large files and on 64-bit directory cookies (ext4 under qemu-user does that).
set(CMAKE_C_FLAGS_INIT "-D_FILE_OFFSET_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "-D_FILE_OFFSET_BITS=64")

# Multiarch keeps the armhf libraries under /usr/lib/arm-linux-gnueabihf of the build machine
# itself, so the "sysroot" is /; only programs (pkg-config, qemu) come from the build machine.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see the armhf .pc files and never the build machine's own.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${PS_ARMHF_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The multiarch loader and libraries sit at their usual places under /, so qemu's prefix is /.
find_program(PS_QEMU_ARM qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PS_QEMU_ARM} -L /)
