/*
 * Turns key names with their held modifiers, and mouse button numbers, into browser actions. Keys
 * are looked up in a table whose entries each demand an exact set of modifiers, so one key can
 * serve several actions while at most one entry fits a press. Two cases are settled before the
 * table: super rules out every shortcut, and a bare Escape closes the find bar while it is open.
 */
#include "shell/gtk/portable/keys/browser_shortcuts.hpp"

#include <array>

namespace shell {

namespace {

enum class Need { control, shift, alt, control_shift, none };

struct Shortcut {
    std::string_view key;
    Need modifiers;
    BrowserAction action;
};

// Names are compared exactly, case included: the control_shift entry for r needs the key passed as
// "r", not "R".
constexpr std::array shortcuts{
    Shortcut{"F5", Need::none, BrowserAction::reload},
    Shortcut{"r", Need::control, BrowserAction::reload},
    Shortcut{"XF86Reload", Need::none, BrowserAction::reload},
    Shortcut{"F5", Need::control, BrowserAction::reload_bypassing_cache},
    Shortcut{"F5", Need::shift, BrowserAction::reload_bypassing_cache},
    Shortcut{"r", Need::control_shift, BrowserAction::reload_bypassing_cache},
    Shortcut{"Left", Need::alt, BrowserAction::back},
    Shortcut{"KP_Left", Need::alt, BrowserAction::back},
    Shortcut{"XF86Back", Need::none, BrowserAction::back},
    Shortcut{"Right", Need::alt, BrowserAction::forward},
    Shortcut{"KP_Right", Need::alt, BrowserAction::forward},
    Shortcut{"XF86Forward", Need::none, BrowserAction::forward},
    Shortcut{"p", Need::control, BrowserAction::print},
    Shortcut{"f", Need::control, BrowserAction::find},
    Shortcut{"F3", Need::none, BrowserAction::find_next},
    Shortcut{"F3", Need::shift, BrowserAction::find_previous},
};

// Modifiers not named by need must be up, which keeps Control+F5 from also matching plain F5.
// Super is not examined here; browser_shortcut() turns it away first.
bool matches(Need need, Modifiers held)
{
    switch (need) {
    case Need::none: return !held.control && !held.shift && !held.alt;
    case Need::control: return held.control && !held.shift && !held.alt;
    case Need::shift: return !held.control && held.shift && !held.alt;
    case Need::alt: return !held.control && !held.shift && held.alt;
    case Need::control_shift: return held.control && held.shift && !held.alt;
    }
    return false;
}

} // namespace

std::optional<BrowserAction> browser_shortcut(std::string_view key, Modifiers modifiers, bool finding)
{
    if (modifiers.super)
        return std::nullopt;
    if (finding && key == "Escape" && matches(Need::none, modifiers))
        return BrowserAction::close_find;
    for (const auto& shortcut : shortcuts) {
        if (shortcut.key == key && matches(shortcut.modifiers, modifiers))
            return shortcut.action;
    }
    return std::nullopt;
}

// Only alt is tested, so Control+Alt+Left is true here as well, though browser_shortcut() has no
// action for it.
bool reported_by_the_page(std::string_view key, Modifiers modifiers)
{
    return modifiers.alt && (key == "Left" || key == "Right" || key == "KP_Left" || key == "KP_Right");
}

std::optional<BrowserAction> mouse_button_action(unsigned button)
{
    if (button == 8)
        return BrowserAction::back;
    if (button == 9)
        return BrowserAction::forward;
    return std::nullopt;
}

} // namespace shell
