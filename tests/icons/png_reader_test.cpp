// Checks the test helper test_support::decode_png on PNGs built here, with every filter type.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/png_reader.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_support::decode_png;
using testing::HasSubstr;

// A row is 8 * 4 = 32 bytes of RGBA, 33 with its filter byte in front, so the raw image has 8 * 33
// = 264 bytes.
constexpr std::uint32_t kWidth = 8;
constexpr std::uint32_t kHeight = 8;
// One filter type per row; row 0 uses Average with no row above.
const std::vector<std::uint8_t> kRowFilters = {3, 4, 0, 1, 2, 3, 4, 4};

// PNG stores its numbers with the most significant byte first: 8 becomes 0, 0, 0, 8.
void put32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the data alone, while the CRC covers type and data, which is why these two are
// joined in typed first. With empty data the chunk is 12 bytes long.
Bytes chunk(const std::string& type, const Bytes& data)
{
    Bytes out;
    put32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), typed.data(), static_cast<uInt>(typed.size()))));
    return out;
}

Bytes png(const std::vector<Bytes>& chunks)
{
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const auto& c : chunks)
        out.insert(out.end(), c.begin(), c.end());
    return out;
}

Bytes ihdr(std::uint8_t colour_type = 6, std::uint8_t interlace = 0)
{
    Bytes data;
    put32(data, kWidth);
    put32(data, kHeight);
    // Bit depth 8, colour type, compression and filter method 0, then interlace: with the two
    // sizes this makes the 13 data bytes of an IHDR. Colour type 6 is RGBA.
    data.insert(data.end(), {8, colour_type, 0, 0, interlace});
    return chunk("IHDR", data);
}

