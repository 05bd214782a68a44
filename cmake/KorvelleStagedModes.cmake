# Run by cpack once the files are installed into its staging folder and before it packs them
# (CPACK_PRE_BUILD_SCRIPTS). install() gives each file its mode, but the folders that cpack and
# install() make on the way take the packager's umask: under umask 077 the package made
# /usr/lib/<triplet>/korvelle 0700, and dpkg creates a new folder with the mode the package gives it,
# so only root could have started Korvelle. Every staged folder is made 0755; links are left alone.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" ${staged})
    if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
        file(CHMOD "${path}" PERMISSIONS
            OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endforeach()
