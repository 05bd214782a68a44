/*
 * Shows a band of two child controls at the top of the host window whenever off_dashboard_site()
 * returns a value for the current document. follow() settles the shown state, texts and height,
 * and place() has to run after it, since it lays the controls out from that state and records the
 * band's top edge. colour_message() paints from the same height and edge.
 */
#include "shell/win32/window/identity/site_strip.hpp"

#include "shell/desktop/site_strip.hpp"
#include "shell/win32/system/text.hpp"
#include "shell/win32/window/identity/band_layout.hpp"

#include <algorithm>
#include <string>

namespace shell::win32 {

namespace {

constexpr int strip_height_at_96_dpi = 32;
constexpr int padding_at_96_dpi = 4;
constexpr int button_width_at_96_dpi = 180;

} // namespace

std::optional<LRESULT> SiteStrip::colour_message(HWND host, UINT message, WPARAM wparam, LPARAM lparam)
{
    // For the WM_CTLCOLOR messages lparam is the control's handle, so the host's other controls
    // get no answer here. WM_ERASEBKGND carries no control and is let through by the test below
    // without this.
    const bool ours = reinterpret_cast<HWND>(lparam) == text_ || reinterpret_cast<HWND>(lparam) == back_;
    if (!shown_ || (message != WM_ERASEBKGND && !((message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN) && ours)))
        return std::nullopt;
    if (message == WM_ERASEBKGND) {
        RECT strip{};
        GetClientRect(host, &strip);
        strip.top = top_;
        strip.bottom = top_ + height_;
        FillRect(reinterpret_cast<HDC>(wparam), &strip, colours_.background());
        return 1;
    }
    return colours_.control_colours(reinterpret_cast<HDC>(wparam));
}

void SiteStrip::follow(HWND host, std::string_view source, const base::Origin& dashboard)
{
    auto off = off_dashboard_site(source, dashboard);
    shown_ = off.has_value();
    // Made when first needed, then only hidden and shown again.
    if (shown_ && text_ == nullptr) {
        text_ = make_band_control(host, L"STATIC", SS_LEFT | SS_CENTERIMAGE | SS_ENDELLIPSIS | SS_NOPREFIX);
        back_ = make_band_control(host, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP);
    }
    if (text_ == nullptr || back_ == nullptr)
        return;
    if (off) {
        SiteStripTexts texts = site_strip_texts(*off);
        std::string line = texts.not_secure.empty() ? texts.site : texts.not_secure + "  |  " + texts.site;
        SetWindowTextW(text_, to_utf16(line).c_str());
        SetWindowTextW(back_, to_utf16(texts.back).c_str());
        // Measured again at each showing, so it follows the display: 32 becomes 48 at 144 DPI.
        height_ = scaled(host, strip_height_at_96_dpi);
    }
    ShowWindow(text_, shown_ ? SW_SHOWNA : SW_HIDE);
    ShowWindow(back_, shown_ ? SW_SHOWNA : SW_HIDE);
}

RECT SiteStrip::place(RECT area) const
{
    if (!shown_ || text_ == nullptr || back_ == nullptr)
        return area;
    const HWND host = GetParent(text_);
    const int padding = scaled(host, padding_at_96_dpi);
    const int width = area.right - area.left;
    const int button = scaled(host, button_width_at_96_dpi);
    // At 96 DPI in an area from 0 to 1000, the text takes 4 to 812 and the button 816 to 996,
    // which leaves a padding of 4 at both ends and between them.
    MoveWindow(text_, area.left + padding, area.top, std::max(width - button - 3 * padding, 0), height_, TRUE);
    MoveWindow(back_, area.right - button - padding, area.top + padding, button, height_ - 2 * padding, TRUE);
    top_ = area.top;
    return below_band(area, height_);
}

} // namespace shell::win32
