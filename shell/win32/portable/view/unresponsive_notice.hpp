// When the notice of a page that stopped answering shows (WebView2 on Windows): the runtime reports the
// page's render process unresponsive every few seconds while it hangs, and says nothing when it answers
// again. The first report shows the notice; "Wait" hides it, and the reports that follow within a while
// are passed over; a new document, or the user leaving the page, ends the hang.
#pragma once

#include <chrono>
#include <optional>

namespace shell {

class UnresponsiveNotice {
public:
    using Clock = std::chrono::steady_clock;
    // How long the user's choice to wait holds.
    static constexpr std::chrono::seconds wait_holds{10};

    // The runtime reported the page unresponsive at `now`: whether the notice is to show now.
    bool reported(Clock::time_point now);
    // The notice's "Wait".
    void wait(Clock::time_point now);
    // The page hangs no more: a new document came, or the user left the page.
    void ended();

    bool shown() const { return shown_; }
    // Whether the page is taken to hang: reported, and no new document since.
    bool hanging() const { return hanging_; }

private:
    bool shown_ = false;
    bool hanging_ = false;
    std::optional<Clock::time_point> waited_at_;
};

} // namespace shell
