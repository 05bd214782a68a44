#include "shell/win32/window/view/native_window.hpp"
#include "shell/win32/system/window_procedure.hpp"

#include "shell/desktop/placement.hpp"
#include "shell/win32/portable/view/icon_pixels.hpp"
#include "shell/win32/system/system_error.hpp"
#include "shell/win32/system/system_function.hpp"
#include "shell/win32/system/system_theme.hpp"
#include "shell/win32/system/text.hpp"
#include "shell/win32/window/view/web_view.hpp"

#include <shellscalingapi.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace shell::win32 {

namespace {

constexpr std::uint32_t default_dpi = 96;

std::optional<std::uint32_t> monitor_dpi(HMONITOR monitor)
{
    // Windows 8.1 and later.
    static const auto get_dpi = system_function<decltype(&GetDpiForMonitor)>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0;
    UINT y = 0;
    if (get_dpi == nullptr || FAILED(get_dpi(monitor, MDT_EFFECTIVE_DPI, &x, &y)) || x == 0)
        return std::nullopt;
    return x;
}

std::optional<std::uint32_t> window_dpi(HWND hwnd)
{
    // Windows 10 version 1607 and later.
    static const auto get_dpi = loaded_function<decltype(&GetDpiForWindow)>(L"user32.dll", "GetDpiForWindow");
    if (get_dpi != nullptr) {
        if (const UINT dpi = get_dpi(hwnd); dpi != 0)
            return dpi;
    }
    return monitor_dpi(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
}

// What the frame and title bar of a window with these styles add around its client area at `dpi`.
FrameExtents frame_extents(DWORD style, DWORD ex_style, std::uint32_t dpi)
{
    // Windows 10 version 1607 and later; the older function measures at the system DPI.
    static const auto adjust =
        loaded_function<decltype(&AdjustWindowRectExForDpi)>(L"user32.dll", "AdjustWindowRectExForDpi");
    RECT rect{0, 0, 0, 0};
    const BOOL done = adjust != nullptr ? adjust(&rect, style, FALSE, ex_style, dpi)
                                        : AdjustWindowRectEx(&rect, style, FALSE, ex_style);
    if (!done)
        return {};
    return {-rect.left, -rect.top, rect.right, rect.bottom};
}

PhysicalSize outer_size(PhysicalSize client, FrameExtents frame)
{
    return {client.width + frame.left + frame.right, client.height + frame.top + frame.bottom};
}

PhysicalRect work_area(HMONITOR monitor)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        const RECT& work = info.rcWork;
        return {work.left, work.top, work.right - work.left, work.bottom - work.top};
    }
    // The primary display's bounds.
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// Without decorations a window has no frame to drag, so it cannot be resized by hand either.
DWORD window_style(const WindowSettings& settings)
{
    DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_SYSMENU;
    style |= settings.decorations ? WS_OVERLAPPED | WS_CAPTION : WS_POPUP;
    if (settings.minimizable)
        style |= WS_MINIMIZEBOX;
    if (settings.resizable) {
        if (settings.decorations)
            style |= WS_THICKFRAME;
        if (settings.maximizable)
            style |= WS_MAXIMIZEBOX;
    }
    return style;
}

// A 32-bit icon with alpha from RGBA pixels; nullptr when the image is unusable.
HICON create_icon(const RgbaImage& image)
{
    if (image.width == 0 || image.height == 0 || image.width > 1024 || image.height > 1024 ||
        image.pixels.size() != std::size_t{image.width} * image.height * 4)
        return nullptr;
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (colour == nullptr)
        return nullptr;
    const std::vector<std::uint8_t> bgra = rgba_to_bgra(image);
    std::memcpy(bits, bgra.data(), bgra.size());

    // The alpha channel decides; the mask is all zeros, as for any icon with alpha. Its rows are
    // padded to 16 bits.
    const std::vector<std::uint8_t> mask_bits(static_cast<std::size_t>((width + 15) / 16 * 2) * image.height, 0);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, mask_bits.data());

    HICON icon = nullptr;
    if (mask != nullptr) {
        ICONINFO parts{};
        parts.fIcon = TRUE;
        parts.hbmMask = mask;
        parts.hbmColor = colour;
        icon = CreateIconIndirect(&parts);
        DeleteObject(mask);
    }
    DeleteObject(colour);
    return icon;
}

} // namespace

base::Result<void> NativeWindow::register_class(const std::wstring& class_name)
{
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = &NativeWindow::procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    window_class.lpszClassName = class_name.c_str();
    // No class icons: each window gets its small icon and no large one.
    window_class.hIcon = nullptr;
    window_class.hIconSm = nullptr;
    if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return base::make_error("could not register the window class: " +
                                describe_error(static_cast<long>(GetLastError())));
    return {};
}

NativeWindow::NativeWindow(Destroyed destroyed, const WindowSettings& settings)
    : destroyed_(std::move(destroyed)), min_inner_size_(settings.min_inner_size),
      max_inner_size_(settings.max_inner_size)
{
}

