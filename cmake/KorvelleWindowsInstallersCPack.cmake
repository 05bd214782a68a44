# Run by cpack's External generator (see KorvelleWindowsInstallers.cmake) with the installed files staged
# in CPACK_TEMPORARY_DIRECTORY: makes the setup and the MSI from them; cpack copies both into the build
# folder.
file(GLOB_RECURSE staged_exe "${CPACK_TEMPORARY_DIRECTORY}/*/Korvelle.exe" "${CPACK_TEMPORARY_DIRECTORY}/Korvelle.exe")
list(LENGTH staged_exe found)
if(NOT found EQUAL 1)
    message(FATAL_ERROR "Expected one staged Korvelle.exe in ${CPACK_TEMPORARY_DIRECTORY}, found: ${staged_exe}")
endif()
get_filename_component(program_dir "${staged_exe}" DIRECTORY)

set(setup "${CPACK_TEMPORARY_DIRECTORY}/Korvelle-${CPACK_PACKAGE_VERSION}-setup.exe")
set(msi "${CPACK_TEMPORARY_DIRECTORY}/Korvelle-${CPACK_PACKAGE_VERSION}-x64.msi")
foreach(kind setup msi)
    execute_process(
        COMMAND ${CMAKE_COMMAND}
            -DKIND=${kind}
            -DVERSION=${CPACK_PACKAGE_VERSION}
            -DPROGRAM_DIR=${program_dir}
            -DICON=${CPACK_KORVELLE_ICON}
            -DOUTPUT=${${kind}}
            -DSOURCE_DIR=${CPACK_KORVELLE_SOURCE_DIR}
            -DBOOTSTRAPPER_URL=${CPACK_KORVELLE_BOOTSTRAPPER_URL}
            -DBOOTSTRAPPER_SIGNER=${CPACK_KORVELLE_BOOTSTRAPPER_SIGNER}
            -DMAKENSIS=${CPACK_KORVELLE_MAKENSIS}
            -DWIXL=${CPACK_KORVELLE_WIXL}
            -DSIGN_COMMAND=${CPACK_KORVELLE_SIGN_COMMAND}
            -P ${CPACK_KORVELLE_MAKER}
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set(CPACK_EXTERNAL_BUILT_PACKAGES "${setup}" "${msi}")
