# Cross-building for 64-bit Arm Linux with Debian's cross compilers
# (crossbuild-essential-arm64); the programs built run on this machine under qemu-user, so
# that CTest runs the target's tests here too.
set(BRUSVENA_CROSS_TRIPLET aarch64-linux-gnu)
set(BRUSVENA_CROSS_PROCESSOR aarch64)
set(BRUSVENA_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
