# A reproducible build: the same sources give the same binary and the same package, whatever
# the folder they are built in and whenever they are built.
#
# The build's time is SOURCE_DATE_EPOCH when it is set, else the time of the last commit, else
# (an unpacked source archive) the time of the top CMakeLists.txt. Qt's resource compiler
# writes it in place of the files' times, and CPack gives it to every file of the package.
if(NOT BRUSVENA_REPRODUCIBLE)
    return()
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(BRUSVENA_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE BRUSVENA_SOURCE_DATE_EPOCH
                        OUTPUT_STRIP_TRAILING_WHITESPACE
                        ERROR_QUIET RESULT_VARIABLE git_status)
        if(NOT git_status EQUAL 0)
            unset(BRUSVENA_SOURCE_DATE_EPOCH)
        endif()
    endif()
    if(NOT BRUSVENA_SOURCE_DATE_EPOCH)
        file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt BRUSVENA_SOURCE_DATE_EPOCH "%s" UTC)
    endif()
endif()
if(NOT BRUSVENA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: ${BRUSVENA_SOURCE_DATE_EPOCH}")
endif()
message(STATUS "Source date: ${BRUSVENA_SOURCE_DATE_EPOCH} (SOURCE_DATE_EPOCH)")

# Every custom command (rcc above all) runs with the source date in its environment. A Makefile
# does not notice that a command's environment changed: when the date is not the one of the
# last configure, the resources that rcc wrote are removed so that it writes them again.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
             "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${BRUSVENA_SOURCE_DATE_EPOCH}")
if(DEFINED CACHE{BRUSVENA_LAST_SOURCE_DATE_EPOCH}
   AND NOT BRUSVENA_LAST_SOURCE_DATE_EPOCH STREQUAL BRUSVENA_SOURCE_DATE_EPOCH)
    # Qt 6.4 keeps them in .rcc/, Qt 6.5 and later in .qt/rcc/.
    file(GLOB_RECURSE stale_resources ${PROJECT_BINARY_DIR}/*/.rcc/qrc_*.cpp
         ${PROJECT_BINARY_DIR}/*/.qt/rcc/qrc_*.cpp)
    if(stale_resources)
        file(REMOVE ${stale_resources})
    endif()
endif()
set(BRUSVENA_LAST_SOURCE_DATE_EPOCH ${BRUSVENA_SOURCE_DATE_EPOCH} CACHE INTERNAL
    "The source date of the last configure")

# No path of the build machine in the objects: the sources' and the build's folders are
# written as ".". The compiler takes the last map that fits a path, and the build folder may
# lie inside the sources: its map comes last.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
