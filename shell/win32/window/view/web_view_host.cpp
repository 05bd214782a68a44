#include "shell/win32/system/window_procedure.hpp"
#include "shell/win32/window/view/web_view.hpp"

#include "shell/app.hpp"
#include "shell/win32/system/system_error.hpp"
#include "shell/win32/system/system_theme.hpp"
#include "shell/win32/system/text.hpp"
#include "shell/win32/window/identity/band_layout.hpp"

#include <string>
#include <utility>

namespace shell::win32 {

base::Result<void> WebView::create_host_window()
{
    // A web view made again keeps the window it had.
    if (host_ != nullptr)
        return {};
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &WebView::host_procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    const std::wstring class_name = to_utf16(app_.context().package_info.name) + L"WebViewHost";
    window_class.lpszClassName = class_name.c_str();
    if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return system_error("the class of the web view's window could not be registered",
                            HRESULT_FROM_WIN32(GetLastError()));

    RECT client{};
    GetClientRect(parent_, &client);
    if (CreateWindowExW(0, class_name.c_str(), L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                        client.right, client.bottom, parent_, nullptr, GetModuleHandleW(nullptr), this) == nullptr)
        return system_error("the web view's window could not be created", HRESULT_FROM_WIN32(GetLastError()));
    return {};
}

// ---- the main window's messages ---------------------------------------------------------------------

void WebView::parent_resized()
{
    if (host_ == nullptr)
        return;
    if (IsIconic(parent_)) {
        // The host keeps its size, the web view its bounds; the runtime lets the hidden page rest.
        if (!std::exchange(minimized_, true) && controller_)
            controller_->put_IsVisible(FALSE);
        return;
    }
    RECT client{};
    GetClientRect(parent_, &client);
    MoveWindow(host_, 0, 0, client.right, client.bottom, TRUE);
    if (std::exchange(minimized_, false)) {
        // What changed meanwhile (the strip, say) is placed now.
        lay_out();
        if (controller_)
            controller_->put_IsVisible(web_view_shown(visible_asked_, false) ? TRUE : FALSE);
    }
}

void WebView::parent_moved()
{
    if (controller_)
        controller_->NotifyParentWindowPositionChanged();
}

void WebView::parent_focused()
{
    if (controller_)
        controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
    else if (window_message_.shown())
        window_message_.focus();
}

void WebView::system_colours_changed()
{
    // The strip takes the system's colours at once.
    if (host_ != nullptr)
        InvalidateRect(host_, nullptr, TRUE);
    // The window's own theme, when it has one, stays.
    if (web_view_)
        (void)set_colour_scheme(preferred_colour_scheme(window_theme_, system_app_theme()));
}

void WebView::end_session() { close(); }

void WebView::close()
{
    // What the handlers of the objects let go here would still deliver is dropped.
    alive_ = std::make_shared<int>();
    // A hang was the page's, which goes with the web view.
    unresponsive_.ended();
    page_notice_.hide();
    file_drops_.release();
    if (controller_)
        controller_->Close();
    settings_.reset();
    web_view_.reset();
    controller_.reset();
    environment_.reset();
}

// ---- the host window ------------------------------------------------------------------------------

void WebView::lay_out()
{
    if (host_ == nullptr)
        return;
    RECT client{};
    GetClientRect(host_, &client);
    // A minimized window's web view keeps the bounds it had; no empty ones are handed to the runtime.
    if (minimized_ || IsIconic(parent_) || !holds_a_page(box_of(client)))
        return;
    const RECT bounds = site_strip_.place(page_notice_.place(client));
    if (controller_)
        controller_->put_Bounds(bounds);
}

void WebView::back_to_dashboard()
{
    if (!plan_)
        return;
    if (unresponsive_.hanging()) {
        leave_hung_page();
        return;
    }
    (void)navigate(plan_->address);
    // The button had the focus; the page is to have the keys.
    (void)focus();
}

LRESULT CALLBACK WebView::host_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    return forward_to_owner<WebView, &WebView::host_, &WebView::on_host_message>(hwnd, message, wparam, lparam);
}

LRESULT WebView::on_host_message(UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_ERASEBKGND) {
        const bool notice = page_notice_.erase(host_, reinterpret_cast<HDC>(wparam));
        if (site_strip_.colour_message(host_, message, wparam, lparam) || notice)
            return 1;
    }
    if (auto answered = site_strip_.colour_message(host_, message, wparam, lparam))
        return *answered;
    if (auto answered = page_notice_.text_colours(message, wparam, lparam))
        return *answered;
    switch (message) {
    case WM_SIZE:
        lay_out();
        window_message_.place();
        return 0;
    case WM_PAINT:
        if (!window_message_.shown())
            break;
        window_message_.paint();
        return 0;
    case WM_COMMAND: {
        const auto control = reinterpret_cast<HWND>(lparam);
        // The button's press is handled once it is over.
        if (LOWORD(wparam) == try_again_command)
            PostMessageW(host_, recover_web_view_message, 1, 0);
        else if (HIWORD(wparam) == BN_CLICKED && page_notice_.button(control) == UnresponsivePageNotice::Button::wait)
            wait_for_page();
        else if (HIWORD(wparam) == BN_CLICKED && page_notice_.button(control) == UnresponsivePageNotice::Button::back)
            leave_hung_page();
        // The strip's button brings the dashboard back.
        else if (HIWORD(wparam) == BN_CLICKED && site_strip_.is_back_button(control))
            back_to_dashboard();
        return 0;
    }
    case recover_web_view_message:
        if (wparam == 1)
            try_again();
        else
            recover();
        return 0;
    case WM_CLOSE:
        // Posted when the page closed its window.
        DestroyWindow(host_);
        return 0;
    case WM_DESTROY:
        // The runtime's windows still exist; their drop targets are revoked before they go.
        close();
        window_message_.hide();
        // An operation still waited for ends here: the runtime need not call back for a window gone.
        if (!completion_)
            completion_ = window_closed();
        break;
    case WM_NCDESTROY: {
        HWND hwnd = std::exchange(host_, nullptr);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    default: break;
    }
    return DefWindowProcW(host_, message, wparam, lparam);
}

} // namespace shell::win32
