/*
 * Copies the borrowed pixels and swaps red with blue in the copy.
 */
#include "shell/win32/portable/view/icon_pixels.hpp"

#include <cstddef>
#include <utility>

namespace shell {

std::vector<std::uint8_t> rgba_to_bgra(const RgbaImage& image)
{
    std::vector<std::uint8_t> bgra(image.pixels.begin(), image.pixels.end());
    // The bound leaves an incomplete last pixel unswapped.
    for (std::size_t i = 0; i + 3 < bgra.size(); i += 4)
        std::swap(bgra[i], bgra[i + 2]);
    return bgra;
}

} // namespace shell
