// Guards the committed icon files that icons/generate.py writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/png_reader.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_support::decode_png;
using test_support::read_file;

// The build supplies this macro as a string; icon_file adds the slash between directory and name.
const std::string kIconsDir = KORVELLE_ICONS_DIR;

struct PngFile {
    const char* name;
    std::uint32_t size;
};

constexpr std::array<PngFile, 8> kPngFiles = {{
    {"16x16.png", 16},
    {"24x24.png", 24},
    {"32x32.png", 32},
    {"48x48.png", 48},
    {"64x64.png", 64},
    {"128x128.png", 128},
    {"128x128@2x.png", 256},
    {"256x256.png", 256},
}};

Bytes icon_file(const std::string& name) { return read_file(kIconsDir + "/" + name); }

// Reads count bytes, at most 4 to fit the result, from the last down to the first so that the
// first ends up lowest: 20 00 (hex) gives 32. A read past the end makes at() throw, which fails
// the test instead of reading stray memory.
std::uint32_t little_endian(const Bytes& bytes, std::size_t at, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;)
        value = (value << 8) | bytes.at(at + i);
    return value;
}

// The opposite byte order, used for the lengths in the icns file: 00 00 01 00 (hex) gives 256.
std::uint32_t big_endian32(const Bytes& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | bytes.at(at + i);
    return value;
}

// Returns an empty result when the range does not fit, so callers notice a bad offset or length by
// comparing size or content. Subtracting only after at is known to be within the file keeps the
// check from wrapping around on a huge length.
Bytes slice(const Bytes& bytes, std::size_t at, std::size_t length)
{
    if (at > bytes.size() || length > bytes.size() - at)
        return {};
    return {bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + length)};
}

// The format and content rules every icon PNG keeps, whatever file it sits in.
void expect_icon_png(const Bytes& png, std::uint32_t size)
{
    // A failed ASSERT below leaves only this function; the calling test carries on with its next
    // step or file.
    const auto image = decode_png(png);
    EXPECT_EQ(image.width, size);
    EXPECT_EQ(image.height, size);
    EXPECT_EQ(image.bit_depth, 8);
    // In PNG, colour type 6 is RGB with an alpha channel, hence four bytes per pixel below.
    EXPECT_EQ(image.colour_type, 6);
    EXPECT_EQ(image.interlace, 0);

    // Exactly IHDR, one or more IDAT, IEND: no metadata chunks that would make builds differ.
    ASSERT_GE(image.chunks.size(), 3u);
    EXPECT_EQ(image.chunks.front(), "IHDR");
    EXPECT_EQ(image.chunks.back(), "IEND");
    for (std::size_t i = 1; i + 1 < image.chunks.size(); ++i)
        EXPECT_EQ(image.chunks[i], "IDAT") << "chunk " << i;

    // Widened before multiplying, and fatal on mismatch, because the pixel and corner indexing
    // below relies on this exact length.
    ASSERT_EQ(image.rgba.size(), std::size_t{size} * size * 4);
    bool has_mark = false;
    for (std::size_t pixel = 0; pixel < image.rgba.size() / 4; ++pixel) {
        const std::uint8_t* p = &image.rgba[pixel * 4];
        ASSERT_EQ(p[3], 255) << "translucent pixel at x " << pixel % size << ", y " << pixel / size;
        has_mark = has_mark || p[0] != 255 || p[1] != 255 || p[2] != 255;
    }
    EXPECT_TRUE(has_mark) << "the image is blank white";

    // Pixels lie row by row, so a corner starts at (y * size + x) * 4. For size 16 the bottom
    // right one starts at (15 * 16 + 15) * 4 = 1020, the last four of 1024 bytes.
    const std::size_t last = size - 1;
    const std::array<std::pair<std::size_t, std::size_t>, 4> corners = {{{0, 0}, {last, 0}, {0, last}, {last, last}}};
    for (const auto& [x, y] : corners) {
        const Bytes corner(image.rgba.begin() + static_cast<std::ptrdiff_t>((y * size + x) * 4),
                           image.rgba.begin() + static_cast<std::ptrdiff_t>((y * size + x) * 4 + 4));
        EXPECT_EQ(corner, (Bytes{255, 255, 255, 255})) << "corner at x " << x << ", y " << y;
    }
}

TEST(IconFiles, EveryPngIsOpaqueRgbaOfItsNamedSizeWithWhiteCorners)
{
    for (const auto& file : kPngFiles) {
        SCOPED_TRACE(file.name);
        expect_icon_png(icon_file(file.name), file.size);
    }
}

