#include "context/default_window_icon.hpp"

#include <cstdint>
#include <iterator>

namespace korvelle {

namespace {
constexpr std::uint8_t pixels[32 * 32 * 4] = {
#include "context/default_window_icon_rgba.inc"
};

#ifdef KORVELLE_WINDOW_ICON_SIZES
#include "context/window_icons_rgba.inc"
#endif
} // namespace

shell::RgbaImage default_window_icon() { return {32, 32, pixels}; }

std::vector<shell::RgbaImage> default_window_icons()
{
#ifdef KORVELLE_WINDOW_ICON_SIZES
    return {std::begin(window_icons), std::end(window_icons)};
#else
    return {};
#endif
}

} // namespace korvelle
