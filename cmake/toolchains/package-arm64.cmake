# The whole program for 64-bit Arm Linux against Debian's arm64 libraries installed beside the
# build machine's (multiarch: dpkg --add-architecture arm64, qt6-base-dev:arm64): the cross
# compilers of cross-arm64.cmake, the target's libraries and Qt from /usr/lib/aarch64-linux-gnu,
# Qt's tools (moc, rcc) from the build machine's Qt.
include(${CMAKE_CURRENT_LIST_DIR}/cross-arm64.cmake)

# The root holds the target's multiarch folders too; CMake looks in lib/aarch64-linux-gnu
# there, never in the build machine's lib/x86_64-linux-gnu.
list(APPEND CMAKE_FIND_ROOT_PATH /)

execute_process(COMMAND dpkg-architecture -qDEB_BUILD_MULTIARCH
                OUTPUT_VARIABLE build_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(QT_HOST_PATH /usr CACHE PATH "The build machine's Qt, for its tools")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${build_multiarch}/cmake CACHE PATH
    "The CMake files of the build machine's Qt")

# The arm64 C library is installed in the system's folders: no root for the emulator.
brusvena_find_qemu(qemu qemu-aarch64)
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu})
