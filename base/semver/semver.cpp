#include "base/semver/semver.hpp"

#include "base/ascii.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>

namespace base {

namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr bool is_identifier_char(char c) { return is_digit(c) || is_ascii_alpha(c) || c == '-'; }

bool is_numeric(std::string_view identifier)
{
    return !identifier.empty() && std::all_of(identifier.begin(), identifier.end(), is_digit);
}

constexpr bool is_printable(char c) { return c > ' ' && c < 0x7f; }

std::string hex_byte(char c)
{
    constexpr char digits[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    return {digits[byte >> 4], digits[byte & 0x0f]};
}

// The input as it appears in an error: in double quotes, with quotes, backslashes and anything
// outside printable ASCII escaped, so a stray newline or NUL shows up instead of hiding.
std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (is_printable(c) || c == ' ') {
            out += c;
        } else {
            out += "\\x" + hex_byte(c);
        }
    }
    out += '"';
    return out;
}

// How an unexpected byte is named in an error: "character 'x'", "space" or "byte 0x0A".
std::string describe(char c)
{
    if (c == ' ') {
        return "space";
    }
    if (is_printable(c)) {
        return std::string("character '") + c + "'";
    }
    return "byte 0x" + hex_byte(c);
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Result<SemanticVersion> parse()
    {
        if (text_.empty()) {
            return fail("the text is empty");
        }
        if (text_.front() == 'v' || text_.front() == 'V') {
            return fail("it starts with \"v\"; write the version without it");
        }

        SemanticVersion version;
        // Each number but the last is followed by "."; a separator that isn't there, or the
        // start of a pre-release or build, means the next number was left out.
        const struct {
            std::uint64_t* field;
            const char* name;
        } numbers[] = {
            {&version.major, "major version"}, {&version.minor, "minor version"}, {&version.patch, "patch version"}};
        for (std::size_t i = 0; i < std::size(numbers); ++i) {
            if (i > 0) {
                if (at_end() || peek() == '-' || peek() == '+') {
                    return fail(std::string(numbers[i].name) + " is missing");
                }
                if (peek() != '.') {
                    return unexpected(std::string("after the ") + numbers[i - 1].name);
                }
                ++pos_;
            }
            if (auto error = number(numbers[i].name, *numbers[i].field)) {
                return *error;
            }
        }

        if (!at_end() && peek() == '-') {
            ++pos_;
            if (auto error = identifiers(true, version.pre_release)) {
                return *error;
            }
        }
        if (!at_end() && peek() == '+') {
            ++pos_;
            if (auto error = identifiers(false, version.build)) {
                return *error;
            }
        }
        if (!at_end()) {
            // Identifiers stop only at the end, "." or "+", so what is left here follows the
            // patch version directly.
            return unexpected("after the patch version");
        }
        return version;
    }

private:
    bool at_end() const { return pos_ == text_.size(); }
    char peek() const { return text_[pos_]; }

    Error fail(const std::string& problem) const
    {
        return make_error("invalid semantic version " + quoted(text_) + ": " + problem);
    }

    Error unexpected(const std::string& where) const
    {
        return fail("unexpected " + describe(peek()) + " at offset " + std::to_string(pos_) + " " + where);
    }

    std::optional<Error> number(const char* name, std::uint64_t& out)
    {
        const std::size_t start = pos_;
        while (!at_end() && is_digit(peek())) {
            ++pos_;
        }
        const std::string_view digits = text_.substr(start, pos_ - start);
        if (digits.empty()) {
            if (at_end() || peek() == '-' || peek() == '+') {
                return fail(std::string(name) + " is missing");
            }
            if (peek() == '.') {
                return fail(std::string(name) + " is empty");
            }
            return unexpected(std::string("in the ") + name);
        }
        if (digits.size() > 1 && digits.front() == '0') {
            return fail(std::string(name) + " has a leading zero");
        }

        constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t value = 0;
        for (char c : digits) {
            const auto digit = static_cast<std::uint64_t>(c - '0');
            if (value > (max - digit) / 10) {
                return fail(std::string(name) + " " + std::string(digits) + " is too large; the greatest is " +
                            std::to_string(max));
            }
            value = value * 10 + digit;
        }
        out = value;
        return std::nullopt;
    }

    // Dot-separated identifiers up to the end of the text or, for the pre-release, a "+".
    std::optional<Error> identifiers(bool pre_release, std::vector<std::string>& out)
    {
        const std::string kind = pre_release ? "pre-release" : "build";
        const std::string where = pre_release ? "in the pre-release" : "in the build metadata";
        for (;;) {
            const std::size_t start = pos_;
            while (!at_end() && is_identifier_char(peek())) {
                ++pos_;
            }
            const std::string_view identifier = text_.substr(start, pos_ - start);
            if (identifier.empty()) {
                if (!at_end() && peek() != '.' && !(pre_release && peek() == '+')) {
                    return unexpected(where);
                }
                return fail(kind + " identifier at offset " + std::to_string(start) + " is empty");
            }
            // Build metadata has no precedence, so digits there are just text and may start
            // with 0.
            if (pre_release && is_numeric(identifier) && identifier.size() > 1 && identifier.front() == '0') {
                return fail(kind + " identifier \"" + std::string(identifier) + "\" has a leading zero");
            }
            out.emplace_back(identifier);

            if (at_end() || (pre_release && peek() == '+')) {
                return std::nullopt;
            }
            if (peek() != '.') {
                return unexpected(where);
            }
            ++pos_;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

std::strong_ordering compare_identifiers(std::string_view a, std::string_view b)
{
    const bool a_numeric = is_numeric(a);
    const bool b_numeric = is_numeric(b);
    if (a_numeric != b_numeric) {
        return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    // Numeric identifiers have no leading zeros, so the longer digit string is the larger
    // number and equal lengths compare as text; this also covers values past 64 bits.
    if (a_numeric && a.size() != b.size()) {
        return a.size() <=> b.size();
    }
    // std::string_view compares through char_traits<char>, which orders bytes as unsigned
    // char, i.e. by ASCII for identifier characters.
    const int c = a.compare(b);
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

void append_joined(std::string& out, char lead, const std::vector<std::string>& identifiers)
{
    if (identifiers.empty()) {
        return;
    }
    out += lead;
    for (std::size_t i = 0; i < identifiers.size(); ++i) {
        if (i > 0) {
            out += '.';
        }
        out += identifiers[i];
    }
}

} // namespace

std::string SemanticVersion::to_string() const
{
    std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    append_joined(out, '-', pre_release);
    append_joined(out, '+', build);
    return out;
}

Result<SemanticVersion> parse_semver(std::string_view text) { return Parser(text).parse(); }

std::strong_ordering compare_precedence(const SemanticVersion& a, const SemanticVersion& b)
{
    if (auto c = a.major <=> b.major; c != 0) {
        return c;
    }
    if (auto c = a.minor <=> b.minor; c != 0) {
        return c;
    }
    if (auto c = a.patch <=> b.patch; c != 0) {
        return c;
    }
    // A release ranks above any of its pre-releases.
    if (a.pre_release.empty() != b.pre_release.empty()) {
        return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    }
    const std::size_t shared = std::min(a.pre_release.size(), b.pre_release.size());
    for (std::size_t i = 0; i < shared; ++i) {
        if (auto c = compare_identifiers(a.pre_release[i], b.pre_release[i]); c != 0) {
            return c;
        }
    }
    return a.pre_release.size() <=> b.pre_release.size();
}

bool operator==(const SemanticVersion& a, const SemanticVersion& b)
{
    return a.major == b.major && a.minor == b.minor && a.patch == b.patch && a.pre_release == b.pre_release &&
           a.build == b.build;
}

} // namespace base
