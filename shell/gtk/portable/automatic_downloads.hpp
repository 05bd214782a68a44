// Downloads a page starts by itself. Downloads stay silent, but a page may not fill the download
// folder unasked: after one download, the next one that comes without the user acting on the page in
// between needs the site's permission to download multiple files (asked once, then kept like the
// other answers).
#pragma once

#include "shell/desktop/site_permissions.hpp"

#include <cstdint>
#include <optional>

namespace shell {

enum class DownloadStart { go, ask, refuse };

class AutomaticDownloads {
public:
    // What becomes of a download starting now. `user_actions` counts the user's presses and keys on
    // the page so far; `kept` is the site's kept answer for downloading multiple files, if any.
    DownloadStart start(std::uint64_t user_actions, std::optional<PermissionAnswer> kept);

private:
    std::uint64_t user_actions_ = 0;
    bool started_ = false; // a download started since the user last acted on the page
};

} // namespace shell
