# The Windows installers, which the windows build's `package` target makes beside the zip:
#   Korvelle-<version>-setup.exe  a per-user setup (NSIS, x86-64) that also fetches the WebView2 runtime
#   Korvelle-<version>-x64.msi    a per-machine MSI (wixl)
# CPack's External generator hands the installed files, staged, to KorvelleWindowsInstallersCPack.cmake,
# which makes both with KorvelleMakeInstaller.cmake; the installer tests make variants of them the same way.

set(KORVELLE_WEBVIEW2_BOOTSTRAPPER_URL "https://go.microsoft.com/fwlink/p/?LinkId=2124703" CACHE STRING
    "Where the setup downloads the WebView2 runtime's bootstrapper from, when the runtime is missing (https)")
set(KORVELLE_WEBVIEW2_BOOTSTRAPPER_SIGNER "Microsoft Corporation" CACHE STRING
    "The name the downloaded bootstrapper's Authenticode signer must carry for the setup to run it")

find_program(KORVELLE_MAKENSIS makensis)
find_program(KORVELLE_WIXL wixl)
if(NOT KORVELLE_MAKENSIS OR NOT KORVELLE_WIXL)
    message(STATUS "No makensis or wixl: the package target makes only the zip")
    return()
endif()

list(APPEND CPACK_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/KorvelleWindowsInstallersCPack.cmake)
# Read by that script, inside cpack.
set(CPACK_KORVELLE_SIGN_COMMAND ${KORVELLE_SIGN_COMMAND})
set(CPACK_KORVELLE_MAKER ${CMAKE_CURRENT_LIST_DIR}/KorvelleMakeInstaller.cmake)
set(CPACK_KORVELLE_ICON ${PROJECT_SOURCE_DIR}/icons/icon.ico)
set(CPACK_KORVELLE_MAKENSIS ${KORVELLE_MAKENSIS})
set(CPACK_KORVELLE_WIXL ${KORVELLE_WIXL})
set(CPACK_KORVELLE_BOOTSTRAPPER_URL ${KORVELLE_WEBVIEW2_BOOTSTRAPPER_URL})
set(CPACK_KORVELLE_BOOTSTRAPPER_SIGNER ${KORVELLE_WEBVIEW2_BOOTSTRAPPER_SIGNER})
