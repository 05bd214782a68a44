/*
 * Turns JSON text into a tree of values by recursive descent, and turns text into a JSON string
 * literal. The parser keeps one read position that its methods move forward; each returns false on
 * failure, and the first failure recorded, with its position, becomes the error of the whole
 * parse. parse_value looks at the next byte to choose a method, and objects and arrays call it
 * again for their contents. Reading and quoting share one UTF-8 decoder, but reading refuses
 * malformed bytes while quoting replaces them.
 */
#include "base/json/json.hpp"

#include "base/utf8.hpp"

#include <charconv>
#include <cstdint>

namespace base {

const JsonArray* JsonValue::as_array() const
{
    auto* array = std::get_if<std::shared_ptr<JsonArray>>(&value_);
    return array ? array->get() : nullptr;
}

const JsonObject* JsonValue::as_object() const
{
    auto* object = std::get_if<std::shared_ptr<JsonObject>>(&value_);
    return object ? object->get() : nullptr;
}

// A value that is not an object gives the same nullptr as an absent key. The pointer leads into
// the shared object, so it is good only while some copy of this value keeps that object alive.
const JsonValue* JsonValue::find(std::string_view key) const
{
    const JsonObject* object = as_object();
    if (!object)
        return nullptr;
    auto found = object->find(key);
    return found == object->end() ? nullptr : &found->second;
}

namespace {

// Decodes one UTF-8 sequence at `text[at]`; returns its length, or 0 when it is not well formed
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t utf8_sequence(std::string_view text, std::size_t at, std::uint32_t& code_point)
{
    // char may be signed, so bytes are made unsigned before the comparisons and shifts. The caller
    // must pass an `at` inside the text.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byte(at);
    std::size_t length = 0;
    // The smallest code point that needs this length. C0 80 decodes to 0, below the 0x80 of a
    // two-byte form, and so is refused as overlong.
    std::uint32_t minimum = 0;
    if (first < 0x80) {
        code_point = first;
        return 1;
    } else if ((first & 0xE0) == 0xC0) {
        length = 2, code_point = first & 0x1Fu, minimum = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3, code_point = first & 0x0Fu, minimum = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4, code_point = first & 0x07u, minimum = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code_point = (code_point << 6) | (byte(at + i) & 0x3Fu);
    }
    if (code_point < minimum || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
        return 0;
    return length;
}

class Parser {
public:
    Parser(std::string_view text, JsonLimits limits) : text_(text), limits_(limits) {}

    Result<JsonValue> document()
    {
        if (text_.size() > limits_.max_bytes)
            return make_error("JSON text of " + std::to_string(text_.size()) + " bytes is larger than the " +
                              std::to_string(limits_.max_bytes) + " allowed");
        JsonValue value;
        if (!parse_value(value, 0))
            return failure();
        // parse_value stops right after the value, so trailing white space has to be skipped
        // before the end is tested.
        skip_space();
        if (at_ != text_.size()) {
            fail("unexpected text after the value");
            return failure();
        }
        return value;
    }

private:
    Error failure() const { return make_error("invalid JSON at byte " + std::to_string(error_at_) + ": " + error_); }

    // Keeps the first error only, and takes the offset from at_ as it stands, so a caller that
    // wants another place reported must move at_ first. The constant false lets callers fail and
    // return in one statement.
    bool fail(std::string what)
    {
        if (error_.empty()) {
            error_ = std::move(what);
            error_at_ = at_;
        }
        return false;
    }

    void skip_space()
    {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    bool literal(std::string_view word)
    {
        if (text_.substr(at_, word.size()) != word)
            return fail("unexpected character");
        at_ += word.size();
        return true;
    }

    // `depth` is the number of arrays and objects already open around this value. The outermost
    // one gets depth 1, so with max_depth 64 the 65th nested level is refused, which also bounds
    // the recursion.
    bool parse_value(JsonValue& out, std::size_t depth)
    {
        skip_space();
        if (at_ >= text_.size())
            return fail("unexpected end of text");
        switch (text_[at_]) {
        case '{': return parse_object(out, depth + 1);
        case '[': return parse_array(out, depth + 1);
        case '"': {
            std::string text;
            if (!parse_string(text))
                return false;
            out = JsonValue(std::move(text));
            return true;
        }
        // `out` is set before the word is checked; after a failure its content means nothing, and
        // document() drops it.
        case 't': out = JsonValue(true); return literal("true");
        case 'f': out = JsonValue(false); return literal("false");
        case 'n': out = JsonValue(JsonValue::Null{}); return literal("null");
        default: return parse_number(out);
        }
    }

    bool parse_object(JsonValue& out, std::size_t depth)
    {
        if (depth > limits_.max_depth)
            return fail("nested deeper than " + std::to_string(limits_.max_depth) + " levels");
        ++at_; // '{'
        JsonObject object;
        skip_space();
        if (at_ < text_.size() && text_[at_] == '}') {
            ++at_;
            out = JsonValue(std::move(object));
            return true;
        }
        while (true) {
            skip_space();
            if (at_ >= text_.size() || text_[at_] != '"')
                return fail("expected a member name");
            // Remembered so that a duplicate is reported at the second name's opening quote
            // instead of after its value.
            std::size_t key_at = at_;
            std::string key;
            if (!parse_string(key))
                return false;
            skip_space();
            if (at_ >= text_.size() || text_[at_] != ':')
                return fail("expected ':'");
            ++at_;
            JsonValue value;
            if (!parse_value(value, depth))
                return false;
            if (!object.emplace(std::move(key), std::move(value)).second) {
                at_ = key_at;
                return fail("duplicate member name");
            }
            skip_space();
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                // Goes back to requiring a name, so a comma before the closing brace, as in
                // {"a":1,}, is an error.
                continue;
            }
            if (at_ < text_.size() && text_[at_] == '}') {
                ++at_;
                out = JsonValue(std::move(object));
                return true;
            }
            return fail("expected ',' or '}'");
        }
    }

    bool parse_array(JsonValue& out, std::size_t depth)
    {
        if (depth > limits_.max_depth)
            return fail("nested deeper than " + std::to_string(limits_.max_depth) + " levels");
        ++at_; // '['
        JsonArray array;
        skip_space();
        if (at_ < text_.size() && text_[at_] == ']') {
            ++at_;
            out = JsonValue(std::move(array));
            return true;
        }
        while (true) {
            JsonValue value;
            // After a comma a value must follow: in [1,] the ']' reaches parse_number, which fails
            // with "unexpected character".
            if (!parse_value(value, depth))
                return false;
            array.push_back(std::move(value));
            skip_space();
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < text_.size() && text_[at_] == ']') {
                ++at_;
                out = JsonValue(std::move(array));
                return true;
            }
            return fail("expected ',' or ']'");
        }
    }

    // Reads exactly four hex digits, most significant first, and leaves at_ after them. The length
    // is checked up front, so the loop can index without a test.
    bool hex4(std::uint32_t& value)
    {
        if (at_ + 4 > text_.size())
            return fail("unexpected end of text in an escape");
        value = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text_[at_++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return fail("invalid \\u escape");
        }
        return true;
    }

    bool parse_string(std::string& out)
    {
        ++at_; // opening quote
        while (true) {
            if (at_ >= text_.size())
                return fail("unterminated string");
            auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20)
                return fail("control character in a string");
            if (c == '\\') {
                ++at_;
                if (at_ >= text_.size())
                    return fail("unterminated string");
                char escape = text_[at_++];
                switch (escape) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case '/': out.push_back('/'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'u': {
                    std::uint32_t unit = 0;
                    if (!hex4(unit))
                        return false;
                    if (unit >= 0xDC00 && unit <= 0xDFFF)
                        return fail("unpaired surrogate in a \\u escape");
                    if (unit >= 0xD800 && unit <= 0xDBFF) {
                        std::uint32_t low = 0;
                        if (text_.substr(at_, 2) != "\\u")
                            return fail("unpaired surrogate in a \\u escape");
                        at_ += 2;
                        if (!hex4(low))
                            return false;
                        if (low < 0xDC00 || low > 0xDFFF)
                            return fail("unpaired surrogate in a \\u escape");
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    }
                    append_utf8(out, unit);
                    break;
                }
                // Steps back so that the error offset is that of the character after the
                // backslash.
                default: --at_; return fail("invalid escape");
                }
                continue;
            }
            std::uint32_t code_point = 0;
            std::size_t length = utf8_sequence(text_, at_, code_point);
            if (length == 0)
                return fail("invalid UTF-8");
            out.append(text_.substr(at_, length));
            at_ += length;
        }
    }

