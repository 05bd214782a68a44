# Makes one Windows installer. Run as a script (cmake -P), by the windows build's `package` target and
# by the installer tests, which make setups of other versions or with a bootstrapper of their own:
#
#   cmake -DKIND=setup|msi -DVERSION=0.1.1 -DPROGRAM_DIR=<folder with Korvelle.exe, WebView2Loader.dll>
#         -DICON=<icon.ico> -DOUTPUT=<file> -DSOURCE_DIR=<the source tree>
#         [-DBOOTSTRAPPER_URL=<address>] [-DBOOTSTRAPPER_SIGNER=<name>]
#         [-DMAKENSIS=<makensis>] [-DWIXL=<wixl>] [-DSIGN_COMMAND=<program>] -P KorvelleMakeInstaller.cmake
#
# SIGN_COMMAND, where given, signs a file in place (cmake/KorvelleAuthenticode.cmake makes one): it
# signs the setup, the uninstaller inside it, and the MSI.
#
# The same inputs give the same bytes: the setup keeps no file times, and the MSI's product and package
# codes follow from the version and the files, and its time stamps from SOURCE_DATE_EPOCH (wixl and
# msibuild run under faketime then, as they take their times from the clock). wixl draws a random
# package code whatever the source says; msibuild writes ours over it.
#
# The setup downloads the WebView2 runtime's bootstrapper and runs it: code from the network. Its
# address must be https, and the download is run only when its Authenticode signer carries
# BOOTSTRAPPER_SIGNER. A plain http address, or no signer check, is accepted only for a bootstrapper
# served on the loopback address (127.0.0.1), which only a test does.
cmake_minimum_required(VERSION 3.25)

foreach(required KIND VERSION PROGRAM_DIR ICON OUTPUT SOURCE_DIR)
    if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
        message(FATAL_ERROR "KorvelleMakeInstaller: ${required} is not set")
    endif()
endforeach()
if(NOT VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "KorvelleMakeInstaller: the version '${VERSION}' is not major.minor.patch")
endif()
foreach(file Korvelle.exe WebView2Loader.dll)
    if(NOT EXISTS "${PROGRAM_DIR}/${file}")
        message(FATAL_ERROR "KorvelleMakeInstaller: no ${file} in ${PROGRAM_DIR}")
    endif()
endforeach()
get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${output_dir}")
set(windows ${SOURCE_DIR}/packaging/windows)

if(KIND STREQUAL "setup")
    if(NOT BOOTSTRAPPER_URL MATCHES "^(https|http)://([^/:]+)(:[0-9]+)?/[^\"\$ ]*$")
        message(FATAL_ERROR "KorvelleMakeInstaller: '${BOOTSTRAPPER_URL}' is no http(s) address")
    endif()
    set(scheme ${CMAKE_MATCH_1})
    set(loopback OFF)
    if(CMAKE_MATCH_2 STREQUAL "127.0.0.1")
        set(loopback ON)
    endif()
    if(scheme STREQUAL "http" AND NOT loopback)
        message(FATAL_ERROR "KorvelleMakeInstaller: the bootstrapper's address must be https: ${BOOTSTRAPPER_URL}")
    endif()
    if("${BOOTSTRAPPER_SIGNER}" STREQUAL "" AND NOT loopback)
        message(FATAL_ERROR "KorvelleMakeInstaller: a bootstrapper from ${BOOTSTRAPPER_URL} needs a signer to check")
    endif()
    if(NOT MAKENSIS)
        find_program(MAKENSIS makensis REQUIRED)
    endif()
    # makensis stores no time of its own, and the script keeps no file times: the setup's bytes follow
    # from its inputs.
    set(sign_defines "")
    if(SIGN_COMMAND)
        set(sign_defines "-DSIGN_COMMAND=${SIGN_COMMAND}")
    endif()
    execute_process(
        COMMAND ${MAKENSIS} -V2 -NOCD -WX -INPUTCHARSET UTF8
            ${sign_defines}
            "-DVERSION=${VERSION}"
            "-DPROGRAM_DIR=${PROGRAM_DIR}"
            "-DICON=${ICON}"
            "-DOUTFILE=${OUTPUT}"
            "-DBOOTSTRAPPER_URL=${BOOTSTRAPPER_URL}"
            "-DBOOTSTRAPPER_SIGNER=${BOOTSTRAPPER_SIGNER}"
            ${windows}/korvelle-setup.nsi
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "makensis failed (${status}):\n${out}")
    endif()
