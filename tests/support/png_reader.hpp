// A small PNG reader for tests: checks the file's structure and decodes 8-bit RGBA images.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace test_support {

struct PngImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bit_depth = 0;
    std::uint8_t colour_type = 0;
    std::uint8_t interlace = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top down
    std::vector<std::string> chunks; // chunk type names in file order, e.g. "IHDR", "IDAT", "IEND"
};

// Reads a whole PNG file. Throws std::runtime_error when the signature, a chunk's length or
// CRC, the IHDR or the compressed data is wrong, when IHDR is not first, IEND not last or the
// IDAT chunks not consecutive, and for any format but 8-bit RGBA (colour type 6), not interlaced.
// Handles all five row filter types.
PngImage decode_png(std::span<const std::uint8_t> bytes);

// The whole file as bytes; throws std::runtime_error when it cannot be read.
std::vector<std::uint8_t> read_file(const std::string& path);

} // namespace test_support
