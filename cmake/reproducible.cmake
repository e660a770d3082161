# A reproducible build: the same sources give the same binary and the same package, whatever
# the folder they are built in and whenever they are built.
#
# The build's time, the first of:
#  - SOURCE_DATE_EPOCH in the environment (a distribution's build sets it from its changelog);
#  - the file SOURCE_DATE_EPOCH at the top of the sources, which scripts/make-release writes
#    into the release tarball: the time of the commit it was made from;
#  - the last commit's time, when the sources are a git checkout of their own (the top of the
#    work tree is the project's folder), never the commit of a repository that merely encloses
#    an unpacked tarball (a packager's packaging repository, a home folder kept in git);
#  - the time of the top CMakeLists.txt.
# Qt's resource compiler writes it in place of the files' times, and CPack gives it to every
# file of the package.
if(NOT BRUSVENA_REPRODUCIBLE)
    return()
endif()

set(source_date_file ${PROJECT_SOURCE_DIR}/SOURCE_DATE_EPOCH)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(BRUSVENA_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
    set(source_date_origin "SOURCE_DATE_EPOCH in the environment")
elseif(EXISTS ${source_date_file})
    file(STRINGS ${source_date_file} BRUSVENA_SOURCE_DATE_EPOCH LIMIT_COUNT 1)
    set(source_date_origin "the release's file SOURCE_DATE_EPOCH")
    # A change of the file configures again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source_date_file})
else()
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE work_tree OUTPUT_STRIP_TRAILING_WHITESPACE
                        ERROR_QUIET RESULT_VARIABLE git_status)
        if(git_status EQUAL 0)
            file(REAL_PATH ${work_tree} work_tree)
            file(REAL_PATH ${PROJECT_SOURCE_DIR} project_folder)
        endif()
        if(git_status EQUAL 0 AND work_tree STREQUAL project_folder)
            execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                            OUTPUT_VARIABLE BRUSVENA_SOURCE_DATE_EPOCH
                            OUTPUT_STRIP_TRAILING_WHITESPACE
                            ERROR_QUIET RESULT_VARIABLE git_status)
            if(git_status EQUAL 0)
                set(source_date_origin "the last commit")
            else()
                unset(BRUSVENA_SOURCE_DATE_EPOCH)
            endif()
        endif()
    endif()
    if(NOT BRUSVENA_SOURCE_DATE_EPOCH)
        file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt BRUSVENA_SOURCE_DATE_EPOCH "%s" UTC)
        set(source_date_origin "the time of CMakeLists.txt")
    endif()
endif()
if(NOT BRUSVENA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH (${source_date_origin}) is not a number of seconds: "
                        "${BRUSVENA_SOURCE_DATE_EPOCH}")
endif()
message(STATUS "Source date: ${BRUSVENA_SOURCE_DATE_EPOCH} (${source_date_origin})")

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
