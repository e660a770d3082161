# Cross-building for 64-bit little-endian POWER Linux, Debian's ppc64el
# (crossbuild-essential-ppc64el): long double is a pair of doubles there.
set(BRUSVENA_CROSS_TRIPLET powerpc64le-linux-gnu)
set(BRUSVENA_CROSS_PROCESSOR ppc64le)
set(BRUSVENA_CROSS_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
