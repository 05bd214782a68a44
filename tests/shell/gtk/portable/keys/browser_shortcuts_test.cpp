/*
 * Fixes which input the shell takes for itself. browser_shortcut maps a key name, its modifiers
 * and whether a find is under way to an action, and an empty result leaves the key alone.
 * reported_by_the_page singles out the shortcuts that reach the shell by way of the page, and
 * mouse_button_action covers the mouse.
 */
#include "shell/gtk/portable/keys/browser_shortcuts.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using shell::BrowserAction;
using shell::Modifiers;

// Members left out of these initializers keep their defaults. Those named must follow the
// declaration order in Modifiers, so control comes before shift and alt.
constexpr Modifiers none{};
constexpr Modifiers control{.control = true};
constexpr Modifiers shift{.shift = true};
constexpr Modifiers alt{.alt = true};
constexpr Modifiers control_shift{.control = true, .shift = true};
constexpr Modifiers control_alt{.control = true, .alt = true};
constexpr Modifiers super{.super = true};

// Labels a failing row, for example "ctrl+shift+r" or "Escape (finding)". The first piece is made
// a std::string because two character pointers cannot be added.
std::string describe(const char* key, Modifiers m, bool finding)
{
    return std::string(m.control ? "ctrl+" : "") + (m.shift ? "shift+" : "") + (m.alt ? "alt+" : "") +
           (m.super ? "super+" : "") + key + (finding ? " (finding)" : "");
}

// Modifiers have to match as a whole set, not merely include the needed one: control with "r"
// reloads, adding shift bypasses the cache, and adding alt instead gives nothing.
TEST(BrowserShortcuts, KeysAndTheirActions)
{
    struct Case {
        const char* key;
        Modifiers modifiers;
        // In these rows it changes the result for Escape alone; "f" with control and plain F3 act
        // the same either way.
        bool finding;
        std::optional<BrowserAction> action;
    };
    const Case cases[] = {
        {"F5", none, false, BrowserAction::reload},
        {"r", control, false, BrowserAction::reload},
        {"XF86Reload", none, false, BrowserAction::reload},
        {"F5", control, false, BrowserAction::reload_bypassing_cache},
        {"F5", shift, false, BrowserAction::reload_bypassing_cache},
        {"r", control_shift, false, BrowserAction::reload_bypassing_cache},
        {"Left", alt, false, BrowserAction::back},
        {"KP_Left", alt, false, BrowserAction::back},
        {"XF86Back", none, false, BrowserAction::back},
        {"Right", alt, false, BrowserAction::forward},
        {"XF86Forward", none, false, BrowserAction::forward},
        {"p", control, false, BrowserAction::print},
        {"f", control, false, BrowserAction::find},
        {"f", control, true, BrowserAction::find},
        {"F3", none, false, BrowserAction::find_next},
        {"F3", none, true, BrowserAction::find_next},
        {"F3", shift, true, BrowserAction::find_previous},
        {"Escape", none, true, BrowserAction::close_find},
        // Escape belongs to the page while nothing is being found.
        {"Escape", none, false, std::nullopt},
        {"Escape", shift, true, std::nullopt},
        // The same keys with other modifiers are the page's, or the desktop's.
        {"r", none, false, std::nullopt},
        {"r", alt, false, std::nullopt},
        {"r", control_alt, false, std::nullopt},
        {"F5", super, false, std::nullopt},
        {"F5", alt, false, std::nullopt},
        {"Left", none, false, std::nullopt},
        {"Left", control, false, std::nullopt},
        {"Right", control_alt, false, std::nullopt},
        {"p", control_shift, false, std::nullopt},
        {"f", none, false, std::nullopt},
        {"F3", control, false, std::nullopt},
        // Zoom stays off.
        {"plus", control, false, std::nullopt},
        {"equal", control, false, std::nullopt},
        {"minus", control, false, std::nullopt},
        {"0", control, false, std::nullopt},
        {"KP_Add", control, false, std::nullopt},
        {"KP_Subtract", control, false, std::nullopt},
        // Developer tools stay off.
        {"F12", none, false, std::nullopt},
        {"i", control_shift, false, std::nullopt},
        {"j", control_shift, false, std::nullopt},
        {"c", control_shift, false, std::nullopt},
        {"u", control, false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::browser_shortcut(c.key, c.modifiers, c.finding), c.action)
            << describe(c.key, c.modifiers, c.finding);
}

// Being a shortcut is not enough: "r" with control reloads, yet is not reported by the page. Both
// the arrow name and alt are required, and the keypad arrows count as arrows.
TEST(BrowserShortcuts, OnlyAltArrowsAreReportedByThePage)
{
    for (const char* key : {"Left", "Right", "KP_Left", "KP_Right"}) {
        EXPECT_TRUE(shell::reported_by_the_page(key, alt)) << key;
        EXPECT_FALSE(shell::reported_by_the_page(key, none)) << key;
    }
    EXPECT_FALSE(shell::reported_by_the_page("F5", alt));
    EXPECT_FALSE(shell::reported_by_the_page("r", control));
}

TEST(BrowserShortcuts, MouseBackAndForwardButtons)
{
    EXPECT_EQ(shell::mouse_button_action(8), BrowserAction::back);
    EXPECT_EQ(shell::mouse_button_action(9), BrowserAction::forward);
    // Includes 7 and 10, the neighbours of the two accepted buttons, so a range that is one too
    // wide fails.
    for (unsigned other : {1U, 2U, 3U, 4U, 5U, 6U, 7U, 10U})
        EXPECT_EQ(shell::mouse_button_action(other), std::nullopt) << other;
}

} // namespace
