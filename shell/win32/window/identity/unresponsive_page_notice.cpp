/*
 * Shows a message and two buttons in a band at the top of the host window, and paints that band.
 * show() makes the controls without a size and sets the height, so place() has to follow before
 * they can be seen; it also records the top edge that erase() fills from. The caller passes the
 * host's messages and button presses in and acts on the answers.
 */
#include "shell/win32/window/identity/unresponsive_page_notice.hpp"

#include "shell/win32/system/text.hpp"

#include <algorithm>

namespace shell::win32 {

namespace {

constexpr int notice_height_at_96_dpi = 32;
constexpr int padding_at_96_dpi = 4;
constexpr int button_width_at_96_dpi = 180;

} // namespace

void UnresponsivePageNotice::show(HWND host, const UnresponsivePageTexts& texts)
{
    if (text_ == nullptr) {
        text_ = make_band_control(host, L"STATIC", SS_LEFT | SS_CENTERIMAGE | SS_ENDELLIPSIS | SS_NOPREFIX);
        wait_ = make_band_control(host, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP);
        back_ = make_band_control(host, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP);
    }
    if (text_ == nullptr || wait_ == nullptr || back_ == nullptr)
        return;
    SetWindowTextW(text_, to_utf16(texts.message).c_str());
    SetWindowTextW(wait_, to_utf16(texts.wait).c_str());
    SetWindowTextW(back_, to_utf16(texts.leave).c_str());
    height_ = scaled(host, notice_height_at_96_dpi);
    // Set only once all three controls exist, so place(), erase() and text_colours() need to test
    // nothing but this flag.
    shown_ = true;
    for (HWND control : {text_, wait_, back_})
        ShowWindow(control, SW_SHOWNA);
}

void UnresponsivePageNotice::hide()
{
    // Hidden, not destroyed: the press of one of its buttons may be what hides it.
    shown_ = false;
    // The handles are null when hide() comes before the first show().
    for (HWND control : {text_, wait_, back_})
        if (control != nullptr)
            ShowWindow(control, SW_HIDE);
}

RECT UnresponsivePageNotice::place(RECT area) const
{
    if (!shown_)
        return area;
    const HWND host = GetParent(text_);
    const int padding = scaled(host, padding_at_96_dpi);
    const int button = scaled(host, button_width_at_96_dpi);
    const int left = static_cast<int>(area.left);
    const int top = static_cast<int>(area.top);
    // Worked from the right edge: at 96 DPI in an area from 0 to 1000, the buttons start at 632
    // and 816, each 180 wide, and the text takes 4 to 628. In an area narrower than 368 the first
    // button stays at the left edge and the text shrinks to nothing.
    const int buttons_left = std::max(static_cast<int>(area.right) - 2 * (button + padding), left);
    const int button_height = std::max(height_ - 2 * padding, 0);
    MoveWindow(text_, left + padding, top, std::max(buttons_left - left - 2 * padding, 0), height_, TRUE);
    MoveWindow(wait_, buttons_left, top + padding, button, button_height, TRUE);
    MoveWindow(back_, buttons_left + button + padding, top + padding, button, button_height, TRUE);
    top_ = area.top;
    return below_band(area, height_);
}

bool UnresponsivePageNotice::erase(HWND host, HDC context) const
{
    if (!shown_)
        return false;
    RECT band{};
    GetClientRect(host, &band);
    band.top = top_;
    // Only the band is filled; the rest of the client area is left to the caller.
    band.bottom = top_ + height_;
    FillRect(context, &band, colours_.background());
    return true;
}

std::optional<LRESULT> UnresponsivePageNotice::text_colours(UINT message, WPARAM wparam, LPARAM lparam) const
{
    if (!shown_ || message != WM_CTLCOLORSTATIC || reinterpret_cast<HWND>(lparam) != text_)
        return std::nullopt;
    return colours_.control_colours(reinterpret_cast<HDC>(wparam));
}

UnresponsivePageNotice::Button UnresponsivePageNotice::button(HWND control) const
{
    // Before the first show() wait_ and back_ are null too, so a null handle would otherwise pass
    // for the wait button.
    if (control == nullptr)
        return Button::none;
    if (control == wait_)
        return Button::wait;
    if (control == back_)
        return Button::back;
    return Button::none;
}

} // namespace shell::win32
