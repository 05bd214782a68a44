/*
 * Starts out with no runtime object or host window, only the settings it was given; create()
 * stores the plan and has the recovery make the web view from it. The destructor closes the
 * runtime's objects before their host window.
 */
#include "shell/win32/window/view/web_view.hpp"

#include <utility>

namespace shell::win32 {

WebView::WebView(const WebViewLoader& loader, HWND parent, const App& app, const WindowSettings& settings)
    : loader_(loader), app_(app), parent_(parent), label_(settings.label), window_theme_(settings.theme)
{
}

WebView::~WebView()
{
    close();
    if (host_ != nullptr) {
        SetWindowLongPtrW(host_, GWLP_USERDATA, 0);
        DestroyWindow(std::exchange(host_, nullptr));
    }
}

base::Result<void> WebView::create(WebViewCreation plan)
{
    plan_ = std::move(plan);
    return recovery_.make(*this, *plan_);
}

base::Result<void> WebView::window_closed() { return base::make_error("the window was closed"); }

} // namespace shell::win32
