// The strip at the top of the web view's window while the web view shows a document off the
// dashboard's origin (shell/desktop/site_strip.hpp decides): a text naming the site, "Not secure" on
// http, and a button that brings the dashboard back. Windows of the shell's own beside the runtime's,
// so nothing a page draws covers or imitates it; the web view gets the room below it.
#pragma once

#include "base/url/url.hpp"
#include "shell/win32/window/identity/band_layout.hpp"

#include <windows.h>

#include <optional>
#include <string_view>

namespace shell::win32 {

class SiteStrip {
public:
    SiteStrip() = default;
    SiteStrip(const SiteStrip&) = delete;
    SiteStrip& operator=(const SiteStrip&) = delete;
    // Its windows go with the host's.
    ~SiteStrip() = default;

    // Shows or hides the strip in `host` for the document at `source`.
    void follow(HWND host, std::string_view source, const base::Origin& dashboard);
    // Places the strip at the top of `area` (the host's client area) and returns what is left for the
    // web view.
    RECT place(RECT area) const;
    bool is_back_button(HWND control) const { return control != nullptr && control == back_; }
    bool shown() const { return shown_; }
    // The strip's colours, light or dark as the system's are: the answer to a message of the host
    // window that asks for them (the strip's background, its text's colours), nothing for any other.
    std::optional<LRESULT> colour_message(HWND host, UINT message, WPARAM wparam, LPARAM lparam);

private:
    HWND text_ = nullptr;
    HWND back_ = nullptr;
    int height_ = 0;
    // Where place() put the strip last: below the page's notice, when that shows.
    mutable int top_ = 0;
    bool shown_ = false;
    BandColours colours_{COLOR_BTNFACE, COLOR_BTNTEXT};
};

} // namespace shell::win32
