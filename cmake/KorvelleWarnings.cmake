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
            $<$<BOOL:${KORVELLE_WERROR}>:-Werror>)
    endif()
endfunction()
