# qemu-user's program for one processor, as found on this machine: Debian 12 and 13 name the
# statically linked ones of qemu-user-static qemu-CPU-static, and qemu 11 has qemu-user alone,
# with the plain names qemu-CPU. Sets VAR to the path, or to the plain name when neither is
# installed (CTest then says which program it could not run).
function(brusvena_find_qemu var name)
    find_program(BRUSVENA_QEMU_${name} NAMES ${name} ${name}-static)
    if(BRUSVENA_QEMU_${name})
        set(${var} ${BRUSVENA_QEMU_${name}} PARENT_SCOPE)
    else()
        set(${var} ${name} PARENT_SCOPE)
    endif()
endfunction()