TEST(IconFiles, IcoDirectoryHoldsCopiesOfThePngsInOrder)
{
    // The order matters: entry i of the directory is compared with row i here, and the images must
    // follow in the same order.
    constexpr std::array<std::pair<std::uint32_t, const char*>, 6> kEntries = {{
        {32, "32x32.png"},
        {16, "16x16.png"},
        {24, "24x24.png"},
        {48, "48x48.png"},
        {64, "64x64.png"},
        {256, "256x256.png"},
    }};
    const Bytes ico = icon_file("icon.ico");
    // A 6-byte header and six 16-byte entries make 102 bytes. Stopping here when the file is
    // shorter keeps the unchecked ico[...] reads below in range.
    ASSERT_GE(ico.size(), 6 + 16 * kEntries.size());
    EXPECT_EQ(little_endian(ico, 0, 2), 0u) << "reserved";
    EXPECT_EQ(little_endian(ico, 2, 2), 1u) << "type 1 is an icon";
    ASSERT_EQ(little_endian(ico, 4, 2), kEntries.size());

    // The first image must start right after the directory, at 102; each later one starts where
    // the previous ended, so gaps and overlaps both fail.
    std::size_t expected_offset = 6 + 16 * kEntries.size();
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        const auto& [size, name] = kEntries[i];
        SCOPED_TRACE(name);
        const std::size_t entry = 6 + 16 * i;
        // Width and height are one byte each, which cannot hold 256; the format writes it as 0.
        const std::uint32_t side = size == 256 ? 0 : size;
        EXPECT_EQ(ico[entry], side) << "width";
        EXPECT_EQ(ico[entry + 1], side) << "height";
        EXPECT_EQ(ico[entry + 2], 0) << "colour count";
        EXPECT_EQ(ico[entry + 3], 0) << "reserved";
        EXPECT_EQ(little_endian(ico, entry + 4, 2), 1u) << "planes";
        EXPECT_EQ(little_endian(ico, entry + 6, 2), 32u) << "bits per pixel";
        const Bytes png = icon_file(name);
        EXPECT_EQ(little_endian(ico, entry + 8, 4), png.size()) << "byte size";
        EXPECT_EQ(little_endian(ico, entry + 12, 4), expected_offset) << "offset";
        // Compared inside EXPECT_TRUE so a failure prints the name and not both files' bytes.
        EXPECT_TRUE(slice(ico, expected_offset, png.size()) == png) << "the stored image differs from " << name;
        expected_offset += png.size();
    }
    EXPECT_EQ(ico.size(), expected_offset) << "bytes after the last image";
}

TEST(IconFiles, IcnsHoldsPngImagesAt128And256And512)
{
    struct Element {
        const char* type;
        std::uint32_t size;
        const char* same_as; // the committed PNG it must equal, if any
    };
    constexpr std::array<Element, 3> kElements = {{
        {"ic07", 128, "128x128.png"},
        {"ic08", 256, "256x256.png"},
        {"ic09", 512, nullptr},
    }};
    const Bytes icns = icon_file("icon.icns");
    ASSERT_GE(icns.size(), 8u);
    EXPECT_EQ(std::string(icns.begin(), icns.begin() + 4), "icns");
    EXPECT_EQ(big_endian32(icns, 4), icns.size()) << "total length";

    // Elements start after the 8-byte file header, the magic and the total length.
    std::size_t at = 8;
    for (const auto& element : kElements) {
        SCOPED_TRACE(element.type);
        // Ensures the element's 4-byte type and 4-byte length can be read.
        ASSERT_LE(at + 8, icns.size()) << "element missing";
        EXPECT_EQ(std::string(icns.begin() + static_cast<std::ptrdiff_t>(at),
                              icns.begin() + static_cast<std::ptrdiff_t>(at + 4)),
                  element.type);
        // The length counts the element's own 8-byte header, so the image takes length - 8 bytes
        // and the next element begins at + length.
        const std::uint32_t length = big_endian32(icns, at + 4);
        // A smaller value would wrap around in the unsigned subtraction below.
        ASSERT_GE(length, 8u);
        const Bytes png = slice(icns, at + 8, length - 8);
        ASSERT_EQ(png.size(), length - 8u) << "element runs past the end";
        expect_icon_png(png, element.size);
        if (element.same_as != nullptr) {
            EXPECT_TRUE(png == icon_file(element.same_as)) << "differs from " << element.same_as;
        }
        at += length;
    }
    EXPECT_EQ(at, icns.size()) << "bytes after the last element";
}

TEST(IconFiles, CompiledInWindowIconEqualsThe32PixelPng)
{
    // 32 * 32 pixels of 4 bytes each; the included file provides the initializer list.
    static constexpr std::uint8_t pixels[4096] = {
#include KORVELLE_WINDOW_ICON_INC
    };
    const auto image = decode_png(icon_file("32x32.png"));
    // Must hold before std::mismatch, which takes its range from pixels alone and would run past a
    // shorter decoded image.
    ASSERT_EQ(image.rgba.size(), sizeof pixels);
    const auto mismatch = std::mismatch(std::begin(pixels), std::end(pixels), image.rgba.begin());
    EXPECT_EQ(mismatch.first, std::end(pixels)) << "first difference at byte " << (mismatch.first - std::begin(pixels))
                                                << ": regenerate with icons/generate.py";
}

} // namespace
