# Cross-building for 32-bit x86 Linux, Debian's i386 (crossbuild-essential-i386): an i686,
# doubles computed on the x87 unit and no SSE assumed; no 128-bit integer type. The compiler's
# excess-precision mode is left as it comes (standard with GCC 13 and later, fast with GCC 12):
# Debian builds its i386 packages without this file, and the core gives the same bits in both
# (calc/target.h).
set(BRUSVENA_CROSS_TRIPLET i686-linux-gnu)
set(BRUSVENA_CROSS_PROCESSOR i686)
set(BRUSVENA_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
