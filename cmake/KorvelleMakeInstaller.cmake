# Makes one Windows installer. Run as a script (cmake -P), by the windows build's `package` target and
# by the installer tests, which make setups of other versions or with a bootstrapper of their own:
#
#   cmake -DKIND=setup|msi -DVERSION=0.1.1 -DPROGRAM_DIR=<folder with Korvelle.exe, WebView2Loader.dll>
#         -DICON=<icon.ico> -DOUTPUT=<file> -DSOURCE_DIR=<the source tree>
#         [-DBOOTSTRAPPER_URL=<address>] [-DBOOTSTRAPPER_SIGNER=<name>]
#         [-DMAKENSIS=<makensis>] [-DWIXL=<wixl>] -P KorvelleMakeInstaller.cmake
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
    # makensis reads no environment of ours; NSIS_SOURCE_DATE_EPOCH-like settings are not needed:
    # the setup's bytes follow from its inputs.
    execute_process(
        COMMAND ${MAKENSIS} -V2 -NOCD -WX -INPUTCHARSET UTF8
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
    # wixl takes source files only by relative paths: it runs in a folder of its own that links to them.
    set(work "${OUTPUT}.wixl")
    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}")
    file(CREATE_LINK "${PROGRAM_DIR}" "${work}/program" SYMBOLIC)
    file(CREATE_LINK "${ICON}" "${work}/korvelle.ico" SYMBOLIC)
    execute_process(
        COMMAND ${WIXL} --arch x64 -o ${OUTPUT}
            -D "Version=${VERSION}"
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
else()
    message(FATAL_ERROR "KorvelleMakeInstaller: KIND is setup or msi, not '${KIND}'")
endif()
