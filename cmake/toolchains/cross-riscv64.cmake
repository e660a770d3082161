# Cross-building for 64-bit RISC-V Linux, Debian's riscv64 (g++-riscv64-linux-gnu).
set(BRUSVENA_CROSS_TRIPLET riscv64-linux-gnu)
set(BRUSVENA_CROSS_PROCESSOR riscv64)
set(BRUSVENA_CROSS_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
