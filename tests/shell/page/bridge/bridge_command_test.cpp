/*
 * Checks the small pieces the bridge relies on before it runs a command: splitting a command name,
 * reading a channel number, wording the fixed answers, and making and comparing the bridge key.
 * The first three work on plain text and keep no state. The key test generates real keys, so it
 * checks their form and how they compare instead of fixed values.
 */
#include "shell/page/bridge/bridge_key.hpp"
#include "shell/page/bridge/command.hpp"

#include <gtest/gtest.h>

namespace {

TEST(BridgeCommand, SplitsServiceAndCommandNames)
{
    struct Case {
        std::string_view text;
        bool is_service;
        std::string_view service;
        std::string_view command;
    };
    // The prefix must stand at the very start and in lower case; otherwise the name isn't a
    // service command and both parts stay empty. The service ends at the first bar and the command
    // at the next, so "a|b" gives "a" and "||x" gives two empty names.
    const Case cases[] = {
        {"plugin:window|start_dragging", true, "window", "start_dragging"},
        {"plugin:window|a|b", true, "window", "a"},
        {"plugin:window", true, "window", ""},
        {"plugin:", true, "", ""},
        {"plugin:|", true, "", ""},
        {"plugin:||x", true, "", ""},
        {"Plugin:window|close", false, "", ""},
        {"PLUGIN:window|close", false, "", ""},
        {"plugin", false, "", ""},
        {"", false, "", ""},
        {" plugin:window|close", false, "", ""},
    };
    for (const auto& c : cases) {
        auto name = shell::split_command(c.text);
        EXPECT_EQ(name.is_service, c.is_service) << c.text;
        EXPECT_EQ(name.service, c.service) << c.text;
        EXPECT_EQ(name.command, c.command) << c.text;
    }
    // Pins the length of the fetch command, so an accidental extra or lost character shows up
    // here; the next line ties its service part to the separate constant.
    EXPECT_EQ(shell::channel_fetch_command.size(), 30u);
    EXPECT_EQ(shell::split_command(shell::channel_fetch_command).service, shell::channel_service_name);
}

TEST(BridgeCommand, ReadsChannelNumbersStrictly)
{
    struct Case {
        std::string_view value;
        std::optional<std::uint32_t> id;
    };
    // One leading plus and leading zeros are accepted. 4294967295 is the largest 32-bit value, and
    // one more gives nullopt instead of wrapping round to 0. The last row passes its length
    // explicitly, because a view made from the bare literal would stop at the zero byte and read
    // as "1".
    const Case cases[] = {
        {"0", 0u},
        {"42", 42u},
        {"+42", 42u},
        {"007", 7u},
        {"4294967295", 4294967295u},
        {"4294967296", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-1", std::nullopt},
        {"++1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"\xd9\xa3", std::nullopt}, // ARABIC-INDIC DIGIT THREE
        {std::string_view("1\0", 2), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::parse_channel_id(c.value), c.id) << c.value;
}

TEST(BridgeCommand, FixedAnswers)
{
    EXPECT_EQ(shell::not_allowed_answer("plugin:"), "Command plugin: not allowed by ACL");
    // An empty name is put in as it is, which leaves two spaces in the answer.
    EXPECT_EQ(shell::not_found_answer(""), "Command  not found");
}

TEST(BridgeKey, Is128RandomBitsComparedWhole)
{
    auto key = shell::BridgeKey::generate();
    auto other = shell::BridgeKey::generate();
    ASSERT_TRUE(key.ok() && other.ok());
    // 128 bits at four bits for each hex digit make 32 characters.
    EXPECT_EQ(key->text().size(), 32u);
    EXPECT_EQ(key->text().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(key->text(), other->text());

    EXPECT_TRUE(key->matches(key->text()));
    EXPECT_FALSE(key->matches(other->text()));
    EXPECT_FALSE(key->matches(""));
    EXPECT_FALSE(key->matches(key->text().substr(0, 31)));
    EXPECT_FALSE(key->matches(key->text() + "0"));
    std::string last_changed = key->text();
    // Picks a digit that is sure to differ from the last one. Always writing '0' would leave the
    // key unchanged whenever it already ended in '0'.
    last_changed.back() = last_changed.back() == '0' ? '1' : '0';
    EXPECT_FALSE(key->matches(last_changed));
}

} // namespace
