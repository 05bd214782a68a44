#include "shell/win32/window/view/web_view.hpp"

#include "base/url/url.hpp"
#include "shell/app.hpp"
#include "shell/win32/profile/downloads/downloads.hpp"
#include "shell/win32/system/text.hpp"

#include <string>

namespace shell::win32 {

HRESULT WebView::on_window_close_requested(IUnknown*)
{
    // A page that closes its window takes only the web view with it; the window stays until the
    // user closes it. The web view goes once the runtime is out of this event.
    if (host_ != nullptr)
        PostMessageW(host_, WM_CLOSE, 0, 0);
    return S_OK;
}

HRESULT WebView::on_source_changed(ICoreWebView2SourceChangedEventArgs*)
{
    if (host_ == nullptr || !plan_)
        return S_OK;
    base::Origin dashboard;
    if (auto address = base::parse_url(plan_->address))
        dashboard = address->origin_tuple();
    std::string address = source();
    if (address != "about:blank")
        showing_own_document_ = false;
    // A page that changes its address answers again, or another document took its place.
    if (unresponsive_.hanging()) {
        unresponsive_.ended();
        page_notice_.hide();
    }
    site_strip_.follow(host_, showing_own_document_ ? plan_->address : address, dashboard);
    lay_out();
    return S_OK;
}

HRESULT WebView::on_accelerator_key_pressed(ICoreWebView2AcceleratorKeyPressedEventArgs* args)
{
    COREWEBVIEW2_KEY_EVENT_KIND kind{};
    UINT key = 0;
    if (!site_strip_.shown() || !plan_ || FAILED(args->get_KeyEventKind(&kind)) || FAILED(args->get_VirtualKey(&key)))
        return S_OK;
    // With Alt held, keys come as system keys; Ctrl or Shift with it make another key.
    const bool alone = (GetKeyState(VK_CONTROL) & 0x8000) == 0 && (GetKeyState(VK_SHIFT) & 0x8000) == 0;
    if (kind != COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN || key != VK_HOME || !alone)
        return S_OK;
    args->put_Handled(TRUE);
    back_to_dashboard();
    return S_OK;
}

HRESULT WebView::on_navigation_starting(ICoreWebView2NavigationStartingEventArgs*)
{
    // Navigations proceed in the window, to any site.
    return S_OK;
}

HRESULT WebView::on_download_starting(ICoreWebView2DownloadStartingEventArgs* args)
{
    return save_where_proposed(args);
}

HRESULT WebView::on_new_window_requested(ICoreWebView2NewWindowRequestedEventArgs* args)
{
    // Handled without a window of its own: nothing opens and the page stays.
    return args->put_Handled(TRUE);
}

void WebView::run_script(const std::string& script)
{
    if (!web_view_)
        return;
    const std::wstring text = to_utf16(script);
    web_view_->ExecuteScript(text.c_str(),
                             make_handler<ICoreWebView2ExecuteScriptCompletedHandler>(
                                 IID_ICoreWebView2ExecuteScriptCompletedHandler, [](HRESULT, LPCWSTR) { return S_OK; })
                                 .get());
}

std::string WebView::source() const
{
    TaskMemText address;
    if (!web_view_ || FAILED(web_view_->get_Source(address.put())))
        return {};
    return address.utf8();
}

} // namespace shell::win32