elseif(KIND STREQUAL "msi")
    if(NOT WIXL)
        find_program(WIXL wixl REQUIRED)
    endif()
    # The product code changes with every build that changes the version or the files (each is a new
    # product to Windows Installer, which the upgrade code ties together); the package code names this
    # very MSI. Both are name-based UUIDs of what goes in.
    set(contents "${VERSION}")
    foreach(file "${PROGRAM_DIR}/Korvelle.exe" "${PROGRAM_DIR}/WebView2Loader.dll" "${ICON}" "${windows}/korvelle.wxs")
        file(SHA256 "${file}" digest)
        string(APPEND contents " ${digest}")
    endforeach()
    set(namespace 5B0E6D42-8C1F-4C8E-9A53-2F7D4E61B0C9)  # the upgrade code
    string(UUID product_code NAMESPACE ${namespace} NAME "product ${contents}" TYPE SHA1 UPPER)
    string(UUID package_code NAMESPACE ${namespace} NAME "package ${contents}" TYPE SHA1 UPPER)
    set(clock "")
    find_program(MSIBUILD msibuild REQUIRED)
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
        # The clock stands still at that time (UTC) while wixl and msibuild run.
        find_program(FAKETIME faketime REQUIRED)
        string(TIMESTAMP frozen "%Y-%m-%d %H:%M:%S" UTC)  # SOURCE_DATE_EPOCH, as it is set
        set(clock ${CMAKE_COMMAND} -E env TZ=UTC ${FAKETIME} -f "${frozen}")
    endif()
    # wixl takes source files only by relative paths: it runs in a folder of its own that holds them.
    set(work "${OUTPUT}.wixl")
    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}")
    # Copies, whose times the cabinet keeps: those of SOURCE_DATE_EPOCH, where it is set.
    file(COPY "${PROGRAM_DIR}/Korvelle.exe" "${PROGRAM_DIR}/WebView2Loader.dll" DESTINATION "${work}/program")
    file(COPY_FILE "${ICON}" "${work}/korvelle.ico")
    if(clock)
        find_program(TOUCH touch REQUIRED)
        execute_process(COMMAND ${TOUCH} -d "@$ENV{SOURCE_DATE_EPOCH}"
            "${work}/program/Korvelle.exe" "${work}/program/WebView2Loader.dll" "${work}/korvelle.ico"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
    execute_process(
        COMMAND ${clock} ${WIXL} --arch x64 -o ${OUTPUT}
            -D "Version=${VERSION}"
            -D "ProductCode=${product_code}"
            -D "ProgramDir=program"
            -D "Icon=korvelle.ico"
            ${windows}/korvelle.wxs
        WORKING_DIRECTORY "${work}"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    file(REMOVE_RECURSE "${work}")
    # wixl reports what it cannot build as warnings and messages, and builds on: any of them fails here.
    if(NOT status EQUAL 0 OR out MATCHES "WARNING|Message|unimplemented")
        message(FATAL_ERROR "wixl failed (${status}):\n${out}")
    endif()
    execute_process(
        COMMAND ${clock} ${MSIBUILD} ${OUTPUT} -s "Korvelle ${VERSION}" Korvelle "x64;1033" "{${package_code}}"
        COMMAND_ERROR_IS_FATAL ANY)
    if(SIGN_COMMAND)
        execute_process(COMMAND ${SIGN_COMMAND} ${OUTPUT} COMMAND_ERROR_IS_FATAL ANY)
    endif()
else()
    message(FATAL_ERROR "KorvelleMakeInstaller: KIND is setup or msi, not '${KIND}'")
endif()
