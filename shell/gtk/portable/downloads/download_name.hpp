// The file name a download is saved under in the download folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace shell {

// The longest name a download may have on Linux file systems (255 bytes) less what the engine adds
// to it for the file it writes into until the download is complete (".wkdownload").
inline constexpr std::size_t longest_download_name = 255 - 11;

// The name the engine suggests, as one plain file name, numbered when an earlier attempt's name was
// taken: attempt 0 is the name itself, attempt n the name with " (n)" before its extension
// ("report.csv", "report (1).csv", "report (2).csv"; ".profile (1)", "notes (1)"). Of a suggestion
// with folders only the last part counts; one that leaves no name ("", ".", "..", "a/") becomes
// "download". A name longer than `longest` bytes is shortened before its extension (and its number),
// never inside a UTF-8 character, so it stays valid UTF-8 where the suggestion was; an extension too
// long to keep is shortened with the rest.
std::string download_file_name(std::string_view suggested, unsigned attempt,
                               std::size_t longest = longest_download_name);

} // namespace shell
