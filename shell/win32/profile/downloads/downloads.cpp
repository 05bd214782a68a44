#include "shell/win32/profile/downloads/downloads.hpp"

#include "shell/win32/portable/downloads/windows_path.hpp"
#include "shell/win32/system/com.hpp"

#include <string>

namespace shell::win32 {

HRESULT save_where_proposed(ICoreWebView2DownloadStartingEventArgs* args)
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
