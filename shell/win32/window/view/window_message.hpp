// A message a window draws itself where no web view could be made: a line of text in the middle of
// the window and, under it, a button whose press reaches the window as WM_COMMAND with `command`.
#pragma once

#include <windows.h>

#include <string>

namespace shell::win32 {

class WindowMessage {
public:
    WindowMessage() = default;
    WindowMessage(const WindowMessage&) = delete;
    WindowMessage& operator=(const WindowMessage&) = delete;
    ~WindowMessage();

    // Shows `text` and the button labelled `button` in `window`, which then paints through paint().
    void show(HWND window, const std::wstring& text, const std::wstring& button, WORD command);
    void hide();
    bool shown() const { return window_ != nullptr; }

    // Gives the button the keyboard focus.
    void focus();
    // What the window does on WM_PAINT and WM_SIZE while the message is shown.
    void paint();
    void place();

private:
    HWND window_ = nullptr;
    HWND button_ = nullptr;
    HFONT font_ = nullptr;
    std::wstring text_;
};

} // namespace shell::win32
