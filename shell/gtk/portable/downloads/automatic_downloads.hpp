// Downloads a page starts. One that follows the user's press or key on the page goes silently; any
// other (the page's own, on a timer or on load, from a frame or a worker) needs the site's permission to
// download files by itself, asked once and then kept like the other answers. A question the user
// closes unanswered holds until the user next acts on the page: a burst of downloads brings one
// question, not one after each Escape.
#pragma once

#include "shell/gtk/portable/permissions/site_permissions.hpp"

#include <chrono>
#include <cstdint>
#include <optional>

namespace shell {

enum class DownloadStart { go, ask, refuse };

class AutomaticDownloads {
public:
    // How long a press or a key lets a download follow it, as a browser's transient user activation.
    static constexpr std::chrono::milliseconds user_action_lasts{5000};

    // What becomes of a download starting now. `user_actions` counts the user's presses and keys on
    // the page so far, the last of them `since_last_action` ago; `at_document` is how many there were
    // when the document the view shows was committed (the click on a link that led there starts none of
    // its downloads); `kept` is the site's kept answer, if any. The same as follows_user_action(), then
    // automatic() for a download that does not.
    DownloadStart start(std::uint64_t user_actions, std::uint64_t at_document,
                        std::chrono::milliseconds since_last_action, std::optional<PermissionAnswer> kept);

    // Whether a download the page starts now follows the user's last action, which it then uses up:
    // asked as the download starts, in the order the page started them, even when the engine brings
    // them to be saved in another order.
    bool follows_user_action(std::uint64_t user_actions, std::uint64_t at_document,
                             std::chrono::milliseconds since_last_action);

    // What becomes of a download that did not follow the user's action, once it is to be saved.
    DownloadStart automatic(std::uint64_t user_actions, std::optional<PermissionAnswer> kept) const;

    // The question was closed unanswered (Escape): the downloads that need it are refused unasked
    // until the user acts on the page again.
    void question_dismissed(std::uint64_t user_actions);

private:
    std::uint64_t used_ = 0;                    // the user action that let a download through
    std::optional<std::uint64_t> dismissed_at_; // the user actions there were when a question was closed
};

} // namespace shell
