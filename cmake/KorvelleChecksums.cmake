# Run by cpack after each of its generators (CPACK_POST_BUILD_SCRIPTS): keeps SHA256SUMS beside the
# packages, one "<sha256>  <file name>" line for each, in the form `sha256sum --check` reads. Each
# generator adds its packages to those already listed, and every listed file is hashed again as it is
# now. cpack runs this before it copies the generator's packages out of its staging folder, so those
# are hashed where CPACK_PACKAGE_FILES names them. The External generator's description of its
# staging (.json) is no package.
set(sums "${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS")
set(names "")
if(EXISTS "${sums}")
    file(STRINGS "${sums}" listed REGEX "^[0-9a-f]+  [^/]+$")
    foreach(line ${listed})
        string(REGEX REPLACE "^[0-9a-f]+  " "" name "${line}")
        if(EXISTS "${CPACK_PACKAGE_DIRECTORY}/${name}" AND NOT name MATCHES "\\.json$")
            list(APPEND names "${name}")
            file(SHA256 "${CPACK_PACKAGE_DIRECTORY}/${name}" digest_${name})
        endif()
    endforeach()
endif()
foreach(package ${CPACK_PACKAGE_FILES})
    get_filename_component(name "${package}" NAME)
    if(NOT name MATCHES "\\.json$")
        list(APPEND names "${name}")
        file(SHA256 "${package}" digest_${name})
    endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
set(lines "")
foreach(name ${names})
    string(APPEND lines "${digest_${name}}  ${name}\n")
endforeach()
file(WRITE "${sums}" "${lines}")
message(STATUS "Checksums: ${sums}")
