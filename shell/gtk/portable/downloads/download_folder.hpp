// The folder downloads are saved in.
#pragma once

#include <filesystem>
#include <optional>

namespace shell {

// The user's download folder as the desktop names it (`configured`, from the user's folder settings),
// or, where none is named, "Downloads" in the home folder, as other desktop programs do. A download
// folder set to the home folder itself means none, in those settings. Nothing when there is neither a
// configured folder nor an absolute home folder.
std::optional<std::filesystem::path> download_folder(const char* configured, const char* home);

} // namespace shell
