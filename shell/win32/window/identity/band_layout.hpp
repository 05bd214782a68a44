// The host window's bands of the shell's own at its top (web_view_layout.hpp): the platform's
// rectangles, the controls they are made of, and their colours.
#pragma once

#include "shell/win32/portable/view/web_view_layout.hpp"
#include "shell/win32/system/system_theme.hpp"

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

// A band's colours in the system's light or dark colours as they are when it is drawn: in light ones the
// system colours the band is made with (as COLOR_BTNFACE and COLOR_BTNTEXT), in dark ones the same for
// every band; its brush is made again when the system changes.
class BandColours {
public:
    BandColours(int light_background, int light_text) : light_background_(light_background), light_text_(light_text) {}
    BandColours(const BandColours&) = delete;
    BandColours& operator=(const BandColours&) = delete;
    ~BandColours()
    {
        if (brush_ != nullptr)
            DeleteObject(brush_);
    }

    HBRUSH background()
    {
        const bool dark = system_app_theme() == Theme::dark;
        if (brush_ == nullptr || dark != dark_) {
            if (brush_ != nullptr)
                DeleteObject(brush_);
            brush_ = CreateSolidBrush(dark ? dark_background : GetSysColor(light_background_));
            dark_ = dark;
        }
        return brush_;
    }

    // The answer to the host's WM_CTLCOLOR... for a control of the band: its text's colours in `context`
    // and the brush behind it.
    LRESULT control_colours(HDC context)
    {
        HBRUSH brush = background();
        SetTextColor(context, dark_ ? dark_text : GetSysColor(light_text_));
        SetBkColor(context, dark_ ? dark_background : GetSysColor(light_background_));
        return reinterpret_cast<LRESULT>(brush);
    }

private:
    static constexpr COLORREF dark_background = RGB(0x20, 0x20, 0x20);
    static constexpr COLORREF dark_text = RGB(0xF0, 0xF0, 0xF0);
    int light_background_;
    int light_text_;
    HBRUSH brush_ = nullptr;
    bool dark_ = false;
};

} // namespace shell::win32
