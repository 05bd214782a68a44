// Label patterns: the wildcard dialect a grant uses to name the windows and web views it covers.
//
//   *        any run of characters, the empty run included
//   ?        exactly one character
//   [...]    one character of a class: "[abc]" one of a, b, c; "a-z" inside is a range; "[!...]" or
//            "[^...]" one character not in the class. A "]" right after the opening "[", "[!" or "[^"
//            is a member, a "-" first or last is itself, and "\" escapes the next character.
//   \c       the character c itself, whatever it is
//   other    itself
//
// A pattern is anchored: it matches a label only as a whole, so "main" matches "main" alone and
// "main*" matches "main" and "main-2". Characters are the code points of UTF-8 text; a byte that is
// not part of well-formed UTF-8 is one character, equal only to the same byte. A pattern that ends in
// an unescaped "\", leaves a class open or has a range whose ends are reversed ("[z-a]") does not
// compile. Compiling happens once; matching takes time proportional to at most the pattern's length
// times the label's.
#pragma once

#include "base/result.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace shell {

class LabelPattern {
public:
    static base::Result<LabelPattern> compile(std::string_view pattern);

    bool matches(std::string_view label) const;

    // The text the pattern was compiled from.
    const std::string& source() const { return source_; }

    // Patterns compiled from the same text behave the same.
    friend bool operator==(const LabelPattern& a, const LabelPattern& b) { return a.source_ == b.source_; }

private:
    struct Range {
        char32_t first = 0;
        char32_t last = 0;
    };
    enum class Kind { character, any_character, any_run, character_class };
    struct Token {
        Kind kind = Kind::character;
        char32_t character = 0;    // Kind::character
        bool negated = false;      // Kind::character_class
        std::vector<Range> ranges; // Kind::character_class; a single member is a range of one
        bool admits(char32_t c) const;
    };

    static base::Result<Token> compile_class(std::u32string_view text, std::size_t& at);

    std::string source_;
    std::vector<Token> tokens_;
};

} // namespace shell
