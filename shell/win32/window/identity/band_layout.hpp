// The host window's bands of the shell's own at its top (web_view_layout.hpp): the platform's
// rectangles, and the controls they are made of.
#pragma once

#include "shell/win32/portable/view/web_view_layout.hpp"

#include <windows.h>

namespace shell::win32 {

inline BoxEdges box_of(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// What is left of `area` below a band `height` pixels tall at its top, never inverted.
inline RECT below_band(const RECT& area, int height)
{
    const BoxEdges left = shell::below_band(box_of(area), height);
    return RECT{left.left, left.top, left.right, left.bottom};
}

// `pixels` at 96 DPI in the pixels of `window`'s display.
inline int scaled(HWND window, int pixels)
{
    HDC context = GetDC(window);
    const int dpi = context != nullptr ? GetDeviceCaps(context, LOGPIXELSY) : 96;
    if (context != nullptr)
        ReleaseDC(window, context);
    return MulDiv(pixels, dpi > 0 ? dpi : 96, 96);
}

// A hidden control of a band in `host`, of the window class `kind`, in the system's dialog font.
inline HWND make_band_control(HWND host, const wchar_t* kind, DWORD style)
{
    HWND control =
        CreateWindowExW(0, kind, L"", WS_CHILD | style, 0, 0, 0, 0, host, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (control != nullptr)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

} // namespace shell::win32
