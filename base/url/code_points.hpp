// Code points and UTF-8 for the URL parser: decoding with U+FFFD for bytes that are not UTF-8,
// encoding, and the ASCII classes the WHATWG URL Standard names.
#pragma once

#include "base/ascii.hpp"
#include "base/utf8.hpp"

#include <string>
#include <string_view>

namespace base::url_detail {

inline constexpr char32_t replacement_character = 0xFFFD;

// Decodes UTF-8 as the WHATWG Encoding Standard's UTF-8 decoder does: each maximal ill-formed
// subsequence becomes one U+FFFD, so surrogates and overlong forms never come out.
std::u32string decode_utf8(std::string_view bytes);

using base::append_utf8;
using base::ascii_lower;
using base::is_ascii_alpha;

// decode_utf8 and back: valid UTF-8 text with the same U+FFFD replacements.
std::string to_valid_utf8(std::string_view bytes);

constexpr bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_alphanumeric(char32_t c) { return is_ascii_digit(c) || is_ascii_alpha(c); }
constexpr bool is_ascii_hex_digit(char32_t c)
{
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr int hex_value(char32_t c)
{
    return is_ascii_digit(c) ? static_cast<int>(c - '0') : static_cast<int>((c | 0x20) - 'a' + 10);
}

} // namespace base::url_detail
