#include "shell/win32/portable/view/icon_pixels.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(IconPixels, RgbaBecomesBgraWithStraightAlpha)
{
    // Red, half-transparent green, and a blue-grey: two pixels a row, rows top down.
    const std::vector<std::uint8_t> rgba = {
        255, 0, 0, 255, 0, 200, 0, 128, 10, 20, 30, 0, 1, 2, 3, 4,
    };
    const std::vector<std::uint8_t> bgra = {
        0, 0, 255, 255, 0, 200, 0, 128, 30, 20, 10, 0, 3, 2, 1, 4,
    };
    EXPECT_EQ(shell::rgba_to_bgra({2, 2, rgba}), bgra);
    EXPECT_TRUE(shell::rgba_to_bgra({}).empty());
}

} // namespace
