/*
 * Passes XDG_DATA_HOME (null when unset) and GLib's home folder to the shared path rule.
 */
#include "shell/gtk/program/user_profile.hpp"

#include "shell/desktop/profile_folder.hpp"

#include <glib.h>

namespace shell::gtk {

std::optional<std::filesystem::path> user_profile_folder(std::string_view identifier)
{
    return xdg_profile_folder(identifier, g_getenv("XDG_DATA_HOME"), g_get_home_dir());
}

} // namespace shell::gtk
