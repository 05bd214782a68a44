# What `cmake --install` puts in place and what CPack packs. The Linux client (gtk backend) installs
# as a desktop application under the prefix and packs as a Debian package; the Windows client packs
# as a zip of Korvelle.exe and the WebView2 loader beside it, a per-user setup and an MSI. Other builds install nothing, and no
# build installs its tests. The files besides the programs live in packaging/; the Windows installers'
# are in packaging/windows (cmake/KorvelleWindowsInstallers.cmake).
set(packaging_sources ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_build ${PROJECT_BINARY_DIR}/packaging)

set(CPACK_PACKAGE_NAME korvelle)
set(CPACK_PACKAGE_VENDOR Korvelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Korvelle <desktop@korvelle.com>")
set(CPACK_SOURCE_GENERATOR "")
# The packages repeat byte for byte: their times are the last commit's date (KorvelleCPackProject.cmake),
# their members belong to root and are sorted, and their folders have one mode whatever the umask.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/KorvelleCPackProject.cmake)
set(CPACK_KORVELLE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Folders staged 0755 and Debian package members 0644, whatever the umask, and SHA256SUMS beside them.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/KorvelleStagedModes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/KorvelleDebMemberModes.cmake
    ${CMAKE_CURRENT_LIST_DIR}/KorvelleChecksums.cmake)
# The Windows zip's name, which the Linux build's tests/package also reads.
set(KORVELLE_WINDOWS_ZIP_NAME Korvelle-${PROJECT_VERSION}-windows-x64)

if(KORVELLE_SHELL_BACKEND STREQUAL "gtk")
    include(GNUInstallDirs)
    # The desktop entry, the icons and the program share one name, which is also what the window
    # reports as its application (GTK's program name): korvelle, class Korvelle.
    install(TARGETS korvelle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # Its window module, which it loads from there (shell/gtk/CMakeLists.txt); a library's mode.
    install(TARGETS korvelle_shell_backend_window LIBRARY DESTINATION ${KORVELLE_WINDOW_MODULE_INSTALL_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    # A stripped install (--strip, and CPack's) also drops the compiler's .comment and the bare .note
    # section, as Debian's own packaging does; the build id note stays.
    foreach(installed ${CMAKE_INSTALL_BINDIR}/korvelle ${KORVELLE_WINDOW_MODULE_INSTALL_DIR}/korvelle_shell_backend.so)
        install(CODE "
            if(CMAKE_INSTALL_DO_STRIP)
                execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${installed}\"
                    COMMAND_ERROR_IS_FATAL ANY)
            endif()")
    endforeach()
    install(FILES ${packaging_sources}/korvelle.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # Software centres list the application from its AppStream metainfo, named by the identifier and
    # pointing at the desktop entry above. Its screenshots are docs/images/*.png, published under
    # KORVELLE_SCREENSHOTS_URL.
    set(KORVELLE_SCREENSHOTS_URL "${KORVELLE_DASHBOARD_ADDRESS}/desktop/screenshots" CACHE STRING
        "https address of the folder where docs/images/*.png are published, for the AppStream screenshots")
    configure_file(${packaging_sources}/korvelle.metainfo.xml.in ${packaging_build}/${KORVELLE_IDENTIFIER}.metainfo.xml
        @ONLY)
    install(FILES ${packaging_build}/${KORVELLE_IDENTIFIER}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(size 16 24 32 48 64 128 256)
        install(FILES ${PROJECT_SOURCE_DIR}/icons/${size}x${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME korvelle.png)
    endforeach()

    # The manual page names the build's dashboard and profile folder. It and the changelog are
    # compressed with gzip -9n (no file name, no time stamp): the same sources give the same bytes.
    find_program(KORVELLE_GZIP gzip REQUIRED)
    configure_file(${packaging_sources}/korvelle.1.in ${packaging_build}/korvelle.1 @ONLY)
    add_custom_command(OUTPUT ${packaging_build}/korvelle.1.gz
        COMMAND ${KORVELLE_GZIP} -9nkf korvelle.1
        DEPENDS ${packaging_build}/korvelle.1
        WORKING_DIRECTORY ${packaging_build}
        VERBATIM)
    # A native package (its version has no Debian revision): the changelog is changelog.gz.
    add_custom_command(OUTPUT ${packaging_build}/changelog.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${packaging_sources}/changelog changelog
        COMMAND ${KORVELLE_GZIP} -9nf changelog
        DEPENDS ${packaging_sources}/changelog
        WORKING_DIRECTORY ${packaging_build}
        VERBATIM)
    add_custom_target(korvelle_packaging_files ALL
        DEPENDS ${packaging_build}/korvelle.1.gz ${packaging_build}/changelog.gz)
    install(FILES ${packaging_build}/korvelle.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${packaging_sources}/copyright ${packaging_build}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

    # The Debian package, where dpkg is there to build it: build folder/korvelle_<version>_<arch>.deb,
    # read by tests/package.
    find_program(KORVELLE_DPKG dpkg)
    if(NOT KORVELLE_DPKG)
        message(STATUS "No dpkg: the build makes no Debian package")
        return()
    endif()
    execute_process(COMMAND ${KORVELLE_DPKG} --print-architecture
        OUTPUT_VARIABLE KORVELLE_DEB_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(KORVELLE_DEB_FILE ${PROJECT_BINARY_DIR}/korvelle_${PROJECT_VERSION}_${KORVELLE_DEB_ARCHITECTURE}.deb)
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_STRIP_FILES ON)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${KORVELLE_DEB_ARCHITECTURE})
    get_filename_component(CPACK_DEBIAN_FILE_NAME ${KORVELLE_DEB_FILE} NAME)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # Where the desktop's proxy is set to configure itself (a PAC file), the web engine asks GLib, whose
    # proxy resolver hands the file to libproxy, which runs it only with a PAC runner: the one Debian has
    # is in this package. Needed on such networks alone, so recommended, which apt installs by default.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libproxy1-plugin-webkit")
    set(CPACK_DEBIAN_PACKAGE_SECTION web)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client for the Korvelle dashboard")
    string(CONCAT CPACK_PACKAGE_DESCRIPTION
        "Korvelle shows the Korvelle dashboard, ${KORVELLE_DASHBOARD_ADDRESS},\n"
        "in a window of its own. It keeps its browser profile between runs, so a\n"
        "login survives a restart.\n"
        "\n"
        "The program has no options, settings file or pages of its own, and the\n"
        "dashboard cannot run commands on the computer.")

    # The apt repository: the `apt-repository` target makes the package and publishes it into
    # KORVELLE_APT_REPOSITORY_DIR with scripts/publish-apt-repository, signed with the OpenPGP key named.
    set(KORVELLE_APT_SIGNING_KEY "" CACHE STRING "The OpenPGP key (fingerprint) that signs the apt repository")
    set(KORVELLE_APT_GNUPG_HOME "" CACHE PATH "The GnuPG home holding that key (empty: GNUPGHOME, else ~/.gnupg)")
    set(KORVELLE_APT_PASSPHRASE_FILE "" CACHE FILEPATH "A file holding the key's passphrase, where it has one")
    set(KORVELLE_APT_REPOSITORY_URL "" CACHE STRING
        "The https address the apt repository is served from, which its .sources file names")
    set(KORVELLE_APT_REPOSITORY_DIR ${PROJECT_BINARY_DIR}/apt-repository CACHE PATH
        "The apt repository folder to publish into (earlier versions in it stay)")
    if(KORVELLE_APT_SIGNING_KEY STREQUAL "" OR KORVELLE_APT_REPOSITORY_URL STREQUAL "")
        add_custom_target(apt-repository
            COMMAND ${CMAKE_COMMAND} -E echo
                "Set KORVELLE_APT_SIGNING_KEY and KORVELLE_APT_REPOSITORY_URL to publish an apt repository"
            COMMAND ${CMAKE_COMMAND} -E false
            VERBATIM)
    else()
        set(publish_options --key ${KORVELLE_APT_SIGNING_KEY} --url ${KORVELLE_APT_REPOSITORY_URL})
        if(NOT KORVELLE_APT_GNUPG_HOME STREQUAL "")
            list(APPEND publish_options --gnupg-home ${KORVELLE_APT_GNUPG_HOME})
        endif()
        if(NOT KORVELLE_APT_PASSPHRASE_FILE STREQUAL "")
            list(APPEND publish_options --passphrase-file ${KORVELLE_APT_PASSPHRASE_FILE})
        endif()
        set(translations "")
        if(TARGET korvelle_translations)
            set(translations korvelle_translations)
        endif()
        add_custom_target(apt-repository
            COMMAND ${CMAKE_CPACK_COMMAND} --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake
            COMMAND ${PROJECT_SOURCE_DIR}/scripts/publish-apt-repository ${publish_options}
                ${KORVELLE_APT_REPOSITORY_DIR} ${KORVELLE_DEB_FILE}
            DEPENDS korvelle korvelle_packaging_files ${translations}
            WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
            COMMENT "Publishing ${KORVELLE_DEB_FILE} into ${KORVELLE_APT_REPOSITORY_DIR}"
            VERBATIM)
    endif()
elseif(WIN32)
    # The files as they are packed, in build folder/program: Korvelle.exe, signed where the build names
    # a certificate (KorvelleAuthenticode.cmake), and Microsoft's loader. The installer tests read them.
    include(KorvelleAuthenticode)
    get_property(loader GLOBAL PROPERTY korvelle_webview2_loader)
    set(KORVELLE_PROGRAM_DIR ${PROJECT_BINARY_DIR}/program)
    set(sign_program "")
    if(KORVELLE_SIGN_COMMAND)
        set(sign_program COMMAND ${KORVELLE_SIGN_COMMAND} ${KORVELLE_PROGRAM_DIR}/Korvelle.exe)
    endif()
    add_custom_command(OUTPUT ${KORVELLE_PROGRAM_DIR}/Korvelle.exe ${KORVELLE_PROGRAM_DIR}/WebView2Loader.dll
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:korvelle> ${loader} ${KORVELLE_PROGRAM_DIR}
        ${sign_program}
        DEPENDS korvelle ${loader} ${KORVELLE_SIGN_COMMAND}
        COMMENT "Korvelle.exe as it is packed"
        VERBATIM)
    add_custom_target(korvelle_program_files ALL
        DEPENDS ${KORVELLE_PROGRAM_DIR}/Korvelle.exe ${KORVELLE_PROGRAM_DIR}/WebView2Loader.dll)
    install(PROGRAMS ${KORVELLE_PROGRAM_DIR}/Korvelle.exe DESTINATION .)
    install(FILES ${KORVELLE_PROGRAM_DIR}/WebView2Loader.dll DESTINATION .)

    # One folder, Korvelle-<version>-windows-x64, holding both; the programs go in unchanged.
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME ${KORVELLE_WINDOWS_ZIP_NAME})
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
    # And the setup and the MSI.
    include(KorvelleWindowsInstallers)
else()
    return()
endif()

include(CPack)
