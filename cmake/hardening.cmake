# The hardening of a Debian package build (what dpkg-buildflags gives with hardening=+all, and
# the stack clash and control-flow protection that the compiler offers on the target), for
# every target of the build.
if(NOT BRUSVENA_HARDEN)
    return()
endif()

add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat
                    -Werror=format-security)
# A packager's own level of fortification stays; an unoptimised build can have none (the C
# library warns, and warnings are errors).
string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
if(NOT "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}" MATCHES "_FORTIFY_SOURCE"
   AND NOT build_type MATCHES "^(DEBUG|)$")
    add_compile_definitions(_FORTIFY_SOURCE=2)
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i[3-6]86)$")
    add_compile_options(-fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    add_compile_options(-mbranch-protection=standard)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
