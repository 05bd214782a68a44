# Fuzzing build: every object is instrumented for libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer; fuzz targets link the libFuzzer driver.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KORVELLE_FUZZ needs clang")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g -O1)
add_link_options(-fsanitize=address,undefined)

set(KORVELLE_FUZZ_SECONDS 60 CACHE STRING "How long scripts/test runs each fuzz target")

# korvelle_fuzz_target(name source... LIBS lib...) builds a fuzzer and registers a bounded CTest run
# over its committed regression corpus.
function(korvelle_fuzz_target name)
    cmake_parse_arguments(FUZZ "" "" "SOURCES;LIBS;CORPUS" ${ARGN})
    add_executable(${name} ${FUZZ_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${FUZZ_LIBS})
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
    file(MAKE_DIRECTORY ${work})
    add_test(NAME ${name}
             COMMAND ${name} -max_total_time=${KORVELLE_FUZZ_SECONDS} -print_final_stats=1
                     -timeout=10 -rss_limit_mb=2048 ${work} ${FUZZ_CORPUS})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()
