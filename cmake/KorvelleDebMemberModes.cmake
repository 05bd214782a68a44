# Run by cpack after each of its generators (CPACK_POST_BUILD_SCRIPTS), before the checksums: a Debian
# package's three members are written into its ar archive with the modes cpack's own files had, which
# follow the packager's umask, so the same sources gave other bytes under another umask. dpkg reads no
# member mode; each member's header says 100644, as dpkg-deb writes it. The mode is 8 ASCII characters
# at offset 40 of each 60-byte header; a member's data is padded to an even length.
find_program(KORVELLE_DD dd REQUIRED)
foreach(package ${CPACK_PACKAGE_FILES})
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE "${package}" size)
    file(READ "${package}" magic LIMIT 8)
    if(NOT magic STREQUAL "!<arch>\n")
        message(FATAL_ERROR "${package} is not an ar archive")
    endif()
    set(offset 8)
    while(offset LESS size)
        file(READ "${package}" header OFFSET ${offset} LIMIT 60)
        string(SUBSTRING "${header}" 48 10 member_size)
        string(STRIP "${member_size}" member_size)
        string(SUBSTRING "${header}" 58 2 end)
        if(NOT member_size MATCHES "^[0-9]+$" OR NOT end STREQUAL "`\n")
            message(FATAL_ERROR "${package}: no ar member header at offset ${offset}")
        endif()
        math(EXPR mode_offset "${offset} + 40")
        execute_process(COMMAND sh -c "printf '100644  ' | \"$0\" of=\"$1\" bs=1 seek=\"$2\" conv=notrunc status=none"
            "${KORVELLE_DD}" "${package}" ${mode_offset}
            COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
endforeach()
