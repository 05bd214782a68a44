/*
 * Builds the profile path from a base folder and an identifier, which must pass as a single path
 * component before it is joined. Both ways of choosing the base end in join_profile_folder, so the
 * check covers each.
 */
#include "shell/desktop/profile_folder.hpp"

#include <string>

namespace shell {

namespace {

bool is_single_component(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The explicit length 3 keeps the NUL in the searched set; without it the view would end
    // before it.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

} // namespace

std::optional<std::filesystem::path> join_profile_folder(const std::filesystem::path& base, std::string_view identifier)
{
    if (base.empty() || !is_single_component(identifier))
        return std::nullopt;
    return base / std::filesystem::path(std::string(identifier));
}

std::optional<std::filesystem::path> xdg_profile_folder(std::string_view identifier, const char* xdg_data_home,
                                                        const char* home)
{
    // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory rules say.
    if (xdg_data_home && xdg_data_home[0] == '/')
        return join_profile_folder(xdg_data_home, identifier);
    if (home && home[0] == '/')
        return join_profile_folder(std::filesystem::path(home) / ".local" / "share", identifier);
    return std::nullopt;
}

} // namespace shell
