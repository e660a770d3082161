# Cross-building for 32-bit Arm Linux with hardware floating point, Debian's armhf
# (crossbuild-essential-armhf): no 128-bit integer type, and long double is a double.
set(BRUSVENA_CROSS_TRIPLET arm-linux-gnueabihf)
set(BRUSVENA_CROSS_PROCESSOR armv7l)
set(BRUSVENA_CROSS_QEMU qemu-arm)
# No note about the calling convention of GCC before 7.1 for long double members: nothing here
# links code that old.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
