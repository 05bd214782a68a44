#include "shell/win32/portable/view/web_process_recovery.hpp"

#include "shell/desktop/shell_page.hpp"
#include "shell/desktop/ui_text.hpp"

#include <string>

namespace shell {

WebViewRecovery::ExitAnswer WebViewRecovery::exit_reported()
{
    if (under_way_) {
        exited_again_ = true;
        return ExitAnswer::end_the_wait;
    }
    // The runtime may report one exit more than once before the recovery starts.
    if (start_posted_)
        return ExitAnswer::none;
    start_posted_ = true;
    return ExitAnswer::start_recovery;
}

base::Result<void> WebViewRecovery::make(WebViewRecoveryRuntime& runtime, const WebViewCreation& plan)
{
    under_way_ = true;
    exited_again_ = false;
    auto made = create_web_view(runtime, plan);
    under_way_ = false;
    return made;
}

void WebViewRecovery::recover(WebViewRecoveryRuntime& runtime, const WebViewCreation& plan)
{
    start_posted_ = false;
    if (!under_way_)
        run(runtime, plan, true);
}

void WebViewRecovery::try_again(WebViewRecoveryRuntime& runtime, const WebViewCreation& plan)
{
    if (!under_way_)
        run(runtime, plan, false);
}

void WebViewRecovery::run(WebViewRecoveryRuntime& runtime, const WebViewCreation& plan, bool after_exit)
{
    under_way_ = true;
    base::Result<void> made;
    WebViewCreation again = plan;
    for (;;) {
        exited_again_ = false;
        runtime.hide_window_message();
        // Whatever the exited browser process left goes first.
        runtime.close_web_view();
        again = plan;
        // The system's colours may have changed since the window opened.
        again.colour_scheme = runtime.current_colour_scheme();
        if (after_exit && rule_.process_ended() == RecoveryAction::show_stopped_page)
            again.document = stopped_page_html(plan.address);
        made = create_web_view(runtime, again);
        // The newest exit wins: what was being made is gone with it.
        if (!exited_again_)
            break;
        after_exit = true;
    }
    under_way_ = false;
    // The window's end, or the application's, goes on as usual.
    if (made || !runtime.window_open() || runtime.quitting())
        return;
    fall_back(runtime, plan, made.error());
}

void WebViewRecovery::fall_back(WebViewRecoveryRuntime& runtime, const WebViewCreation& plan, const base::Error& error)
{
    runtime.report(std::string(web_view_not_made_again) + ": " + error.text);
    if (runtime.has_web_view()) {
        // The page's own Reload link makes no new web view; it loads the page in this one.
        if (auto shown = runtime.show_document(stopped_page_html(plan.address)); shown) {
            if (auto visible = runtime.set_visible(true); visible)
                return;
        }
    }
    runtime.close_web_view();
    runtime.show_window_message();
}

RecoveryMessage recovery_failed_message()
{
    // TRANSLATORS: Shown in the Windows client's window when the component that shows the dashboard
    // stopped and could not be started again; a "Try again" button follows.
    return {ui_text("The dashboard stopped and could not be started again."), ui_text("Try again")};
}

} // namespace shell
