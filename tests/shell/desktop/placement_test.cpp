#include "shell/desktop/placement.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Placement, LogicalToPhysicalAtCommonScales)
{
    struct Case {
        std::optional<std::uint32_t> dpi;
        shell::LogicalSize logical;
        shell::PhysicalSize physical;
    };
    const Case cases[] = {
        {96, {1280, 860}, {1280, 860}},
        {144, {1280, 860}, {1920, 1290}}, // 150 %
        {144, {1024, 700}, {1536, 1050}},
        {120, {1280, 860}, {1600, 1075}},         // 125 %
        {192, {1024, 700}, {2048, 1400}},         // 200 %
        {std::nullopt, {1280, 860}, {1280, 860}}, // unreadable: 96 assumed
        {0, {1024, 700}, {1024, 700}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::to_physical(c.logical, shell::scale_for_dpi(c.dpi)), c.physical)
            << "dpi " << c.dpi.value_or(0);
}

TEST(Placement, CentresTheFramedWindowInTheWorkArea)
{
    // A 1920 x 1080 display whose bottom 40 pixels are the taskbar.
    const shell::PhysicalRect work{0, 0, 1920, 1040};
    EXPECT_EQ(shell::centre_in_work_area({1280, 860}, {}, work), (shell::PhysicalPoint{320, 90}));
    // The frame counts: 8 px borders and a 31 px title bar make the outer window 1296 x 907.
    EXPECT_EQ(shell::centre_in_work_area({1280, 860}, {8, 39, 8, 8}, work), (shell::PhysicalPoint{312, 66}));
    // A work area that does not start at the origin (taskbar on the left, second display).
    EXPECT_EQ(shell::centre_in_work_area({1280, 860}, {}, {1960, 0, 1880, 1080}), (shell::PhysicalPoint{2260, 110}));
    // 150 % on a 2880 x 1800 display.
    EXPECT_EQ(shell::centre_in_work_area({1920, 1290}, {}, {0, 0, 2880, 1740}), (shell::PhysicalPoint{480, 225}));
}

TEST(Placement, AWindowLargerThanTheWorkAreaKeepsItsTitleBarOnScreen)
{
    EXPECT_EQ(shell::centre_in_work_area({1920, 1290}, {0, 30, 0, 0}, {0, 0, 1366, 728}), (shell::PhysicalPoint{0, 0}));
    EXPECT_EQ(shell::centre_in_work_area({1920, 600}, {}, {100, 50, 1366, 728}), (shell::PhysicalPoint{100, 114}));
}

} // namespace
