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

TEST(Placement, TheFirstSizeFitsTheWorkAreaFrameIncluded)
{
    using shell::FittedSize;
    using shell::PhysicalSize;
    const PhysicalSize asked{1280, 860};
    const PhysicalSize minimum{1024, 700};
    const shell::FrameExtents none{};
    const shell::FrameExtents framed{1, 25, 1, 1}; // a window manager's 24 px title bar and 1 px borders
    struct Case {
        const char* screen;
        PhysicalSize asked;
        PhysicalSize minimum;
        shell::FrameExtents frame;
        shell::PhysicalRect work_area;
        FittedSize fitted;
    };
    const Case cases[] = {
        {"1920x1080, taskbar", asked, minimum, framed, {0, 0, 1920, 1040}, {asked, minimum}},
        {"exactly the window", asked, minimum, framed, {0, 0, 1282, 886}, {asked, minimum}},
        {"one pixel short", asked, minimum, framed, {0, 0, 1281, 885}, {{1279, 859}, minimum}},
        // A laptop without a window manager: the full screen is the work area, and only the height
        // is short.
        {"1366x768, no frame", asked, minimum, none, {0, 0, 1366, 768}, {{1280, 768}, minimum}},
        {"1366x768, panel of 32", asked, minimum, framed, {0, 32, 1366, 736}, {{1280, 710}, minimum}},
        // Neither the asked size nor the minimum fits: the window takes the work area and its limit
        // comes down with it.
        {"1024x600 netbook", asked, minimum, framed, {0, 0, 1024, 576}, {{1022, 550}, PhysicalSize{1022, 550}}},
        {"800x600", asked, minimum, none, {0, 0, 800, 600}, {{800, 600}, PhysicalSize{800, 600}}},
        // 150 %: 1920 x 1290 asked, 1536 x 1050 at least, a 1920 x 1080 screen less its taskbar.
        {"150 %",
         {1920, 1290},
         {1536, 1050},
         {12, 45, 12, 12},
         {0, 0, 1920, 1032},
         {{1896, 975}, PhysicalSize{1536, 975}}},
        {"nothing usable", asked, minimum, framed, {0, 0, 0, 0}, {asked, minimum}},
        {"a frame wider than the area",
         asked,
         minimum,
         {600, 30, 600, 0},
         {0, 0, 1000, 700},
         {{1, 670}, PhysicalSize{1, 670}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::fit_in_work_area(c.asked, c.minimum, c.frame, c.work_area), c.fitted) << c.screen;
    // Without a minimum there is no limit to bring down.
    EXPECT_EQ(shell::fit_in_work_area(asked, std::nullopt, none, {0, 0, 800, 600}),
              (FittedSize{{800, 600}, std::nullopt}));
}

TEST(Placement, AFittedWindowIsCentredWhollyInsideTheWorkArea)
{
    const shell::FrameExtents framed{1, 25, 1, 1};
    for (const shell::PhysicalRect work :
         {shell::PhysicalRect{0, 32, 1366, 736}, shell::PhysicalRect{0, 0, 1366, 768},
          shell::PhysicalRect{48, 0, 1318, 768}, shell::PhysicalRect{0, 0, 1024, 576}}) {
        auto fitted = shell::fit_in_work_area({1280, 860}, shell::PhysicalSize{1024, 700}, framed, work);
        auto at = shell::centre_in_work_area(fitted.client, framed, work);
        EXPECT_GE(at.x, work.x);
        EXPECT_GE(at.y, work.y);
        EXPECT_LE(at.x + fitted.client.width + 2, work.x + work.width);
        EXPECT_LE(at.y + fitted.client.height + 26, work.y + work.height);
        // Centred: the space left on each side differs by a pixel at most.
        EXPECT_LE(std::abs((at.x - work.x) - (work.x + work.width - at.x - fitted.client.width - 2)), 1);
        EXPECT_LE(std::abs((at.y - work.y) - (work.y + work.height - at.y - fitted.client.height - 26)), 1);
    }
}

} // namespace
