/*
 * Finds the catalogue folder from the running program's own path and binds the text domain to it;
 * when that path cannot be read, nothing is bound.
 */
#include "shell/gtk/process/shell_texts.hpp"

#include "shell/desktop/ui_text.hpp"

#include <glib.h>

namespace shell::gtk {

void translate_shell_texts(const std::string& domain)
{
    gchar* program = g_file_read_link("/proc/self/exe", nullptr);
    if (!program)
        return;
    std::string folder = catalogue_folder(
        program, [](const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR) != FALSE; });
    g_free(program);
    bind_ui_texts(domain, folder);
}

} // namespace shell::gtk
