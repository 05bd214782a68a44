// Downloads on Windows: they go on where the runtime proposes, under a plain path
// (shell/win32/portable/downloads/windows_path.hpp), without the runtime's download panel. Each web view
// hands its downloads here as they start.
#pragma once

#include <windows.h>

#include <WebView2.h>

namespace shell::win32 {

HRESULT save_where_proposed(ICoreWebView2DownloadStartingEventArgs* args);

} // namespace shell::win32
