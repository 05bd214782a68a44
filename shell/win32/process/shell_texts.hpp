// The shell's own texts in the user's display language, from the catalogues the program carries in its
// constant data (carried_catalogues.hpp).
#pragma once

#include <string_view>

namespace shell::win32 {

// Hands the shell's texts (ui_text.hpp) the catalogue that best fits `ui_locale_name`, the Windows
// locale name of the user's display language. Without one, or should it be damaged, they stay English.
// Called once, before any text is asked for.
void translate_shell_texts(std::string_view ui_locale_name);

} // namespace shell::win32
