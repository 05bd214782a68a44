/*
 * Fills a window that has no page to show with a text and one button. A message counts as shown
 * for as long as window_ is set: show() sets it, and hide() clears it along with the button, the
 * font and the text. In between, the window hands WM_SIZE to place(), which moves the button, and
 * WM_PAINT to paint(), which draws the background and the text. Both measure from the middle of
 * the client area, so text and button stay together at whatever size.
 */
#include "shell/win32/window/view/window_message.hpp"

#include <utility>

namespace shell::win32 {

namespace {

constexpr int button_width = 160;
constexpr int button_height = 32;
constexpr int gap = 16;

// The text's box: the window's width less a margin, above the middle.
RECT text_box(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    const int middle = (client.bottom - client.top) / 2;
    // In a client area of 800 by 600 this gives {16, 0, 784, 292}: the text ends 8 pixels above
    // the middle, and place() starts the button 8 pixels below it, at 308.
    return {client.left + gap, client.top, client.right - gap, middle - gap / 2};
}

} // namespace

WindowMessage::~WindowMessage() { hide(); }

void WindowMessage::show(HWND window, const std::wstring& text, const std::wstring& button, WORD command)
{
    // A message still shown gives up its button and font here, before their handles are
    // overwritten.
    hide();
    window_ = window;
    text_ = text;
    // Also the window's name, which a screen reader reads.
    SetWindowTextW(window_, text_.c_str());
    // The font of the system's message boxes.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // Should this fail, font_ stays null, and both the button and paint() keep their default font.
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font_ = CreateFontIndirectW(&metrics.lfMessageFont);
    button_ =
        CreateWindowExW(0, L"BUTTON", button.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0,
                        button_width, button_height, window, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(command)),
                        GetModuleHandleW(nullptr), nullptr);
    if (button_ != nullptr && font_ != nullptr)
        SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    place();
    focus();
    InvalidateRect(window_, nullptr, TRUE);
}

void WindowMessage::focus()
{
    if (button_ != nullptr)
        SetFocus(button_);
}

void WindowMessage::hide()
{
    // A child window is destroyed with its parent, so the handle may outlive the button.
    if (button_ != nullptr && IsWindow(button_))
        DestroyWindow(button_);
    button_ = nullptr;
    // Deleted only after the button is gone: WM_SETFONT hands over the handle, not a copy.
    if (font_ != nullptr)
        DeleteObject(std::exchange(font_, nullptr));
    if (window_ != nullptr && IsWindow(window_)) {
        SetWindowTextW(window_, L"");
        InvalidateRect(window_, nullptr, TRUE);
    }
    window_ = nullptr;
    text_.clear();
}

void WindowMessage::place()
{
    if (window_ == nullptr || button_ == nullptr)
        return;
    RECT client{};
    GetClientRect(window_, &client);
    const int x = (client.right - client.left - button_width) / 2;
    const int y = (client.bottom - client.top) / 2 + gap / 2;
    MoveWindow(button_, x, y, button_width, button_height, TRUE);
    InvalidateRect(window_, nullptr, TRUE);
}

void WindowMessage::paint()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window_, &paint);
    RECT client{};
    GetClientRect(window_, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ old_font = font_ != nullptr ? SelectObject(dc, font_) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // Measured first, so that the text ends just above the middle however many lines it takes.
    RECT box = text_box(window_);
    RECT measured = box;
    // DT_CALCRECT draws nothing and only fits `measured` to the text. If that is 40 high and
    // box.bottom is 292, drawing starts at 252.
    DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    box.top = box.bottom - height;
    DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &box, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    // A font must not be deleted while selected into a device context, and hide() deletes this one
    // later.
    if (old_font != nullptr)
        SelectObject(dc, old_font);
    EndPaint(window_, &paint);
}

} // namespace shell::win32
