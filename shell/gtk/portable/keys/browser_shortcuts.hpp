// The browser's keyboard shortcuts a web view keeps: reload, back and forward, print and find in page.
// A key counts only when the page left it alone; zoom and developer-tool keys are no shortcuts here.
#pragma once

#include <optional>
#include <string_view>

namespace shell {

enum class BrowserAction {
    reload,
    reload_bypassing_cache,
    back,
    forward,
    print,
    find,      // opens the find bar, or moves the focus back into it
    find_next, // opens the find bar when it is closed
    find_previous,
    close_find,
};

struct Modifiers {
    bool control = false;
    bool shift = false;
    bool alt = false;
    bool super = false; // the logo key: shortcuts of the desktop's, never the web view's
};

// The action of a key, named as X keysyms name it ("F5", "r" lower case, "Left"), pressed with
// `modifiers`; nothing for any other key. `finding` tells whether the find bar is open.
std::optional<BrowserAction> browser_shortcut(std::string_view key, Modifiers modifiers, bool finding);

// Whether the key with `modifiers` is one the engine counts as handled whatever the page did (it
// scrolls on Alt+Left and Alt+Right): the page's own script reports whether it left such a key alone,
// and the key's way back through the window is not asked.
bool reported_by_the_page(std::string_view key, Modifiers modifiers);

// The action of a mouse button, by its X number: 8 is back, 9 forward.
std::optional<BrowserAction> mouse_button_action(unsigned button);

} // namespace shell
