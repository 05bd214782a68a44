/*
 * Decodes a PNG held in memory in three stages. decode_png walks the chunks, checking structure
 * and CRCs and gathering the IDAT data; inflate_all then expands that data to exactly the size the
 * header implies; unfilter finally turns the filtered rows into plain RGBA. Each stage relies on
 * the checks of the one before, and a failed check throws through fail, so no partly decoded image
 * is returned.
 */
#include "support/png_reader.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kBytesPerPixel = 4;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("PNG: " + what); }

// Takes the most significant byte first: 00 00 01 02 gives 258. Indexing is unchecked, so the
// caller must know that four bytes follow.
std::uint32_t big_endian32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// Picks the neighbour nearest to a + b - c, with ties going to a, then b. For a = 10, b = 20, c =
// 12 the estimate is 18, the distances are 8, 2 and 6, and b wins. The arithmetic stays in int
// because the estimate can leave the range of a byte.
std::uint8_t paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

std::vector<std::uint8_t> inflate_all(const std::vector<std::uint8_t>& compressed, std::size_t expected)
{
    // One spare byte: more data than expected shows up as a length mismatch or Z_BUF_ERROR.
    std::vector<std::uint8_t> out(expected + 1);
    // Goes in as the buffer's capacity and comes back as the number of bytes written.
    uLongf out_length = static_cast<uLongf>(out.size());
    const int status = uncompress(out.data(), &out_length, compressed.data(), static_cast<uLong>(compressed.size()));
    if (status != Z_OK)
        fail("zlib data does not inflate (zlib status " + std::to_string(status) + ")");
    if (out_length != expected) {
        fail("inflated image data has the wrong length (" + std::to_string(out_length) + " bytes, expected " +
             std::to_string(expected) + ")");
    }
    out.resize(expected);
    return out;
}

// Undoes the per-row filters in place and returns the pixel bytes without the filter-type bytes.
std::vector<std::uint8_t> unfilter(const std::vector<std::uint8_t>& raw, std::size_t width, std::size_t height)
{
    // In raw each row has one more byte than this, its filter type. At width 2 the stride is 8 and
    // row 1 starts at raw byte 9.
    const std::size_t stride = width * kBytesPerPixel;
    std::vector<std::uint8_t> pixels(stride * height);
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t filter = raw[y * (stride + 1)];
        const std::uint8_t* in = &raw[y * (stride + 1) + 1];
        std::uint8_t* row = &pixels[y * stride];
        const std::uint8_t* up_row = y > 0 ? &pixels[(y - 1) * stride] : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            // The neighbours are bytes already decoded, in the same channel one pixel back or one
            // row up, so rows and bytes must be handled in order. Outside the image they count as
            // 0.
            const int left = i >= kBytesPerPixel ? row[i - kBytesPerPixel] : 0;
            const int up = up_row != nullptr ? up_row[i] : 0;
            const int up_left = up_row != nullptr && i >= kBytesPerPixel ? up_row[i - kBytesPerPixel] : 0;
            int predictor = 0;
            switch (filter) {
            case 0: predictor = 0; break;
            case 1: predictor = left; break;
            case 2: predictor = up; break;
            case 3: predictor = (left + up) / 2; break;
            case 4: predictor = paeth(left, up, up_left); break;
            default: fail("row " + std::to_string(y) + " has unknown filter type " + std::to_string(filter));
            }
            // The sum wraps modulo 256, as the filters require: 250 + 10 gives 4.
            row[i] = static_cast<std::uint8_t>(in[i] + predictor);
        }
    }
    return pixels;
}

} // namespace

PngImage decode_png(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
        fail("missing signature");
    }
    PngImage image;
    std::vector<std::uint8_t> compressed;
    std::size_t at = kSignature.size();
    while (at < bytes.size()) {
        // Besides its data a chunk takes 12 bytes: four each for length, type and CRC.
        if (bytes.size() - at < 12)
            fail("truncated chunk header at byte " + std::to_string(at));
        const std::uint32_t length = big_endian32(bytes, at);
        // Subtracts on the right, where the check above rules out going below zero; length + 12
        // could wrap in 32 bits.
        if (length > bytes.size() - at - 12)
            fail("chunk at byte " + std::to_string(at) + " runs past the end");
        const std::string name(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        // The CRC covers the type and the data, but not the length.
        const auto typed_data = bytes.subspan(at + 4, 4 + std::size_t{length});
        const auto crc = static_cast<std::uint32_t>(
            crc32(crc32(0L, Z_NULL, 0), typed_data.data(), static_cast<uInt>(typed_data.size())));
        if (crc != big_endian32(bytes, at + 8 + length))
            fail("bad CRC in chunk " + name);
        const auto data = bytes.subspan(at + 8, length);

        // The two sides differ only for the allowed cases, so one test catches both a wrong first
        // chunk and a later IHDR.
        if (image.chunks.empty() != (name == "IHDR"))
            fail("IHDR must be the first chunk and appear once");
        if (!image.chunks.empty() && image.chunks.back() == "IEND")
            fail("chunk " + name + " after IEND");
        const bool had_idat = std::find(image.chunks.begin(), image.chunks.end(), "IDAT") != image.chunks.end();
        if (name == "IDAT" && had_idat && image.chunks.back() != "IDAT") {
            fail("IDAT chunks are not consecutive");
        }
        if (name == "IHDR") {
            if (length != 13)
                fail("IHDR has length " + std::to_string(length));
            image.width = big_endian32(data, 0);
            image.height = big_endian32(data, 4);
            image.bit_depth = data[8];
            image.colour_type = data[9];
            image.interlace = data[12];
            if (data[10] != 0 || data[11] != 0)
                fail("unknown compression or filter method");
        } else if (name == "IDAT") {
            // The IDAT chunks are pieces of one zlib stream that may be cut anywhere, so they are
            // joined before inflating.
            compressed.insert(compressed.end(), data.begin(), data.end());
        }
        image.chunks.push_back(name);
        at += 12 + std::size_t{length};
    }
    if (image.chunks.empty() || image.chunks.back() != "IEND")
        fail("IEND is not the last chunk");
    if (std::find(image.chunks.begin(), image.chunks.end(), "IDAT") == image.chunks.end())
        fail("no IDAT chunk");
    if (image.bit_depth != 8 || image.colour_type != 6 || image.interlace != 0) {
        fail("only 8-bit RGBA without interlace is supported (bit depth " + std::to_string(image.bit_depth) +
             ", colour type " + std::to_string(image.colour_type) + ", interlace " + std::to_string(image.interlace) +
             ")");
    }
    // Bounds the allocations below: at 16384 x 16384 the raw data is 65537 * 16384 bytes, about 1
    // GiB. Ruling out zero also keeps unfilter from indexing empty buffers.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        fail("unreasonable size " + std::to_string(image.width) + " x " + std::to_string(image.height));
    }
    const std::size_t stride = std::size_t{image.width} * kBytesPerPixel;
    const auto raw = inflate_all(compressed, (stride + 1) * image.height);
    image.rgba = unfilter(raw, image.width, image.height);
    return image;
}

std::vector<std::uint8_t> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace test_support
