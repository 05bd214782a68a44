# Read by cpack before each of its generators (CPACK_PROJECT_CONFIG_FILE). Every time stamp the
# packages carry is the last commit's date, as SOURCE_DATE_EPOCH: cpack writes it into the archives'
# members, and the Windows installers' maker and signer read it. A SOURCE_DATE_EPOCH already set wins.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    find_program(KORVELLE_GIT git)
    if(KORVELLE_GIT)
        execute_process(COMMAND ${KORVELLE_GIT} -C ${CPACK_KORVELLE_SOURCE_DIR} log -1 --format=%ct
            OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
    endif()
    if(KORVELLE_GIT AND status EQUAL 0 AND epoch MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} ${epoch})
    else()
        message(WARNING "No commit to date the packages by (no git, or not a git checkout), and no "
            "SOURCE_DATE_EPOCH: the packages carry the time they are made")
    endif()
endif()
# The zip's member times are local times (DOS): cpack writes them in UTC, whatever the machine's zone.
set(ENV{TZ} UTC)
