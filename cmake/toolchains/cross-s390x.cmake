# Cross-building for IBM Z Linux, Debian's s390x (crossbuild-essential-s390x): big-endian.
set(BRUSVENA_CROSS_TRIPLET s390x-linux-gnu)
set(BRUSVENA_CROSS_PROCESSOR s390x)
set(BRUSVENA_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
