# Cross build for 64-bit Arm Linux on a Debian amd64 machine with multiarch arm64 libraries
# (dpkg --add-architecture arm64; apt-get install g++-aarch64-linux-gnu lib...-dev:arm64).
# The arm64 libraries live beside the native ones (/usr/lib/aarch64-linux-gnu, headers under
# /usr/include), so the sysroot is the machine's own root. Programs built here run under
# qemu-aarch64, which CTest uses through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Find the arm64 packages' libraries and CMake/pkg-config files only; programs (javac, python3)
# stay the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH / /usr/aarch64-linux-gnu)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Programs run with the loader and libc of the multiarch arm64 packages under / (the same as the
# libraries they link). The cross compiler's own copy under /usr/aarch64-linux-gnu is not used at
# run time: with it, qemu-aarch64 7.2 hangs in the first pthread_create.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;/)
