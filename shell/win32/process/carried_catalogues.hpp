// The compiled catalogues of the shell's own texts, carried in the program's constant data (the build
// writes their bytes into a source of its own: cmake/KorvelleEmbedCatalogues.cmake).
#pragma once

#include <optional>
#include <string_view>

namespace shell::win32 {

// The bytes of the catalogue for `language` ("fr", "pt_BR"), if the program carries one.
std::optional<std::string_view> carried_catalogue(std::string_view language);

} // namespace shell::win32
