#include "shell/gtk/portable/download_name.hpp"

namespace shell {

std::string download_file_name(std::string_view suggested, unsigned attempt)
{
    // A path ends at its first NUL, as the file system reads it.
    if (auto nul = suggested.find('\0'); nul != std::string_view::npos)
        suggested = suggested.substr(0, nul);
    if (auto slash = suggested.find_last_of('/'); slash != std::string_view::npos)
        suggested.remove_prefix(slash + 1);
    std::string name = suggested.empty() || suggested == "." || suggested == ".." ? "download" : std::string(suggested);
    if (attempt == 0)
        return name;
    // The extension starts at the last dot, unless that dot begins the name (a hidden file's).
    auto dot = name.find_last_of('.');
    if (dot == 0 || dot == std::string::npos)
        dot = name.size();
    return name.substr(0, dot) + " (" + std::to_string(attempt) + ")" + name.substr(dot);
}

} // namespace shell
