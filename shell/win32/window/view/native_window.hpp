// One top-level window: created from WindowSettings in physical pixels for the primary display,
// kept at least (and at most) its inner size limits, given its small icon, filled by its web view,
// and reporting to its owner when it is destroyed.
#pragma once

#include "base/result.hpp"
#include "shell/records/window_settings.hpp"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace shell::win32 {

class WebView;

class NativeWindow {
public:
    // Told once the native window is gone; the call may delete the window object.
    using Destroyed = std::function<void(const NativeWindow*)>;

    // Registers the window class every window of the process uses; once, before the first window.
    static base::Result<void> register_class(const std::wstring& class_name);

    // Creates the window, of the registered class, and shows it as the settings say. The icon is the
    // settings' icon (the shell fills in the default window icon).
    static base::Result<std::unique_ptr<NativeWindow>> create(const WindowSettings& settings,
                                                              const std::wstring& class_name, Destroyed destroyed);

    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;
    ~NativeWindow();

    HWND handle() const { return hwnd_; }

    // Gives the window its web view, which it keeps, passes its size, position, focus and the
    // system's colour changes on to, and lets go of with itself.
    WebView& attach_web_view(std::unique_ptr<WebView> web_view);

private:
    NativeWindow(Destroyed destroyed, const WindowSettings& settings);

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam);
    void limit_size(MINMAXINFO& limits) const;

    Destroyed destroyed_;
    HWND hwnd_ = nullptr;
    HICON small_icon_ = nullptr;
    std::optional<LogicalSize> min_inner_size_;
    std::optional<LogicalSize> max_inner_size_;
    std::unique_ptr<WebView> web_view_;
};

} // namespace shell::win32
