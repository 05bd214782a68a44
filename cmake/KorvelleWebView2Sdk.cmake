# The WebView2 SDK: the NuGet package that cmake/webview2-sdk/restore.csproj names, restored with the
# dotnet CLI into the build folder at configure time, never committed. korvelle_webview2_sdk() restores
# it where it is not there yet and makes it known:
# - the target korvelle_webview2_sdk: the SDK's headers as system headers, with the fix-up MinGW-w64
#   needs, and KORVELLE_WEBVIEW2_TARGET_VERSION, the runtime version the SDK was made for (a wide string
#   literal), which the environment options name as the oldest compatible one;
# - the global properties korvelle_webview2_loader (the x64 WebView2Loader.dll), korvelle_webview2_include
#   and korvelle_webview2_include_fixups, for what uses the SDK without linking the target.
function(korvelle_webview2_sdk)
    if(TARGET korvelle_webview2_sdk)
        return()
    endif()
    set(restore_project ${PROJECT_SOURCE_DIR}/cmake/webview2-sdk/restore.csproj)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${restore_project})
    file(READ ${restore_project} restore_text)
    if(NOT restore_text MATCHES "Include=\"Microsoft\\.Web\\.WebView2\" Version=\"([0-9.]+)\"")
        message(FATAL_ERROR "${restore_project} names no Microsoft.Web.WebView2 version")
    endif()
    set(sdk_version ${CMAKE_MATCH_1})
    set(sdk_folder ${CMAKE_BINARY_DIR}/webview2-sdk)
    set(sdk_package ${sdk_folder}/nuget/microsoft.web.webview2/${sdk_version})
    if(NOT EXISTS ${sdk_package}/build/native/include/WebView2.h)
        find_program(KORVELLE_DOTNET dotnet REQUIRED)
        message(STATUS "Restoring the WebView2 SDK ${sdk_version}")
        configure_file(${restore_project} ${sdk_folder}/restore/restore.csproj COPYONLY)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1
                    ${KORVELLE_DOTNET} restore ${sdk_folder}/restore/restore.csproj --packages ${sdk_folder}/nuget
            RESULT_VARIABLE restore_status
            OUTPUT_VARIABLE restore_output
            ERROR_VARIABLE restore_output)
        if(NOT restore_status EQUAL 0 OR NOT EXISTS ${sdk_package}/build/native/include/WebView2.h)
            message(FATAL_ERROR "dotnet restore of the WebView2 SDK failed:\n${restore_output}")
        endif()
    endif()
    set(sdk_include ${sdk_package}/build/native/include)

    # The SDK's WebView2.h includes "EventToken.h"; MinGW-w64 ships that header as eventtoken.h.
    set(sdk_fixups ${sdk_folder}/include-fixups)
    file(WRITE ${sdk_fixups}/EventToken.h.new "#include <eventtoken.h>\n")
    file(COPY_FILE ${sdk_fixups}/EventToken.h.new ${sdk_fixups}/EventToken.h ONLY_IF_DIFFERENT)

    # The SDK states the runtime version it was made for in WebView2EnvironmentOptions.h.
    file(STRINGS ${sdk_include}/WebView2EnvironmentOptions.h target_version_line
        REGEX "#define CORE_WEBVIEW_TARGET_PRODUCT_VERSION L\"[0-9.]+\"")
    if(NOT target_version_line MATCHES "L\"([0-9.]+)\"")
        message(FATAL_ERROR "The WebView2 SDK states no target runtime version")
    endif()
    set(target_version ${CMAKE_MATCH_1})

    add_library(korvelle_webview2_sdk INTERFACE)
    target_include_directories(korvelle_webview2_sdk SYSTEM INTERFACE ${sdk_include} ${sdk_fixups})
    target_compile_definitions(korvelle_webview2_sdk INTERFACE
        KORVELLE_WEBVIEW2_TARGET_VERSION=L"${target_version}")
    set_property(GLOBAL PROPERTY korvelle_webview2_loader ${sdk_package}/build/native/x64/WebView2Loader.dll)
    set_property(GLOBAL PROPERTY korvelle_webview2_include ${sdk_include})
    set_property(GLOBAL PROPERTY korvelle_webview2_include_fixups ${sdk_fixups})
endfunction()
