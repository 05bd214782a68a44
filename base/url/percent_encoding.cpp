/*
 * Turns text into %XX escapes for a chosen part of a URL, and such escapes back into bytes.
 * percent_encode splits its text into code points, and append_percent_encoded copies or escapes
 * each one as in_percent_encode_set decides. Decoding needs no set and works byte by byte.
 */
#include "base/url/percent_encoding.hpp"

#include "base/url/code_points.hpp"

namespace base {

bool in_percent_encode_set(char32_t c, PercentEncodeSet set)
{
    using enum PercentEncodeSet;
    if (c < 0x20 || c > 0x7E)
        return true;
    switch (set) {
    case c0_control: return false;
    case fragment: return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case query: return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
    case special_query: return c == '\'' || in_percent_encode_set(c, query);
    case path: return c == '?' || c == '^' || c == '`' || c == '{' || c == '}' || in_percent_encode_set(c, query);
    case userinfo:
        return c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || (c >= '[' && c <= '^') || c == '|' ||
               in_percent_encode_set(c, path);
    // The range '$' to '&' brings in '%', which the sets up to userinfo leave alone: "%41" stays
    // as it is under path but becomes "%2541" here.
    case component: return (c >= '$' && c <= '&') || c == '+' || c == ',' || in_percent_encode_set(c, userinfo);
    case form_urlencoded: return c == '!' || (c >= '\'' && c <= ')') || c == '~' || in_percent_encode_set(c, component);
    }
    return true;
}

void append_percent_encoded(std::string& out, char32_t code_point, PercentEncodeSet set)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    if (!in_percent_encode_set(code_point, set)) {
        // One char is enough, since everything above 0x7E belongs to every set.
        out.push_back(static_cast<char>(code_point));
        return;
    }
    std::string bytes;
    url_detail::append_utf8(bytes, code_point);
    // An unsigned byte keeps the index from byte >> 4 within 0 to 15. U+00E9 is C3 A9 in UTF-8 and
    // gives "%C3%A9".
    for (unsigned char byte : bytes) {
        out.push_back('%');
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 0x0F]);
    }
}

std::string percent_encode(std::string_view text, PercentEncodeSet set)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : url_detail::decode_utf8(text))
        append_percent_encoded(out, c, set);
    return out;
}

std::string percent_decode(std::string_view text)
{
    using url_detail::hex_value;
    using url_detail::is_ascii_hex_digit;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && is_ascii_hex_digit(at(i + 1)) && is_ascii_hex_digit(at(i + 2))) {
            out.push_back(static_cast<char>(hex_value(at(i + 1)) * 16 + hex_value(at(i + 2))));
            // Together with ++i this passes the whole escape, so decoded output is not decoded
            // again: "%2541" gives "%41", not "A".
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace base
