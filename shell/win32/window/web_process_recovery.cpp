#include "shell/win32/window/web_view.hpp"

#include <utility>

namespace shell::win32 {

base::Result<void> WebView::create(WebViewCreation plan)
{
    plan_ = std::move(plan);
    return create_web_view(*this, *plan_);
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
