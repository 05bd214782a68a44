# Authenticode signing of the Windows files the `package` target makes: Korvelle.exe (in the zip, the
# setup and the MSI alike), the setup, its uninstaller and the MSI. Signing is on when a certificate
# and key are named, as a PKCS#12 file or a PEM pair; the key's password, where it has one, comes from
# a file or from an environment variable read while building, never from a command line. The Windows
# loader DLL is Microsoft's, signed by Microsoft, and goes in as it is.
#
# Sets KORVELLE_SIGN_COMMAND: a program that signs the files it is given in place (packaging/windows/
# authenticode-sign with these settings), or empty when the build is unsigned.
set(KORVELLE_SIGNING_PKCS12 "" CACHE FILEPATH "Code-signing certificate and key for the Windows files (PKCS#12)")
set(KORVELLE_SIGNING_CERTIFICATE "" CACHE FILEPATH
    "Code-signing certificate for the Windows files (PEM), with KORVELLE_SIGNING_KEY, in place of a PKCS#12 file")
set(KORVELLE_SIGNING_KEY "" CACHE FILEPATH "The code-signing certificate's key (PEM)")
set(KORVELLE_SIGNING_PASSWORD_FILE "" CACHE FILEPATH "A file holding the signing key's password")
set(KORVELLE_SIGNING_PASSWORD_ENV "" CACHE STRING
    "The name of the environment variable that holds the signing key's password while building")
set(KORVELLE_SIGNING_TIMESTAMP_URL "" CACHE STRING
    "The RFC 3161 timestamp server that countersigns each signature; 'none' signs without a timestamp")

set(KORVELLE_SIGN_COMMAND "")
if(KORVELLE_SIGNING_PKCS12 STREQUAL "" AND KORVELLE_SIGNING_CERTIFICATE STREQUAL "" AND KORVELLE_SIGNING_KEY STREQUAL "")
    message(STATUS "No code-signing certificate (KORVELLE_SIGNING_PKCS12, or KORVELLE_SIGNING_CERTIFICATE and "
        "KORVELLE_SIGNING_KEY): the Windows files are built unsigned")
    return()
endif()

if(NOT KORVELLE_SIGNING_PKCS12 STREQUAL "")
    if(NOT KORVELLE_SIGNING_CERTIFICATE STREQUAL "" OR NOT KORVELLE_SIGNING_KEY STREQUAL "")
        message(FATAL_ERROR "Name the code-signing certificate either as KORVELLE_SIGNING_PKCS12 or as "
            "KORVELLE_SIGNING_CERTIFICATE and KORVELLE_SIGNING_KEY, not both")
    endif()
    set(key_files ${KORVELLE_SIGNING_PKCS12})
    set(key_options --pkcs12 ${KORVELLE_SIGNING_PKCS12})
elseif(KORVELLE_SIGNING_CERTIFICATE STREQUAL "" OR KORVELLE_SIGNING_KEY STREQUAL "")
    message(FATAL_ERROR "KORVELLE_SIGNING_CERTIFICATE and KORVELLE_SIGNING_KEY go together")
else()
    set(key_files ${KORVELLE_SIGNING_CERTIFICATE} ${KORVELLE_SIGNING_KEY})
    set(key_options --certificate ${KORVELLE_SIGNING_CERTIFICATE} --key ${KORVELLE_SIGNING_KEY})
endif()
list(JOIN key_files " and " certificate)
if(NOT KORVELLE_SIGNING_PASSWORD_FILE STREQUAL "")
    if(NOT KORVELLE_SIGNING_PASSWORD_ENV STREQUAL "")
        message(FATAL_ERROR "The signing key's password comes from KORVELLE_SIGNING_PASSWORD_FILE or "
            "KORVELLE_SIGNING_PASSWORD_ENV, not both")
    endif()
    list(APPEND key_files ${KORVELLE_SIGNING_PASSWORD_FILE})
    list(APPEND key_options --password-file ${KORVELLE_SIGNING_PASSWORD_FILE})
elseif(NOT KORVELLE_SIGNING_PASSWORD_ENV STREQUAL "")
    if(NOT KORVELLE_SIGNING_PASSWORD_ENV MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        message(FATAL_ERROR "KORVELLE_SIGNING_PASSWORD_ENV names an environment variable: "
            "'${KORVELLE_SIGNING_PASSWORD_ENV}' is none")
    endif()
    list(APPEND key_options --password-env ${KORVELLE_SIGNING_PASSWORD_ENV})
endif()
foreach(file ${key_files})
    if(NOT IS_ABSOLUTE "${file}" OR NOT EXISTS "${file}")
        message(FATAL_ERROR "The signing settings name ${file}, which is no absolute path to a file")
    endif()
endforeach()
if(KORVELLE_SIGNING_TIMESTAMP_URL STREQUAL "")
    message(FATAL_ERROR "KORVELLE_SIGNING_TIMESTAMP_URL names no timestamp server: without one, signatures "
        "stop being valid when the certificate expires. Set it to 'none' to sign without a timestamp")
elseif(KORVELLE_SIGNING_TIMESTAMP_URL STREQUAL "none")
    message(STATUS "The Windows files are signed without a timestamp: their signatures end with the certificate")
elseif(KORVELLE_SIGNING_TIMESTAMP_URL MATCHES "^https?://[^ \"']+$")
    list(APPEND key_options --timestamp ${KORVELLE_SIGNING_TIMESTAMP_URL})
    message(STATUS "The Windows files are signed and timestamped by ${KORVELLE_SIGNING_TIMESTAMP_URL}: "
        "the timestamps make each build's signed files differ")
else()
    message(FATAL_ERROR "KORVELLE_SIGNING_TIMESTAMP_URL is no http(s) address: ${KORVELLE_SIGNING_TIMESTAMP_URL}")
endif()
find_program(KORVELLE_OSSLSIGNCODE osslsigncode REQUIRED)

# The signing time is the last commit's date, which the wrapper finds when SOURCE_DATE_EPOCH is unset.
set(KORVELLE_SIGN_COMMAND ${PROJECT_BINARY_DIR}/packaging/authenticode-sign)
list(JOIN key_options "' '" quoted)
file(CONFIGURE OUTPUT ${KORVELLE_SIGN_COMMAND} @ONLY CONTENT "#!/bin/sh
# Made by cmake/KorvelleAuthenticode.cmake: signs the Windows files given, in place, with this build's settings.
[ -n \"\${SOURCE_DATE_EPOCH:-}\" ] || SOURCE_DATE_EPOCH=$(git -C '${PROJECT_SOURCE_DIR}' log -1 --format=%ct 2>/dev/null) || true
export SOURCE_DATE_EPOCH
exec '${PROJECT_SOURCE_DIR}/packaging/windows/authenticode-sign' '${quoted}' -- \"\$@\"
")
file(CHMOD ${KORVELLE_SIGN_COMMAND} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
message(STATUS "The Windows files are signed with ${certificate}")
