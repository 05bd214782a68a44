#include "shell/gtk/portable/program/handover.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shell::StartupTokens;

TEST(Handover, TokensAreTakenOnlyWhenTheyAreTokens)
{
    EXPECT_EQ(shell::startup_tokens(nullptr, nullptr), StartupTokens{});
    EXPECT_EQ(shell::startup_tokens("wl-token-1", "host-1234-0_TIME42"),
              (StartupTokens{"wl-token-1", "host-1234-0_TIME42"}));
    const std::string longest(256, 'a');
    for (const char* refused : {"with space", "tab\there", "line\nbreak", "caf\xc3\xa9"})
        EXPECT_EQ(shell::startup_tokens(refused, refused), StartupTokens{}) << refused;
    EXPECT_EQ(shell::startup_tokens(longest.c_str(), (longest + "a").c_str()), (StartupTokens{longest, ""}));
}

TEST(Handover, LinesGoThroughTheFifoAndBackWhateverIsReadTogether)
{
    const StartupTokens wayland{"wl-token", ""}, x11{"", "id_TIME1"}, none{};
    std::string bytes = shell::handover_line(wayland) + shell::handover_line(x11) + shell::handover_line(none);
    EXPECT_EQ(shell::read_handovers(bytes), (std::vector<StartupTokens>{wayland, x11, none}));
    // An older start writes one byte and no line: a handover without tokens.
    EXPECT_EQ(shell::read_handovers("p"), std::vector<StartupTokens>{none});
    EXPECT_EQ(shell::read_handovers(shell::handover_line(x11) + "p"), (std::vector<StartupTokens>{x11, none}));
    // A line that is not two tokens hands over without them.
    EXPECT_EQ(shell::read_handovers("no tab here\n"), std::vector<StartupTokens>{none});
    EXPECT_EQ(shell::read_handovers("bad token\tid_TIME1\n"), (std::vector<StartupTokens>{{"", "id_TIME1"}}));
    EXPECT_EQ(shell::read_handovers(""), std::vector<StartupTokens>{});
}

TEST(Handover, OnePresentationAnswersTheLatestTokensOfABatch)
{
    const StartupTokens none{};
    struct Case {
        std::vector<StartupTokens> batch;
        StartupTokens answered;
    };
    const Case cases[] = {
        {{}, none},
        {{none, none}, none},
        {{{"wl-1", "id_TIME1"}, {"wl-2", "id_TIME2"}}, {"wl-2", "id_TIME2"}},
        // A later start without tokens leaves the earlier ones to be answered.
        {{{"wl-1", "id_TIME1"}, none}, {"wl-1", "id_TIME1"}},
        {{{"wl-1", ""}, {"", "id_TIME2"}, {"", ""}}, {"wl-1", "id_TIME2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::latest_handover(c.batch), c.answered);
    // A flood read at once is answered once, for its last line.
    std::string flood;
    for (int i = 0; i < 1000; ++i)
        flood += shell::handover_line({"", "flood-" + std::to_string(i) + "_TIME1"});
    EXPECT_EQ(shell::latest_handover(shell::read_handovers(flood)), (StartupTokens{"", "flood-999_TIME1"}));
}

} // namespace
