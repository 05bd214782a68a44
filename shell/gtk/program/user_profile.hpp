// Where the Linux client keeps its profile: worked out here alone, for the claim on it and for the web
// contexts that keep the pages' data in it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace shell::gtk {

// The user's data folder ($XDG_DATA_HOME, else ~/.local/share) joined with `identifier`; nothing where
// neither can be determined (desktop/profile_folder.hpp).
std::optional<std::filesystem::path> user_profile_folder(std::string_view identifier);

} // namespace shell::gtk
