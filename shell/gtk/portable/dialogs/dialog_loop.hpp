// Script dialogs (alert, confirm, prompt) of a page, from its own document or any frame in it. A page
// may bring one back the moment the last is closed, for ever, and push the user towards OK: from the
// second dialog that comes soon after the one before, the dialog offers to stop the page's dialogs.
// Once stopped, until the page is loaded again, each answers at once as if cancelled (alert returns,
// confirm answers false, prompt answers null).
#pragma once

#include <chrono>
#include <optional>

namespace shell {

enum class DialogShow { plain, offering_stop, answer_at_once };

class DialogLoop {
public:
    // A dialog that opens this soon after the last one closed counts as the page's loop.
    static constexpr std::chrono::milliseconds soon{3000};

    // How a dialog opening at `now` (any steady clock) is shown.
    DialogShow opening(std::chrono::milliseconds now) const;
    // The dialog was closed at `now`; `stop` when the user chose to stop the page's dialogs.
    void closed(std::chrono::milliseconds now, bool stop);
    // The page was loaded again: its dialogs show again (the next one soon after still offers to stop).
    void page_loaded() { stopped_ = false; }

private:
    std::optional<std::chrono::milliseconds> last_closed_;
    bool stopped_ = false;
};

} // namespace shell
