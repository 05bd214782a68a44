// The notice at the top of the web view's window while its page does not answer (unresponsive_notice.hpp
// decides when): a text naming the site and two buttons, "Wait" and "Back to the dashboard". Windows of
// the shell's own beside the runtime's, which a hung page cannot cover; the web view gets the room below.
#pragma once

#include "shell/desktop/unresponsive_page.hpp"
#include "shell/win32/window/identity/band_layout.hpp"

#include <windows.h>

#include <optional>

namespace shell::win32 {

class UnresponsivePageNotice {
public:
    enum class Button { none, wait, back };

    UnresponsivePageNotice() = default;
    UnresponsivePageNotice(const UnresponsivePageNotice&) = delete;
    UnresponsivePageNotice& operator=(const UnresponsivePageNotice&) = delete;
    // Its windows go with the host's.
    ~UnresponsivePageNotice() = default;

    void show(HWND host, const UnresponsivePageTexts& texts);
    void hide();
    bool shown() const { return shown_; }
    // Places the notice, when shown, at the top of `area` and returns what is left below it.
    RECT place(RECT area) const;
    // Which of the notice's buttons `control` is.
    Button button(HWND control) const;
    // Fills the notice's band on the host's WM_ERASEBKGND; whether it is shown to fill.
    bool erase(HWND host, HDC context) const;
    // The colours of the notice's text: the answer to the host's WM_CTLCOLORSTATIC for it, else nothing.
    std::optional<LRESULT> text_colours(UINT message, WPARAM wparam, LPARAM lparam) const;

private:
    HWND text_ = nullptr;
    HWND wait_ = nullptr;
    HWND back_ = nullptr;
    int height_ = 0;
    mutable int top_ = 0;
    bool shown_ = false;
    // Drawn with the colours the system has as it draws: its brush is made again when they change.
    mutable BandColours colours_{COLOR_INFOBK, COLOR_INFOTEXT};
};

} // namespace shell::win32
