#include "shell/win32/window/web_view.hpp"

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
        PostMessageW(host_, recover_web_view_message, 0, 0);
    return S_OK;
}

void WebView::recover()
{
    // One recovery at a time: the runtime may report the exit more than once.
    if (recovering_ || !plan_ || host_ == nullptr)
        return;
    recovering_ = true;
    // Whatever the exited browser process left: its controller is closed, its environment let go.
    close();
    WebViewCreation again = *plan_;
    if (recovery_.process_ended() == RecoveryAction::show_stopped_page)
        again.document = stopped_page_html(plan_->address);
    // The window stays as it is meanwhile. Should it be closed, or the application told to quit, while
    // the runtime is awaited, the creation ends there and the window's end goes on as usual; a runtime
    // that fails leaves the window empty, as a web view the page closed does.
    std::weak_ptr<int> alive = alive_;
    (void)create_web_view(*this, again);
    if (!alive.expired())
        recovering_ = false;
}

} // namespace shell::win32
