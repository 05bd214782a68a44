/*
 * Checks that the ASCII helpers fold the letters A-Z and a-z and nothing else, for narrow and wide
 * characters, and that the comparisons ignore case for those letters alone.
 */
#include "base/ascii.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Ascii, OnlyAsciiLettersFold)
{
    EXPECT_EQ(base::ascii_lowercase("HTTPS://Ex.COM/Ä-@[`{"), "https://ex.com/Ä-@[`{");
    EXPECT_EQ(base::ascii_uppercase("mo_pt_br-ä@[`{"), "MO_PT_BR-ä@[`{");
    // The neighbours of A-Z and a-z and bytes past ASCII stay as they are, signed char or not.
    for (char c : std::string_view("@[`{\x7f\xc3\x84\xff")) {
        EXPECT_EQ(base::ascii_lower(c), c) << int(c);
        EXPECT_EQ(base::ascii_upper(c), c) << int(c);
    }
    EXPECT_TRUE(base::is_ascii_digit('0') && base::is_ascii_digit(L'9'));
    // '/' and ':' stand directly before '0' and after '9'. U+0660 is a digit in Unicode, but not
    // an ASCII one.
    EXPECT_FALSE(base::is_ascii_digit('/') || base::is_ascii_digit(':') || base::is_ascii_digit(U'\u0660'));
    EXPECT_EQ(base::ascii_lower(U'\u00C4'), U'\u00C4');
    EXPECT_EQ(base::ascii_lower(L'Q'), L'q');
    EXPECT_TRUE(base::is_ascii_alpha('z') && base::is_ascii_alpha(L'A'));
    EXPECT_FALSE(base::is_ascii_alpha('@') || base::is_ascii_alpha('[') || base::is_ascii_alpha(U'\u00E9'));
}

TEST(Ascii, ComparesIgnoringCase)
{
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    // '[' and '{' (0x5B and 0x7B) differ by 0x20, just as the two cases of a letter do, and so do
    // '@' and '`'. A comparison that merely ignored that bit would wrongly call them equal.
    const Case cases[] = {
        {"Content-Type", "content-type", true},
        {"%2E", "%2e", true},
        {"", "", true},
        {"abc", "abcd", false},
        {"Ä", "ä", false},
        {"[", "{", false},
        {"@", "`", false},
        {"ipc-key", "Ipc-Key", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::equals_ignoring_ascii_case(c.a, c.b), c.equal) << c.a << " / " << c.b;

    EXPECT_TRUE(base::starts_with_ignoring_ascii_case(std::wstring_view(L"unc\\server"), L"UNC\\"));
    // A text shorter than the prefix must give false without being read past its end.
    EXPECT_FALSE(base::starts_with_ignoring_ascii_case(std::wstring_view(L"UN"), L"UNC\\"));
    EXPECT_TRUE(base::starts_with_ignoring_ascii_case("Origin: x", "ORIGIN"));
}

} // namespace
