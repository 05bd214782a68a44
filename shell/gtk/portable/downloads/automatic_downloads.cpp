/*
 * Sorts a page's downloads into go, ask or refuse by comparing counts of user actions. A download
 * that follows an action spends its count in used_, so the next one under the same count goes on
 * to the kept answer, then to a dismissed question, and is asked about if neither decides.
 */
#include "shell/gtk/portable/downloads/automatic_downloads.hpp"

namespace shell {

DownloadStart AutomaticDownloads::start(std::uint64_t user_actions, std::uint64_t at_document,
                                        std::chrono::milliseconds since_last_action,
                                        std::optional<PermissionAnswer> kept)
{
    return follows_user_action(user_actions, at_document, since_last_action) ? DownloadStart::go
                                                                             : automatic(user_actions, kept);
}

bool AutomaticDownloads::follows_user_action(std::uint64_t user_actions, std::uint64_t at_document,
                                             std::chrono::milliseconds since_last_action)
{
    // One download for each press or key on the document, and only soon after it.
    if (user_actions == used_ || user_actions == at_document || since_last_action > user_action_lasts)
        return false;
    used_ = user_actions;
    return true;
}

DownloadStart AutomaticDownloads::automatic(std::uint64_t user_actions, std::optional<PermissionAnswer> kept) const
{
    if (kept)
        return *kept == PermissionAnswer::allow ? DownloadStart::go : DownloadStart::refuse;
    // An empty dismissed_at_ equals no count, not even 0, so before the first dismissal this goes
    // on to ask.
    if (dismissed_at_ == user_actions)
        return DownloadStart::refuse;
    return DownloadStart::ask;
}

void AutomaticDownloads::question_dismissed(std::uint64_t user_actions) { dismissed_at_ = user_actions; }

} // namespace shell
