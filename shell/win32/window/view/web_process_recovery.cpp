#include "shell/win32/window/view/web_view.hpp"

#include "base/fatal.hpp"
#include "base/url/url.hpp"
#include "shell/desktop/unresponsive_page.hpp"
#include "shell/win32/system/system_theme.hpp"
#include "shell/win32/system/text.hpp"

#include <utility>

namespace shell::win32 {

HRESULT WebView::on_process_failed(ICoreWebView2ProcessFailedEventArgs* args)
{
    COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
    if (FAILED(args->get_ProcessFailedKind(&kind)))
        return S_OK;
    // A page's own process failing leaves the runtime's page in place, which offers to reload. The
    // browser process takes the whole web view along and nothing would show again: the web view is
    // made anew once the runtime is out of this event.
    if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED && host_ != nullptr)
        browser_process_exited();
    // Raised every few seconds while the page hangs; the runtime itself shows nothing of it.
    else if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE && host_ != nullptr)
        page_unresponsive();
    return S_OK;
}

void WebView::page_unresponsive()
{
    if (!unresponsive_.reported(UnresponsiveNotice::Clock::now()))
        return;
    const std::string address = showing_own_document_ && plan_ ? plan_->address : source();
    base::Origin dashboard;
    if (auto parsed = base::parse_url(plan_ ? plan_->address : std::string()))
        dashboard = parsed->origin_tuple();
    page_notice_.show(host_, unresponsive_page_texts(address, dashboard));
    lay_out();
}

void WebView::wait_for_page()
{
    unresponsive_.wait(UnresponsiveNotice::Clock::now());
    page_notice_.hide();
    lay_out();
    (void)focus();
}

void WebView::leave_hung_page()
{
    unresponsive_.ended();
    page_notice_.hide();
    // Once out of the button's press: the hung page goes with its web view, and a new one shows the
    // dashboard, as the window's own message's button does.
    if (host_ != nullptr)
        PostMessageW(host_, recover_web_view_message, 1, 0);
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
    if (!plan_ || host_ == nullptr)
        return;
    recovery_.try_again(*this, *plan_);
    // The user's press made it: the page is to have the keys, whatever the window was opened with.
    if (controller_ && host_ != nullptr)
        (void)focus();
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
