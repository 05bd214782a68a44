// Pixels in the order Windows' 32-bit device-independent bitmaps keep them.
#pragma once

#include "shell/records/rgba_image.hpp"

#include <cstdint>
#include <vector>

namespace shell {

// The image as 32-bit BGRA, rows top down, alpha kept as it is (icons take straight alpha).
std::vector<std::uint8_t> rgba_to_bgra(const RgbaImage& image);

} // namespace shell