Bytes deflate(const Bytes& raw)
{
    // compress2 reads length as the room in out and writes back the size it used, so the buffer
    // starts at the worst case and is cut afterwards.
    uLongf length = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(length);
    if (compress2(out.data(), &length, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
        throw std::runtime_error("compress2 failed");
    }
    out.resize(length);
    return out;
}

// Values from a small set, arranged so that the Paeth rows hit its ties (left = up-left and
// up = up-left distances equal), Average sees odd sums, and differences wrap around.
Bytes sample_pixels()
{
    constexpr std::uint8_t kValues[6] = {0, 50, 100, 150, 200, 255};
    Bytes rgba;
    // Adding i / 6 shifts the sequence by one after each six bytes: byte 5 is 255 and byte 6 is
    // 50, not 0.
    for (std::uint32_t i = 0; i < kWidth * kHeight * 4; ++i)
        rgba.push_back(kValues[(i + i / 6) % 6]);
    return rgba;
}

// Applies kRowFilters the way an encoder does: the stored byte is the value minus the prediction.
Bytes filtered(const Bytes& rgba)
{
    const std::size_t stride = kWidth * 4;
    Bytes out;
    for (std::size_t y = 0; y < kHeight; ++y) {
        out.push_back(kRowFilters[y]);
        for (std::size_t i = 0; i < stride; ++i) {
            const std::size_t at = y * stride + i;
            // Predictions come from the unfiltered pixels, since a decoder has restored these
            // bytes by the time it needs them. Four bytes back is the same channel of the pixel to
            // the left; outside the image the value is 0.
            const int a = i >= 4 ? rgba[at - 4] : 0;
            const int b = y > 0 ? rgba[at - stride] : 0;
            const int c = y > 0 && i >= 4 ? rgba[at - stride - 4] : 0;
            const int p = a + b - c;
            // Ties go to a, then b, then c, and a decoder has to break them the same way. With a =
            // 200, b = 50 and c = 100, p is 150 and the distances are 50, 100 and 50, so a wins
            // over c.
            const int paeth = (std::abs(p - a) <= std::abs(p - b) && std::abs(p - a) <= std::abs(p - c)) ? a
                              : std::abs(p - b) <= std::abs(p - c)                                       ? b
                                                                                                         : c;
            // The filter type is the index. The sum is taken as int, so 255 + 200 halves to 227
            // instead of wrapping first.
            const int predictions[5] = {0, a, b, (a + b) / 2, paeth};
            // The cast keeps the difference modulo 256: 0 - 50 is stored as 206, and 206 + 50
            // gives 0 again in a byte.
            out.push_back(static_cast<std::uint8_t>(rgba[at] - predictions[kRowFilters[y]]));
        }
    }
    return out;
}

TEST(PngReader, DecodesEveryFilterTypeAcrossSplitIdatChunks)
{
    const Bytes rgba = sample_pixels();
    const Bytes compressed = deflate(filtered(rgba));
    // The cut ignores the structure of the zlib stream, so the data of both IDAT chunks has to be
    // joined before it inflates to the whole image.
    const std::size_t half = compressed.size() / 2;
    const Bytes first(compressed.begin(), compressed.begin() + static_cast<std::ptrdiff_t>(half));
    const Bytes second(compressed.begin() + static_cast<std::ptrdiff_t>(half), compressed.end());

    const auto image = decode_png(png({ihdr(), chunk("IDAT", first), chunk("IDAT", second), chunk("IEND", {})}));
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    EXPECT_EQ(image.chunks, (std::vector<std::string>{"IHDR", "IDAT", "IDAT", "IEND"}));
    EXPECT_EQ(image.rgba, rgba);
}

TEST(PngReader, RejectsBrokenFiles)
{
    const Bytes raw = filtered(sample_pixels());
    const Bytes idat = chunk("IDAT", deflate(raw));
    const Bytes iend = chunk("IEND", {});
    const Bytes good = png({ihdr(), idat, iend});

    Bytes bad_signature = good;
    bad_signature[1] = 'Q';
    Bytes bad_crc = good;
    bad_crc[8 + 8 + 13] ^= 0x01; // first CRC byte of IHDR
    Bytes bad_filter = raw;
    // Byte 66 is the filter byte of row 2, and 5 is the first value past the known types 0 to 4.
    bad_filter[(kWidth * 4 + 1) * 2] = 5;
    // This and long_data inflate without error, to 263 and 265 bytes instead of 264, so only a
    // check of the length can refuse them.
    const Bytes short_data(raw.begin(), raw.end() - 1);
    Bytes long_data = raw;
    long_data.push_back(0);

    const struct {
        const char* what;
        Bytes file;
        const char* reason; // part of the error message
    } cases[] = {
        {"wrong signature", bad_signature, "signature"},
        {"wrong CRC", bad_crc, "bad CRC in chunk IHDR"},
        {"cut short", Bytes(good.begin(), good.end() - 6), "truncated"},
        {"IHDR not first", png({idat, ihdr(), iend}), "IHDR must be the first"},
        {"no IEND", png({ihdr(), idat}), "IEND is not the last"},
        {"chunk after IEND", png({ihdr(), idat, iend, chunk("tEXt", {'a', 0, 'b'})}), "after IEND"},
        {"IDAT chunks apart", png({ihdr(), idat, chunk("tEXt", {'a', 0, 'b'}), chunk("IDAT", {}), iend}),
         "not consecutive"},
        {"no IDAT", png({ihdr(), iend}), "no IDAT"},
        {"RGB colour type", png({ihdr(2), idat, iend}), "colour type 2"},
        {"interlaced", png({ihdr(6, 1), idat, iend}), "interlace 1"},
        {"unknown filter type", png({ihdr(), chunk("IDAT", deflate(bad_filter)), iend}),
         "row 2 has unknown filter type 5"},
        {"too little image data", png({ihdr(), chunk("IDAT", deflate(short_data)), iend}), "wrong length"},
        {"too much image data", png({ihdr(), chunk("IDAT", deflate(long_data)), iend}), "wrong length"},
        {"not zlib data", png({ihdr(), chunk("IDAT", raw), iend}), "does not inflate"},
    };
    ASSERT_NO_THROW(decode_png(good));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            decode_png(c.file);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.reason));
        }
    }
}

} // namespace