    // The grammar is checked by hand because from_chars is looser than JSON: it would take "01",
    // "1." or "inf". Only the span that passed is converted.
    bool parse_number(JsonValue& out)
    {
        std::size_t start = at_;
        auto digit = [&](std::size_t i) { return i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; };
        if (at_ < text_.size() && text_[at_] == '-')
            ++at_;
        if (!digit(at_))
            return fail("unexpected character");
        // A leading zero ends the integer part. In "01" the number is 0 and the 1 is left for the
        // caller, which rejects it as unexpected text.
        if (text_[at_] == '0')
            ++at_;
        else
            while (digit(at_))
                ++at_;
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (!digit(at_))
                return fail("expected a digit after '.'");
            while (digit(at_))
                ++at_;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
                ++at_;
            if (!digit(at_))
                return fail("expected a digit in the exponent");
            while (digit(at_))
                ++at_;
        }
        double value = 0;
        auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, value);
        if (error == std::errc::result_out_of_range || end != text_.data() + at_) {
            // Reports the start of the number, as for 1e999, which does not fit a double.
            at_ = start;
            return fail("number out of range");
        }
        out = JsonValue(value);
        return true;
    }

    std::string_view text_;
    JsonLimits limits_;
    // The next unread byte; it never goes past text_.size().
    std::size_t at_ = 0;
    // Empty means that nothing has failed yet, so each message passed to fail() must have text.
    std::string error_;
    std::size_t error_at_ = 0;
};

} // namespace

// The parser only views `text`, but the strings in the result are copies, so the text may go away
// afterwards.
Result<JsonValue> parse_json(std::string_view text, JsonLimits limits) { return Parser(text, limits).document(); }

std::string json_quote(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    auto escape = [&](std::uint32_t unit) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out.push_back(hex[(unit >> shift) & 0xF]);
    };
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t code_point = 0;
        std::size_t length = utf8_sequence(text, at, code_point);
        if (length == 0) {
            // Skips one byte and tries again, so a cut-off E2 82 at the end gives two replacement
            // characters.
            out += "\xEF\xBF\xBD";
            ++at;
            continue;
        }
        switch (code_point) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '<':
        case 0x2028:
        case 0x2029: escape(code_point); break;
        default:
            if (code_point < 0x20)
                escape(code_point);
            else
                out.append(text.substr(at, length));
        }
        at += length;
    }
    out.push_back('"');
    return out;
}

} // namespace base
