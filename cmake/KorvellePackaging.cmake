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
# The Windows zip's name, which the Linux build's tests/package also reads.
set(KORVELLE_WINDOWS_ZIP_NAME Korvelle-${PROJECT_VERSION}-windows-x64)

if(KORVELLE_SHELL_BACKEND STREQUAL "gtk")
    include(GNUInstallDirs)
    # The desktop entry, the icons and the program share one name, which is also what the window
    # reports as its application (GTK's program name): korvelle, class Korvelle.
    install(TARGETS korvelle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # A stripped install (--strip, and CPack's) also drops the compiler's .comment and the bare .note
    # section, as Debian's own packaging does; the build id note stays.
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/korvelle\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()")
    install(FILES ${packaging_sources}/korvelle.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # Software centres list the application from its AppStream metainfo, named by the identifier and
    # pointing at the desktop entry above.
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
elseif(WIN32)
    install(TARGETS korvelle RUNTIME DESTINATION .)
    get_property(loader GLOBAL PROPERTY korvelle_webview2_loader)
    install(FILES ${loader} DESTINATION .)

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
