// What the shell does when the process behind a web view's page ends unasked (a crash, an out-of-memory
// kill): WebKitGTK's web process, which leaves the last frame showing, a page that looks alive and
// answers nothing; WebView2's browser process, which takes the whole web view along. The first time,
// the shell loads the page again; when it ends again within a minute of the last time, loading again
// would only repeat it, so the shell shows a plain page of its own that says the page stopped and
// offers to load it again.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

enum class RecoveryAction { load_again, show_stopped_page };

class WebProcessRecovery {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration repeat_window = std::chrono::minutes(1);

    explicit WebProcessRecovery(std::function<Clock::time_point()> now = Clock::now) : now_(std::move(now)) {}

    // Called each time the web process has ended unasked.
    RecoveryAction process_ended();

private:
    std::function<Clock::time_point()> now_;
    std::optional<Clock::time_point> last_end_;
};

} // namespace shell
