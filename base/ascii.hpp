// ASCII letters, digits and case, for any character type: only A-Z and a-z are letters and fold, only
// 0-9 are digits; every other code unit, non-ASCII ones included, stays as it is and matches only itself.
#pragma once

#include <string>
#include <string_view>

namespace base {

// The single-character tests and folds are templates on the character type, and the string
// functions are built on them: the comparisons fold both sides to lower case one unit at a time,
// the prefix tests cut the text to the prefix's length and then compare, and the case converters
// change a copy.
template <class Char>
constexpr bool is_ascii_alpha(Char c)
{
    return (c >= Char('a') && c <= Char('z')) || (c >= Char('A') && c <= Char('Z'));
}

template <class Char>
constexpr bool is_ascii_digit(Char c)
{
    return c >= Char('0') && c <= Char('9');
}

template <class Char>
constexpr Char ascii_lower(Char c)
{
    // Integer promotion makes the sum at least an int, hence the cast back. 'Q' (0x51) plus 0x20
    // gives 'q' (0x71).
    return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c + (Char('a') - Char('A'))) : c;
}

template <class Char>
constexpr Char ascii_upper(Char c)
{
    return c >= Char('a') && c <= Char('z') ? static_cast<Char>(c - (Char('a') - Char('A'))) : c;
}

namespace ascii_detail {

template <class Char>
constexpr bool equal_ignoring_case(std::basic_string_view<Char> a, std::basic_string_view<Char> b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    return true;
}

} // namespace ascii_detail

// Plain overloads rather than the template itself, because template deduction would not convert a
// std::string or a literal to a view.
constexpr bool equals_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    return ascii_detail::equal_ignoring_case(a, b);
}
constexpr bool equals_ignoring_ascii_case(std::wstring_view a, std::wstring_view b)
{
    return ascii_detail::equal_ignoring_case(a, b);
}

constexpr bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix)
{
    // An empty prefix matches every text, the empty one included.
    return text.size() >= prefix.size() && equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}
constexpr bool starts_with_ignoring_ascii_case(std::wstring_view text, std::wstring_view prefix)
{
    return text.size() >= prefix.size() && equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

inline std::string ascii_lowercase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = ascii_lower(c);
    return out;
}

inline std::string ascii_uppercase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = ascii_upper(c);
    return out;
}

} // namespace base
