// The Windows backend: native windows from WindowSettings, each filled by a WebView2 web view, with
// COM and OLE, DPI awareness and the WebView2 runtime check done once when the shell starts.
#pragma once

#include "shell/backend.hpp"
#include "shell/win32/process/web_view_loader.hpp"

#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shell::win32 {

class NativeWindow;

// What the web-view runtime's environment is created with.
struct WebViewEnvironment {
    std::optional<std::filesystem::path> profile_folder;
    std::optional<std::string> language;
};

// Products use the defaults; the window-test build sets all four.
struct BackendOptions {
    // Take the runtime as present without asking the loader.
    bool assume_runtime = false;
    // Fill each window with a web view; without one a window opens bare, where no runtime could serve it.
    bool web_view = true;
    // Told, once the shell has started, what the runtime's environment will be given.
    std::function<void(const WebViewEnvironment&)> environment_ready;
    // Told about each native window once it is shown.
    std::function<void(HWND)> window_created;
};

class Win32Backend final : public Backend {
public:
    explicit Win32Backend(BackendOptions options = {});
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;
    ~Win32Backend() override;

    base::Result<void> start(const ApplicationContext& context) override;
    int run_loop(std::function<void()> ready) override;
    base::Result<void> create_window(const WindowSettings& settings, const App& app) override;

    // Called by a window once its native window is gone; the last one ends the loop.
    void window_destroyed(const NativeWindow* window);

private:
    BackendOptions options_;
    bool in_apartment_ = false;
    WebViewLoader loader_;
    // The class of the native windows, named after the product.
    std::wstring window_class_;
    bool runtime_present_ = false;
    WebViewEnvironment environment_;
    std::vector<std::unique_ptr<NativeWindow>> windows_;
    // Destroyed windows, kept until no handler of theirs runs any more.
    std::vector<std::unique_ptr<NativeWindow>> retired_;
};

} // namespace shell::win32
