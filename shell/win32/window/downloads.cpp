// Downloads on Windows: they go on where the runtime proposes, under a plain path
// (shell/win32/portable/windows_path.hpp), without the runtime's download panel.
#include "shell/win32/window/web_view.hpp"

#include "shell/win32/portable/windows_path.hpp"

#include <string>

namespace shell::win32 {

HRESULT WebView::on_download_starting(ICoreWebView2DownloadStartingEventArgs* args)
{
    TaskMemText proposed;
    if (SUCCEEDED(args->get_ResultFilePath(proposed.put()))) {
        const std::wstring plain = plain_windows_path(proposed.view());
        args->put_ResultFilePath(plain.c_str());
    }
    // The download goes on where the runtime proposed, without the runtime's download panel.
    return args->put_Handled(TRUE);
}

} // namespace shell::win32
