/*
 * Lets one download through for each new action count and leaves the rest to the site's kept
 * answer.
 */
#include "shell/gtk/portable/automatic_downloads.hpp"

namespace shell {

DownloadStart AutomaticDownloads::start(std::uint64_t user_actions, std::optional<PermissionAnswer> kept)
{
    if (user_actions != user_actions_) {
        user_actions_ = user_actions;
        started_ = false;
    }
    if (!started_) {
        // Goes even against a kept refusal.
        started_ = true;
        return DownloadStart::go;
    }
    if (!kept)
        return DownloadStart::ask;
    return *kept == PermissionAnswer::allow ? DownloadStart::go : DownloadStart::refuse;
}

} // namespace shell
