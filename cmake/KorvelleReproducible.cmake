# The same commit builds to the same bytes in any folder, at any time, by any user.
# - Paths: the compiler writes the source and build folders as "." and "build" wherever it records a
#   path (debug information, __FILE__, assertions). The build folder usually sits inside the source
#   folder; GCC and clang try the mapping given last first, so the build folder's comes second.
# - Time: Windows programs carry no link time stamp (MinGW's linker writes one by default). The
#   packages take theirs from SOURCE_DATE_EPOCH, the last commit's date (KorvellePackaging.cmake).
if(MSVC)
    return()
endif()
add_compile_options(
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=./
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=build/
    -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
if(WIN32)
    add_link_options(-Wl,--no-insert-timestamp)
endif()
