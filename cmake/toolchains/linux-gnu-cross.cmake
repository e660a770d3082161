# What the cross toolchain files share: Debian's cross compilers for one target, its libraries
# and headers only, programs from the build machine, and qemu-user to run the target's
# programs here, so that CTest runs the target's tests on this machine too. The including file
# sets BRUSVENA_CROSS_TRIPLET (the compilers' prefix and the folder of the target's libraries),
# BRUSVENA_CROSS_PROCESSOR and BRUSVENA_CROSS_QEMU (the emulator's name, qemu-CPU).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${BRUSVENA_CROSS_PROCESSOR})

set(CMAKE_C_COMPILER ${BRUSVENA_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${BRUSVENA_CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${BRUSVENA_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# QEMU_CPU in the environment picks another processor model of the same architecture (the
# i386 tests run once more as on a Pentium II, which has no SSE).
include(${CMAKE_CURRENT_LIST_DIR}/qemu.cmake)
brusvena_find_qemu(qemu ${BRUSVENA_CROSS_QEMU})
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L /usr/${BRUSVENA_CROSS_TRIPLET})
