/*
 * Decodes bytes to code points in one pass and encodes them again. The decoder collects a sequence
 * in code_point, with needed and seen counting its continuation bytes and lower and upper bounding
 * the next one; to_valid_utf8 runs that decoder and re-encodes what comes out.
 */
#include "base/url/code_points.hpp"

#include <cstdint>

namespace base::url_detail {

std::u32string decode_utf8(std::string_view bytes)
{
    std::u32string out;
    out.reserve(bytes.size());
    char32_t code_point = 0;
    int needed = 0;
    int seen = 0;
    std::uint8_t lower = 0x80;
    std::uint8_t upper = 0xBF;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (needed == 0) {
            if (byte <= 0x7F) {
                out.push_back(byte);
            } else if (byte >= 0xC2 && byte <= 0xDF) {
                needed = 1;
                code_point = byte & 0x1F;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                // The narrowed range holds for the first continuation byte only: after E0 it
                // refuses 80 to 9F, which would spell a code point that fits in two bytes.
                if (byte == 0xE0)
                    lower = 0xA0;
                if (byte == 0xED)
                    upper = 0x9F; // no surrogates
                needed = 2;
                code_point = byte & 0x0F;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                if (byte == 0xF0)
                    lower = 0x90;
                if (byte == 0xF4)
                    upper = 0x8F; // nothing above U+10FFFF
                needed = 3;
                code_point = byte & 0x07;
            } else {
                out.push_back(replacement_character);
            }
            continue;
        }
        if (byte < lower || byte > upper) {
            // The sequence broke off: it becomes one U+FFFD and this byte starts afresh.
            code_point = 0;
            needed = seen = 0;
            lower = 0x80;
            upper = 0xBF;
            out.push_back(replacement_character);
            // needed is nonzero here, so a lead byte came before and i is at least 1.
            --i;
            continue;
        }
        lower = 0x80;
        upper = 0xBF;
        // Six bits join per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code_point = (code_point << 6) | (byte & 0x3F);
        if (++seen == needed) {
            out.push_back(code_point);
            code_point = 0;
            needed = seen = 0;
        }
    }
    // Input that stops inside a sequence yields one replacement for the whole of it.
    if (needed != 0)
        out.push_back(replacement_character);
    return out;
}

std::string to_valid_utf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char32_t c : decode_utf8(bytes))
        append_utf8(out, c);
    return out;
}

} // namespace base::url_detail
