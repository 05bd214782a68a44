#include "shell/win32/web_view.hpp"

#include "base/fatal.hpp"
#include "shell/win32/system_theme.hpp"
#include "shell/win32/text.hpp"

#include <utility>

namespace shell::win32 {

base::Result<void> WebView::create(WebViewCreation plan)
{
    plan_ = std::move(plan);
    return recovery_.make(*this, *plan_);
}

void WebView::browser_process_exited()
{
    switch (recovery_.exit_reported()) {
    case WebViewRecovery::ExitAnswer::start_recovery:
        // Once the runtime is out of its event.
        PostMessageW(host_, recover_web_view_message, 0, 0);
        break;
    case WebViewRecovery::ExitAnswer::end_the_wait:
        // The web view being made went with the process: its pending operation would never complete.
        if (!completion_)
            completion_ = base::make_error("the runtime's browser process exited");
        break;
    case WebViewRecovery::ExitAnswer::none: break;
    }
}

void WebView::recover()
{
    // The window stays as it is meanwhile. Should it be closed, or the application told to quit, while
    // the runtime is awaited, the creation ends there and the window's end goes on as usual.
    if (plan_ && host_ != nullptr)
        recovery_.recover(*this, *plan_);
}

void WebView::try_again()
{
    if (plan_ && host_ != nullptr)
        recovery_.try_again(*this, *plan_);
}

void WebView::close_web_view() { close(); }

Theme WebView::current_colour_scheme() const { return preferred_colour_scheme(window_theme_, system_app_theme()); }

void WebView::show_window_message()
{
    if (host_ == nullptr)
        return;
    const RecoveryMessage message = recovery_failed_message();
    window_message_.show(host_, to_utf16(message.text), to_utf16(message.button), try_again_command);
}

void WebView::hide_window_message() { window_message_.hide(); }

void WebView::report(std::string_view line) { base::write_error_line(line); }

} // namespace shell::win32
