// Raw pixels: 4 bytes a pixel (red, green, blue, alpha), rows top down, borrowed from constant data.
#pragma once

#include <cstdint>
#include <span>

namespace shell {

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> pixels;
};

} // namespace shell
