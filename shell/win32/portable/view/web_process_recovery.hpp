// Making a window's web view again once the runtime's browser process exited and took it along (WebView2
// on Windows). Every exit is answered: one reported while the web view is being made again restarts
// the making, and the minute rule of shell/desktop/web_process_recovery.hpp decides whether the new web
// view opens the page or the shell's page that says it stopped. A making that fails never leaves the
// window empty: the shell's stopped page where a web view exists to show it, else the window's own
// message with a button that tries again; and a line on standard error either way.
#pragma once

#include "shell/desktop/web_process_recovery.hpp"
#include "shell/win32/portable/view/web_view_creation.hpp"

#include <string>
#include <string_view>
#include <utility>

namespace shell {

// What a recovery needs of the platform besides the creation steps.
class WebViewRecoveryRuntime : public WebViewRuntime {
public:
    // Lets go of what is left of the web view: its controller is closed and its environment let go.
    virtual void close_web_view() = 0;
    // Whether the window that hosts the web view is still there.
    virtual bool window_open() const = 0;
    // Whether the thread was told to quit while a step waited.
    virtual bool quitting() const = 0;
    // Whether a web view exists that can show a page.
    virtual bool has_web_view() const = 0;
    // The colour scheme pages are to prefer now, from the system's colours as they are now.
    virtual Theme current_colour_scheme() const = 0;
    // The window's own message, drawn without a web view, with a button that tries again; and its end.
    virtual void show_window_message() = 0;
    virtual void hide_window_message() = 0;
    // One line on standard error.
    virtual void report(std::string_view line) = 0;
};

class WebViewRecovery {
public:
    explicit WebViewRecovery(WebProcessRecovery rule = WebProcessRecovery()) : rule_(std::move(rule)) {}

    // What the caller does about an exit the runtime reported.
    enum class ExitAnswer {
        // Start a recovery, once out of the runtime's event.
        start_recovery,
        // End the step the recovery under way waits for, as failed: the recovery then starts over.
        end_the_wait,
        // Nothing: a start is already on its way.
        none,
    };
    ExitAnswer exit_reported();
    // Makes the web view the first time. An exit while it is made fails the making, as the runtime's
    // failing to start does.
    base::Result<void> make(WebViewRecoveryRuntime& runtime, const WebViewCreation& plan);
    // Makes the web view again with `plan` until no exit interrupts the making, then falls back as
    // above should it fail. A window closed or a quit meanwhile ends it without a word.
    void recover(WebViewRecoveryRuntime& runtime, const WebViewCreation& plan);
    // The window's button: makes the web view again with `plan`, which counts as no exit.
    void try_again(WebViewRecoveryRuntime& runtime, const WebViewCreation& plan);
    bool under_way() const { return under_way_; }

private:
    void run(WebViewRecoveryRuntime& runtime, const WebViewCreation& plan, bool after_exit);
    void fall_back(WebViewRecoveryRuntime& runtime, const WebViewCreation& plan, const base::Error& error);

    WebProcessRecovery rule_;
    bool under_way_ = false;
    bool start_posted_ = false;
    bool exited_again_ = false;
};

// The texts of the window's own message, in the language of the shell's texts (ui_text.hpp).
struct RecoveryMessage {
    std::string text;
    std::string button;
};
RecoveryMessage recovery_failed_message();

// The line written when the web view could not be made again.
inline constexpr std::string_view web_view_not_made_again = "the web view could not be made again";

} // namespace shell
