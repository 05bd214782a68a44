# korvelle_free_port(VARIABLE DOC) gives the cache variable VARIABLE a TCP port that nothing on 127.0.0.1
# uses when the build folder is first configured, drawn by tools/client_harness/free_port.py. The port
# stays in the cache, so the programs built with it keep meeting their server; a port given with
# -DVARIABLE=<port> is kept as it is. Each build folder thus has its own, and two checkouts' servers
# can run at once.
function(korvelle_free_port variable doc)
    if(DEFINED CACHE{${variable}})
        return()
    endif()
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/client_harness/free_port.py
                    OUTPUT_VARIABLE port ERROR_VARIABLE error RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "No free port for ${variable}: ${error}; name one with -D${variable}=<port>")
    endif()
    set(${variable} ${port} CACHE STRING "${doc}")
    message(STATUS "${variable}: ${port}, a free port picked for this build folder")
endfunction()