NativeWindow::~NativeWindow()
{
    if (hwnd_ != nullptr) {
        // The owner goes first: the window must not report to it any more.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (small_icon_ != nullptr)
        DestroyIcon(small_icon_);
}

WebView& NativeWindow::attach_web_view(std::unique_ptr<WebView> web_view)
{
    web_view_ = std::move(web_view);
    return *web_view_;
}

base::Result<std::unique_ptr<NativeWindow>> NativeWindow::create(const WindowSettings& settings,
                                                                 const std::wstring& class_name, Destroyed destroyed)
{
    std::unique_ptr<NativeWindow> window(new NativeWindow(std::move(destroyed), settings));

    const DWORD style = window_style(settings);
    const DWORD ex_style = 0;

    // Sized for the primary display, where a window first appears; one that lands on another
    // display is resized when the system tells it that display's DPI.
    HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    const std::optional<std::uint32_t> dpi = monitor_dpi(primary);
    const double scale = scale_for_dpi(dpi);
    const FrameExtents frame = frame_extents(style, ex_style, dpi.value_or(default_dpi));
    const PhysicalRect area = work_area(primary);
    // The first size fits the work area, frame included; where the work area cannot hold even the
    // minimum, the limit comes down to the size the window starts at.
    std::optional<PhysicalSize> minimum;
    if (settings.min_inner_size)
        minimum = to_physical(*settings.min_inner_size, scale);
    const FittedSize fitted = fit_in_work_area(to_physical(settings.inner_size, scale), minimum, frame, area);
    if (fitted.min_client != minimum)
        window->min_inner_size_ = LogicalSize{fitted.min_client->width / scale, fitted.min_client->height / scale};
    const PhysicalSize client = fitted.client;
    const PhysicalSize outer = outer_size(client, frame);
    PhysicalPoint position{CW_USEDEFAULT, CW_USEDEFAULT};
    if (settings.centred)
        position = centre_in_work_area(client, frame, area);

    const std::wstring title = to_utf16(settings.title);
    HWND hwnd = CreateWindowExW(ex_style, class_name.c_str(), title.c_str(), style, position.x, position.y, outer.width,
                                outer.height, nullptr, nullptr, GetModuleHandleW(nullptr), window.get());
    if (hwnd == nullptr)
        return base::make_error("the window \"" + settings.label +
                                "\" could not be created: " + describe_error(static_cast<long>(GetLastError())));

    if (settings.icon)
        window->small_icon_ = create_icon(*settings.icon);
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(window->small_icon_));
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, 0);

    if (settings.visible) {
        int show = SW_SHOWNORMAL;
        if (settings.maximized)
            show = SW_SHOWMAXIMIZED;
        else if (!settings.focused)
            show = SW_SHOWNOACTIVATE;
        ShowWindow(hwnd, show);
        if (settings.focused)
            SetForegroundWindow(hwnd);
        UpdateWindow(hwnd);
    }
    return window;
}

LRESULT CALLBACK NativeWindow::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    return forward_to_owner<NativeWindow, &NativeWindow::hwnd_, &NativeWindow::on_message>(hwnd, message, wparam,
                                                                                           lparam);
}

LRESULT NativeWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_GETMINMAXINFO: limit_size(*reinterpret_cast<MINMAXINFO*>(lparam)); return 0;
    case WM_DPICHANGED: {
        // The window moved to a display of another scale: take the size the system suggests for it.
        const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (web_view_)
            web_view_->parent_resized();
        return 0;
    case WM_MOVE:
        if (web_view_)
            web_view_->parent_moved();
        return 0;
    case WM_SETFOCUS:
        if (web_view_)
            web_view_->parent_focused();
        return 0;
    case WM_ENDSESSION:
        // The session really ends: the process goes once this returns, with nothing closed after it.
        if (wparam != FALSE && web_view_)
            web_view_->end_session();
        return 0;
    case WM_SETTINGCHANGE:
        if (web_view_ && is_colour_setting_change(lparam))
            web_view_->system_colours_changed();
        return DefWindowProcW(hwnd_, message, wparam, lparam);
    case WM_THEMECHANGED:
        if (web_view_)
            web_view_->system_colours_changed();
        return DefWindowProcW(hwnd_, message, wparam, lparam);
    case WM_NCDESTROY: {
        HWND hwnd = std::exchange(hwnd_, nullptr);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        // Deletes this window object; nothing of it may be used after the call, the function included.
        auto destroyed = destroyed_;
        destroyed(this);
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    default: return DefWindowProcW(hwnd_, message, wparam, lparam);
    }
}

void NativeWindow::limit_size(MINMAXINFO& limits) const
{
    if (!min_inner_size_ && !max_inner_size_)
        return;
    const std::optional<std::uint32_t> dpi = window_dpi(hwnd_);
    const double scale = scale_for_dpi(dpi);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
    const FrameExtents frame = frame_extents(style, ex_style, dpi.value_or(default_dpi));
    if (min_inner_size_) {
        const PhysicalSize outer = outer_size(to_physical(*min_inner_size_, scale), frame);
        limits.ptMinTrackSize = POINT{outer.width, outer.height};
    }
    if (max_inner_size_) {
        const PhysicalSize outer = outer_size(to_physical(*max_inner_size_, scale), frame);
        limits.ptMaxTrackSize = POINT{outer.width, outer.height};
    }
}

} // namespace shell::win32
