/*
 * Picks the configured folder if it is absolute and not home itself, else Downloads under an
 * absolute home, else nothing.
 */
#include "shell/gtk/portable/downloads/download_folder.hpp"

namespace shell {

namespace {

bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b)
{
    // Appending "" ends both paths in a separator, so /home/user and /home/user/ compare equal;
    // only the text is compared, symbolic links are not resolved.
    return a.lexically_normal() / "" == b.lexically_normal() / "";
}

} // namespace

std::optional<std::filesystem::path> download_folder(const char* configured, const char* home)
{
    const bool has_home = home && home[0] == '/';
    if (configured && configured[0] == '/' && !(has_home && same_folder(configured, home)))
        return std::filesystem::path(configured);
    if (!has_home)
        return std::nullopt;
    return std::filesystem::path(home) / "Downloads";
}

} // namespace shell
