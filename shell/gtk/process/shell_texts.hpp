// The shell's own texts in the user's language, as the environment chooses it (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG).
#pragma once

#include <string>

namespace shell::gtk {

// Binds the shell's texts to the catalogues of `domain` found for this program (beside it in a build
// tree, else in its prefix's locale folder). After gtk_init, which sets the process's locale.
void translate_shell_texts(const std::string& domain);

} // namespace shell::gtk
