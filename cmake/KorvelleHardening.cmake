# The hardening a Debian user expects of what their package manager installs, on every Linux build:
# stack protection, fortified C library calls where the compiler optimises (glibc checks them only
# then), and relocations resolved at start and then made read-only, so a stray write cannot redirect
# a library call. The programs are position-independent already (the compiler's default here).
if(WIN32 OR MSVC OR KORVELLE_FUZZ)
    return()
endif()
add_compile_options(-fstack-protector-strong -fstack-clash-protection
    # A compiler that fortifies by itself may pick another level: this one is Debian's.
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
    # Indirect branches land only where the program means them to, on processors that check it.
    add_compile_options(-fcf-protection)
endif()
add_link_options(-Wl,-z,relro -Wl,-z,now)
