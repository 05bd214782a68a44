/*
 * Reads IPv4 and IPv6 addresses from host text and writes them back in one normal form. For IPv4
 * the host is split on dots and each part is read as a number in its own radix; ends_in_a_number
 * uses the same two helpers to decide whether a host has to be an address at all. The IPv6 parser
 * fills eight 16-bit pieces from the left and afterwards shifts those behind a "::" to the right
 * end.
 */
#include "base/url/ip_address.hpp"

#include "base/url/code_points.hpp"

#include <optional>
#include <vector>

namespace base::url_detail {
namespace {

// The result is never empty: "1.2." gives "1", "2" and "", and an empty text gives one empty part,
// so callers may use back().
std::vector<std::string_view> split_on_dots(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const auto dot = text.find('.');
        parts.push_back(text.substr(0, dot));
        if (dot == std::string_view::npos)
            return parts;
        text.remove_prefix(dot + 1);
    }
}

// Any value above this is out of range for every use below; larger inputs saturate here so
// long digit strings cannot overflow.
constexpr std::uint64_t saturated = std::uint64_t{1} << 40;

// The IPv4 number parser: decimal, "0x" hex or "0" octal; null on failure.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    unsigned radix = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        radix = 16;
        // A bare "0x" leaves no digits and so reads as 0.
        text.remove_prefix(2);
    } else if (text.size() >= 2 && text[0] == '0') {
        radix = 8;
        text.remove_prefix(1);
    }
    std::uint64_t value = 0;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        unsigned digit = 0;
        if (radix == 16 && is_ascii_hex_digit(c))
            digit = static_cast<unsigned>(hex_value(c));
        else if (is_ascii_digit(c) && static_cast<unsigned>(c - '0') < radix)
            digit = c - '0';
        else
            return std::nullopt;
        value = value * radix + digit;
        // value was at most 2^40 before this step, so the product stays below 2^45 and cannot
        // wrap.
        if (value > saturated)
            value = saturated;
    }
    return value;
}

} // namespace

bool ends_in_a_number(std::string_view host)
{
    auto parts = split_on_dots(host);
    if (parts.back().empty()) {
        if (parts.size() == 1)
            return false;
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    // Digits alone settle it, even where the number parser would fail: "1.09" ends in a bad octal
    // number and must be refused, not taken for a domain.
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos)
        return true;
    return parse_ipv4_number(last).has_value();
}

Result<std::uint32_t> parse_ipv4(std::string_view host)
{
    auto parts = split_on_dots(host);
    if (parts.back().empty() && parts.size() > 1)
        parts.pop_back();
    if (parts.size() > 4)
        return make_error("IPv4 address with too many parts");
    std::vector<std::uint64_t> numbers;
    for (std::string_view part : parts) {
        const auto number = parse_ipv4_number(part);
        if (!number)
            return make_error("invalid IPv4 address part");
        numbers.push_back(*number);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255)
            return make_error("IPv4 address part out of range");
    }
    // The last number fills all the bytes the earlier parts left: "127.1" is 127.0.0.1.
    const std::uint64_t last = numbers.back();
    // With n numbers the last may take 5 - n bytes: below 2^24 for "127.1", below 2^32 for a lone
    // number.
    if (last >= (std::uint64_t{1} << (8 * (5 - numbers.size()))))
        return make_error("IPv4 address out of range");
    std::uint64_t address = last;
    // "1.2.3" starts from 3 and adds 1 << 24 and 2 << 16, giving 1.2.0.3.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        address += numbers[i] << (8 * (3 - i));
    return static_cast<std::uint32_t>(address);
}

