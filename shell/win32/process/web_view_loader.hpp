// The WebView2 loader, WebView2Loader.dll beside the executable, and what it says about the runtime.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace shell::win32 {

class WebViewLoader {
public:
    // Loads the loader from the executable's folder; an empty loader when it is not there.
    static WebViewLoader load();

    WebViewLoader() = default;
    WebViewLoader(WebViewLoader&& other) noexcept;
    WebViewLoader& operator=(WebViewLoader&& other) noexcept;
    ~WebViewLoader();

    bool loaded() const { return module_ != nullptr; }

    // The version of the runtime this user can use: the installed one, or the one
    // WEBVIEW2_BROWSER_EXECUTABLE_FOLDER names. Nothing when there is none, or no loader.
    std::optional<std::string> available_runtime_version() const;

    // One of the loader's functions by name; nullptr when it has not got it, or there is no loader.
    FARPROC function(const char* name) const;

private:
    explicit WebViewLoader(HMODULE module) : module_(module) {}

    HMODULE module_ = nullptr;
};

} // namespace shell::win32
