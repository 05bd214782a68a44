#include "shell/gtk/portable/downloads/download_name.hpp"

namespace shell {

namespace {

// An extension longer than this is no extension worth keeping whole: a name made only of one.
constexpr std::size_t longest_kept_extension = 32;

// The first `length` bytes of `text`, less the start of a UTF-8 character cut short at the end.
std::string_view utf8_prefix(std::string_view text, std::size_t length)
{
    if (length >= text.size())
        return text;
    // Bytes 10xxxxxx continue a character: step back to the byte that starts the one cut.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
}

} // namespace

std::string download_file_name(std::string_view suggested, unsigned attempt, std::size_t longest)
{
    // A path ends at its first NUL, as the file system reads it.
    if (auto nul = suggested.find('\0'); nul != std::string_view::npos)
        suggested = suggested.substr(0, nul);
    if (auto slash = suggested.find_last_of('/'); slash != std::string_view::npos)
        suggested.remove_prefix(slash + 1);
    std::string_view name = suggested.empty() || suggested == "." || suggested == ".." ? "download" : suggested;
    // The extension starts at the last dot, unless that dot begins the name (a hidden file's).
    auto dot = name.find_last_of('.');
    if (dot == 0 || dot == std::string_view::npos)
        dot = name.size();
    std::string_view stem = name.substr(0, dot);
    std::string_view extension = name.substr(dot);
    std::string number = attempt == 0 ? std::string() : " (" + std::to_string(attempt) + ")";

    if (stem.size() + number.size() + extension.size() > longest) {
        if (extension.size() > longest_kept_extension) {
            stem = name;
            extension = {};
        }
        std::size_t room = longest > number.size() + extension.size() ? longest - number.size() - extension.size() : 0;
        stem = utf8_prefix(stem, room);
    }
    return std::string(stem) + number + std::string(extension);
}

} // namespace shell
