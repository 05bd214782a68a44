# Warnings for every target of the project; korvelle_warnings(target) applies them.
function(korvelle_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${KORVELLE_WERROR}>:/WX>)
    else()
        target_compile_options(${target} PRIVATE
            -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
            -Wimplicit-fallthrough -Wcast-align
            # Designated initialisers leave members at their defaults on purpose.
            -Wno-missing-field-initializers
            # GCC 12, once -O3 inlines std::string's own code, warns of overlapping copies there that
            # cannot happen (-Wrestrict), and -Werror then fails a Release build: that version goes
            # without this one warning, the others keep it.
            $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_GREATER_EQUAL:$<CXX_COMPILER_VERSION>,12>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>
            $<$<BOOL:${KORVELLE_WERROR}>:-Werror>)
    endif()
endfunction()
