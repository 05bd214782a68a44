/*
 * Compiles label patterns into tokens and matches labels against them. Pattern and label both pass
 * through the same decoder, so a token compares whole characters rather than bytes. compile()
 * merges adjacent stars and hands each "[" to compile_class(), which moves the shared position
 * past the class. matches() then walks label and tokens together, going back only to the latest
 * star.
 */
#include "shell/page/access/label_pattern.hpp"

#include "shell/page/access/quoted.hpp"

#include <algorithm>
#include <cstdint>

namespace shell {

namespace {

// Bytes outside well-formed UTF-8 decode to values above the last code point, one per byte, so that
// they compare equal only to themselves and never to a real character.
constexpr char32_t stray_byte_base = 0x110000;

// Decodes strictly and never fails. E2 82 AC gives 2, then 0x82, then 0x20AC as each continuation
// byte adds six bits. If the text stops after E2 82, the result is two stray values, 0x1100E2 and
// 0x110082.
std::u32string decode(std::string_view bytes)
{
    std::u32string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Stays 0 for a byte that cannot start a sequence (0x80 to 0xC1, 0xF5 and above), which
        // sends it to the stray branch below.
        std::size_t length = 0;
        char32_t code_point = 0;
        std::uint8_t lower = 0x80;
        std::uint8_t upper = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code_point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code_point = lead & 0x0F;
            if (lead == 0xE0)
                lower = 0xA0; // no overlong forms
            if (lead == 0xED)
                upper = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code_point = lead & 0x07;
            if (lead == 0xF0)
                lower = 0x90;
            if (lead == 0xF4)
                upper = 0x8F; // nothing above U+10FFFF
        }
        std::size_t seen = 1;
        for (; seen < length && i + seen < bytes.size(); ++seen) {
            const auto byte = static_cast<std::uint8_t>(bytes[i + seen]);
            if (byte < lower || byte > upper)
                break;
            // The narrowed bounds apply to the second byte alone; later ones may be any
            // continuation byte.
            lower = 0x80;
            upper = 0xBF;
            code_point = (code_point << 6) | (byte & 0x3F);
        }
        if (length != 0 && seen == length) {
            out.push_back(code_point);
            i += length;
        } else {
            // Only the lead byte is consumed, so the bytes after it are decoded afresh and a valid
            // character following a broken sequence is kept.
            out.push_back(stray_byte_base + lead);
            ++i;
        }
    }
    return out;
}

} // namespace

bool LabelPattern::Token::admits(char32_t c) const
{
    // matches() handles any_run before it calls this, so a token asked here stands for exactly one
    // character.
    switch (kind) {
    case Kind::character: return c == character;
    case Kind::any_character:
    case Kind::any_run: return true;
    case Kind::character_class: {
        const bool member =
            std::any_of(ranges.begin(), ranges.end(), [c](const Range& r) { return r.first <= c && c <= r.last; });
        // For "[!a-c]" and b, member and negated are both true, so b is refused; d is admitted.
        return member != negated;
    }
    }
    return false;
}

// `at` is just past the "[" and ends just past the closing "]".
base::Result<LabelPattern::Token> LabelPattern::compile_class(std::u32string_view text, std::size_t& at)
{
    Token token;
    token.kind = Kind::character_class;
    if (at < text.size() && (text[at] == '!' || text[at] == '^')) {
        token.negated = true;
        ++at;
    }
    // One member character, escaped or not; false when the text ends first.
    const auto member = [&](char32_t& out) {
        if (at < text.size() && text[at] == '\\')
            ++at;
        if (at >= text.size())
            return false;
        out = text[at++];
        return true;
    };
    const base::Error unclosed{"a \"[\" without its \"]\""};
    // The flag makes a leading "]" a member: "[]a]" holds "]" and "a", while "[]" alone is
    // unclosed.
    for (bool first = true;; first = false) {
        if (at >= text.size())
            return unclosed;
        if (text[at] == ']' && !first) {
            ++at;
            return token;
        }
        Range range;
        if (!member(range.first))
            return unclosed;
        range.last = range.first;
        // A "-" makes a range only when something other than the closing "]" follows. "[a-c]" is
        // one range; "[a-]" gives a, and the next round reads "-" as a member of its own.
        if (at + 1 < text.size() && text[at] == '-' && text[at + 1] != ']') {
            ++at;
            if (!member(range.last))
                return unclosed;
            if (range.last < range.first)
                return base::Error{"a range whose ends are reversed"};
        }
        token.ranges.push_back(range);
    }
}

base::Result<LabelPattern> LabelPattern::compile(std::string_view pattern)
{
    const std::u32string text = decode(pattern);
    LabelPattern out;
    // Equality compares this text, not the tokens, so "a*" and "a**" are unequal although they
    // match the same labels.
    out.source_ = std::string(pattern);
    const auto fail = [&](const base::Error& error) {
        return error.context("label pattern " + access_detail::quoted(pattern));
    };
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = text[at++];
        Token token;
        switch (c) {
        // An escaped star is a character token, so "*\*" keeps both: any run, then a literal star.
        case '*':
            // A run of stars is one star.
            if (!out.tokens_.empty() && out.tokens_.back().kind == Kind::any_run)
                continue;
            token.kind = Kind::any_run;
            break;
        case '?': token.kind = Kind::any_character; break;
        case '\\':
            if (at == text.size())
                return fail(base::Error{"it ends in an unescaped \"\\\""});
            token.character = text[at++];
            break;
        case '[': {
            auto compiled = compile_class(text, at);
            if (!compiled)
                return fail(compiled.error());
            token = std::move(compiled).value();
            break;
        }
        default: token.character = c; break;
        }
        out.tokens_.push_back(std::move(token));
    }
    return out;
}

bool LabelPattern::matches(std::string_view label) const
{
    const std::u32string text = decode(label);
    // Each token other than "*" takes one character, so on a mismatch it is enough to let the last
    // "*" seen take one more character and retry from there.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    // For "a*bc" on "abbc", the star first takes nothing and b matches, but c meets the second b.
    // The star then takes one b, matching resumes at index 2, and "bc" fits the rest.
    std::size_t t = 0;
    std::size_t p = 0;
    std::size_t star = none;
    std::size_t star_end = 0;
    while (t < text.size()) {
        if (p < tokens_.size() && tokens_[p].kind == Kind::any_run) {
            star = p++;
            star_end = t;
        } else if (p < tokens_.size() && tokens_[p].admits(text[t])) {
            ++p;
            ++t;
        } else if (star != none) {
            p = star + 1;
            t = ++star_end;
        } else {
            return false;
        }
    }
    // The label is used up, so the tokens left over must be stars, which can take the empty run;
    // anything else still needs a character.
    while (p < tokens_.size() && tokens_[p].kind == Kind::any_run)
        ++p;
    return p == tokens_.size();
}

} // namespace shell
