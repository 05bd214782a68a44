#include "shell/win32/portable/view/web_view_layout.hpp"

#include <gtest/gtest.h>

namespace {

using shell::BoxEdges;

TEST(WebViewLayout, WhatIsLeftBelowABandIsNeverInverted)
{
    struct Case {
        BoxEdges area;
        int height;
        BoxEdges left;
    };
    const Case cases[] = {
        {{0, 0, 1280, 860}, 0, {0, 0, 1280, 860}},
        {{0, 0, 1280, 860}, 32, {0, 32, 1280, 860}},
        {{0, 32, 1280, 860}, 40, {0, 72, 1280, 860}},
        // A window smaller than the band, and a minimized one: nothing left, and nothing inverted.
        {{0, 0, 300, 20}, 32, {0, 20, 300, 20}},
        {{0, 0, 0, 0}, 32, {0, 0, 0, 0}},
        // An area that came inverted is taken as empty; a band of no height takes nothing.
        {{10, 50, 5, 40}, 32, {10, 50, 10, 50}},
        {{0, 0, 100, 100}, -5, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        const BoxEdges left = shell::below_band(c.area, c.height);
        EXPECT_EQ(left, c.left) << c.area.top << " " << c.area.bottom << " " << c.height;
        EXPECT_LE(left.left, left.right);
        EXPECT_LE(left.top, left.bottom);
    }
}

TEST(WebViewLayout, AnEmptyAreaHoldsNoPage)
{
    EXPECT_TRUE(shell::holds_a_page({0, 32, 1280, 860}));
    EXPECT_FALSE(shell::holds_a_page({0, 0, 0, 0}));
    EXPECT_FALSE(shell::holds_a_page({0, 20, 300, 20}));
    EXPECT_FALSE(shell::holds_a_page({0, 0, 0, 860}));
}

TEST(WebViewLayout, AMinimizedWindowsWebViewIsHidden)
{
    EXPECT_TRUE(shell::web_view_shown(true, false));
    EXPECT_FALSE(shell::web_view_shown(true, true));
    EXPECT_FALSE(shell::web_view_shown(false, false));
    EXPECT_FALSE(shell::web_view_shown(false, true));
}

} // namespace
