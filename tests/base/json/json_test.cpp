/*
 * Checks the JSON reader and the quoting of text. The reader is held to the values it yields, to
 * exact error texts with their byte offsets, and to its limits on depth and size. Quoted text is
 * then read back through the same reader, so the two must agree.
 */
#include "base/json/json.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Json, ReadsEveryKindOfValue)
{
    auto value = base::parse_json(R"( {"s":"a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00","n":-12.5e1,"z":0,"t":true,"f":false,
                                       "null":null,"a":[1,[],{}],"o":{"k":"v"}} )");
    ASSERT_TRUE(value.ok()) << value.error().text;
    EXPECT_EQ(*value->find("s")->as_string(), "a\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80");
    // -12.5e1 is -125, which a double holds exactly, so comparing for equality is sound.
    EXPECT_EQ(*value->find("n")->as_number(), -125.0);
    EXPECT_EQ(*value->find("z")->as_number(), 0.0);
    EXPECT_TRUE(*value->find("t")->as_bool());
    EXPECT_FALSE(*value->find("f")->as_bool());
    EXPECT_TRUE(value->find("null")->is_null());
    EXPECT_EQ(value->find("a")->as_array()->size(), 3u);
    EXPECT_EQ(*value->find("o")->find("k")->as_string(), "v");
    EXPECT_EQ(value->find("missing"), nullptr);
    // Looking up a member in a value that is not an object gives null, the same as a missing
    // member.
    EXPECT_EQ(value->find("s")->find("x"), nullptr);
}

TEST(Json, RejectsWhatIsNotStrictJson)
{
    struct Case {
        std::string text;
        std::string error;
    };
    // Offsets count bytes from 0. In {"a":1,} the closing brace is byte 7, where a name had to
    // follow the comma. An unpaired surrogate is reported just past its escape, a number out of
    // range at its start. C0 AF is an overlong form of '/', and ED A0 80 encodes a surrogate;
    // UTF-8 forbids both. The last text is given its length of 4, because its zero byte would
    // otherwise end it early.
    const Case cases[] = {
        {"", "invalid JSON at byte 0: unexpected end of text"},
        {"{\"a\":1,}", "invalid JSON at byte 7: expected a member name"},
        {"[1,]", "invalid JSON at byte 3: unexpected character"},
        {"{\"a\":1,\"a\":2}", "invalid JSON at byte 7: duplicate member name"},
        {"01", "invalid JSON at byte 1: unexpected text after the value"},
        {"1.", "invalid JSON at byte 2: expected a digit after '.'"},
        {"+1", "invalid JSON at byte 0: unexpected character"},
        {"1e999", "invalid JSON at byte 0: number out of range"},
        {"NaN", "invalid JSON at byte 0: unexpected character"},
        {"'a'", "invalid JSON at byte 0: unexpected character"},
        {"\"a\nb\"", "invalid JSON at byte 2: control character in a string"},
        {"\"\\x\"", "invalid JSON at byte 2: invalid escape"},
        {"\"\\ud800\"", "invalid JSON at byte 7: unpaired surrogate in a \\u escape"},
        {"\"\\udc00\"", "invalid JSON at byte 7: unpaired surrogate in a \\u escape"},
        {"\"\xC0\xAF\"", "invalid JSON at byte 1: invalid UTF-8"},
        {"\"\xED\xA0\x80\"", "invalid JSON at byte 1: invalid UTF-8"},
        {"\"abc", "invalid JSON at byte 4: unterminated string"},
        {"true false", "invalid JSON at byte 5: unexpected text after the value"},
        {"nul", "invalid JSON at byte 0: unexpected character"},
        {std::string("\"a\0\"", 4), "invalid JSON at byte 2: control character in a string"},
    };
    for (const auto& c : cases) {
        auto value = base::parse_json(c.text);
        ASSERT_FALSE(value.ok()) << c.text;
        EXPECT_EQ(value.error().text, c.error) << c.text;
    }
}

TEST(Json, BoundsSizeAndDepth)
{
    // The limit is inclusive: 64 levels pass, and the 65th bracket, at byte 64, is the one refused
    // below.
    EXPECT_TRUE(base::parse_json(std::string(64, '[') + std::string(64, ']')).ok());
    auto deep = base::parse_json(std::string(65, '[') + std::string(65, ']'));
    ASSERT_FALSE(deep.ok());
    EXPECT_EQ(deep.error().text, "invalid JSON at byte 64: nested deeper than 64 levels");
    // Far deeper than the stack could take if the reader recursed without a bound.
    EXPECT_FALSE(base::parse_json(std::string(1'000'000, '[')).ok());

    // Twenty letters and two quotes make 22 bytes, over the 16 set here.
    auto large = base::parse_json("\"" + std::string(20, 'x') + "\"", {.max_bytes = 16});
    ASSERT_FALSE(large.ok());
    EXPECT_EQ(large.error().text, "JSON text of 22 bytes is larger than the 16 allowed");
}

TEST(Json, QuotesTextSoItReadsBackAndIsSafeInsideAScript)
{
    const std::string texts[] = {"plain",
                                 "quote \" and \\ backslash",
                                 "line\nbreak\ttab\x01",
                                 "</script><script>alert(1)</script>",
                                 "\xE2\x80\xA8 separators \xE2\x80\xA9",
                                 "caf\xC3\xA9 \xF0\x9F\x98\x80"};
    for (const auto& text : texts) {
        std::string quoted = base::json_quote(text);
        // With no '<' left in it, quoted text cannot form the </script> that would end a script
        // element.
        EXPECT_EQ(quoted.find('<'), std::string::npos) << quoted;
        // JSON allows U+2028 unescaped in a string, but older JavaScript takes it as a line end,
        // which would break the literal.
        EXPECT_EQ(quoted.find("\xE2\x80\xA8"), std::string::npos) << quoted;
        auto back = base::parse_json(quoted);
        ASSERT_TRUE(back.ok()) << quoted;
        EXPECT_EQ(*back->as_string(), text);
    }
    // FF never occurs in UTF-8 and is replaced by U+FFFD, the bytes EF BF BD. The literals are
    // split because a hex escape would otherwise take the following b as another digit.
    EXPECT_EQ(base::json_quote("a\xFF"
                               "b"),
              "\"a\xEF\xBF\xBD"
              "b\"");
}

} // namespace