Result<Ipv6Address> parse_ipv6(std::string_view text)
{
    const auto invalid = [] { return make_error("invalid IPv6 address"); };
    Ipv6Address address{};
    std::size_t piece = 0;
    std::optional<std::size_t> compress;
    std::size_t i = 0;
    const auto c = [&]() -> unsigned char { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
    const auto at_end = [&] { return i >= text.size(); };

    if (c() == ':') {
        if (text.size() < 2 || text[1] != ':')
            return invalid();
        i += 2;
        // The slot passed over stays zero, so "::" stands for at least one zero piece. compress is
        // the index of the first piece after it.
        compress = ++piece;
    }
    while (!at_end()) {
        if (piece == 8)
            return invalid();
        if (c() == ':') {
            if (compress)
                return invalid();
            ++i;
            compress = ++piece;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        // A fifth hex digit is left unread and fails the separator check below.
        while (length < 4 && !at_end() && is_ascii_hex_digit(c())) {
            value = value * 16 + static_cast<unsigned>(hex_value(c()));
            ++i;
            ++length;
        }
        if (!at_end() && c() == '.') {
            // An IPv4 address in the last 32 bits, as in "::ffff:192.0.2.1".
            if (length == 0)
                return invalid();
            // The digits were read as hex; go back and read them as decimal.
            i -= length;
            // The address fills two pieces, so at most six may come before it.
            if (piece > 6)
                return invalid();
            int numbers_seen = 0;
            while (!at_end()) {
                if (numbers_seen > 0) {
                    if (c() == '.' && numbers_seen < 4)
                        ++i;
                    else
                        return invalid();
                }
                if (at_end() || !is_ascii_digit(c()))
                    return invalid();
                std::optional<unsigned> ipv4_piece;
                while (!at_end() && is_ascii_digit(c())) {
                    const unsigned number = c() - '0';
                    if (!ipv4_piece)
                        ipv4_piece = number;
                    else if (*ipv4_piece == 0)
                        return invalid(); // no leading zeros
                    else
                        *ipv4_piece = *ipv4_piece * 10 + number;
                    // Checked at each digit, so the number cannot grow past 2559.
                    if (*ipv4_piece > 255)
                        return invalid();
                    ++i;
                }
                // Two numbers share a piece: 192 then 0 makes 0xC0, then 0xC000.
                address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4)
                    ++piece;
            }
            if (numbers_seen != 4)
                return invalid();
            break;
        }
        if (!at_end() && c() == ':') {
            ++i;
            // A single colon may not end the text; "1::" gets past this with its second colon
            // still unread.
            if (at_end())
                return invalid();
        } else if (!at_end()) {
            return invalid();
        }
        address[piece++] = static_cast<std::uint16_t>(value);
    }
    if (compress) {
        // Move the pieces after "::" to the end; the zeros between them are the compressed run.
        std::size_t swaps = piece - *compress;
        piece = 7;
        // For "1::2:3" compress is 2 and piece was 4, so two swaps move slot 3 to 7 and slot 2 to
        // 6, leaving 1, five zeros, 2 and 3.
        while (piece != 0 && swaps > 0) {
            std::swap(address[piece], address[*compress + swaps - 1]);
            --piece;
            --swaps;
        }
    } else if (piece != 8) {
        return invalid();
    }
    return address;
}

std::string serialize_ipv4(std::uint32_t address)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((address >> shift) & 0xFF);
        if (shift != 0)
            out.push_back('.');
    }
    return out;
}

std::string serialize_ipv6(const Ipv6Address& address)
{
    // The first longest run of at least two zero pieces is written as "::".
    std::optional<std::size_t> compress;
    // Starting at 1 keeps a lone zero piece from being shortened, and the strict comparison below
    // keeps the first of two equal runs.
    std::size_t best_length = 1;
    for (std::size_t start = 0; start < 8;) {
        if (address[start] != 0) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < 8 && address[end] == 0)
            ++end;
        if (end - start > best_length) {
            best_length = end - start;
            compress = start;
        }
        start = end;
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t piece = 0; piece < 8; ++piece) {
        if (compress && piece == *compress) {
            // An earlier piece has already written its colon, so one more completes the "::".
            out += piece == 0 ? "::" : ":";
            // The loop's own increment skips the last piece of the run.
            piece += best_length - 1;
            continue;
        }
        bool leading = true;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned digit = (address[piece] >> shift) & 0xF;
            // The last digit is written even when zero, so a zero piece prints as "0".
            if (leading && digit == 0 && shift != 0)
                continue;
            leading = false;
            out.push_back(hex[digit]);
        }
        if (piece != 7)
            out.push_back(':');
    }
    return out;
}

} // namespace base::url_detail
