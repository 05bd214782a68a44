// Where the web view keeps its profile: the user's per-user data folder joined with the application
// identifier as one path component.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace shell {

// On Linux the data folder is $XDG_DATA_HOME when it is set to an absolute path, else
// $HOME/.local/share. Nothing when neither can be determined, or when the identifier is not a
// single plain path component; the engine's default applies then.
std::optional<std::filesystem::path> xdg_profile_folder(std::string_view identifier, const char* xdg_data_home,
                                                        const char* home);

// Joins a base folder (the Windows local application data folder, say) with the identifier as one
// path component; nothing when the base is empty or the identifier is not a single component.
std::optional<std::filesystem::path> join_profile_folder(const std::filesystem::path& base,
                                                         std::string_view identifier);

} // namespace shell
