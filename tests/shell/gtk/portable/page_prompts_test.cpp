// The rules that keep a hostile page from taking the user's input: when a prompt takes an answer, how
// many print dialogs a page opens by itself, and which of its downloads need the site's permission.
#include "shell/gtk/portable/automatic_downloads.hpp"
#include "shell/gtk/portable/page_print_limit.hpp"
#include "shell/gtk/portable/prompt_readiness.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using shell::DownloadStart;
using shell::PermissionAnswer;

TEST(PromptReadiness, TakesAnAnswerAfterAMomentOrOnceThePointerMovesOntoIt)
{
    using shell::PointerPosition;
    struct Case {
        std::optional<PointerPosition> at_show;
        std::vector<PointerPosition> seen_on_prompt; // in order, since the prompt appeared
        std::chrono::milliseconds shown_for;
        bool ready;
    };
    const Case cases[] = {
        // The moment: a double-click's second press comes too soon.
        {PointerPosition{500, 40}, {}, 0ms, false},
        {PointerPosition{500, 40}, {}, 300ms, false},
        {PointerPosition{500, 40}, {}, 749ms, false},
        {PointerPosition{500, 40}, {}, 750ms, true},
        {std::nullopt, {}, 2s, true},
        // The pointer moved onto the prompt from elsewhere.
        {PointerPosition{500, 400}, {{500, 40}}, 0ms, true},
        {PointerPosition{500, 40}, {{500, 40}, {517, 40}}, 10ms, true},
        {PointerPosition{500, 40}, {{500, 23}}, 10ms, true},
        // A double-click's wobble, or the pointer where it was: not enough.
        {PointerPosition{500, 40}, {{500, 40}}, 10ms, false},
        {PointerPosition{500, 40}, {{503, 38}, {516, 56}}, 10ms, false},
        // Where the pointer was is unknown: the moment alone counts.
        {std::nullopt, {{10, 10}, {900, 900}}, 10ms, false},
    };
    for (const auto& c : cases) {
        shell::PromptReadiness readiness(c.at_show);
        for (PointerPosition pointer : c.seen_on_prompt)
            readiness.pointer_on_prompt(pointer);
        EXPECT_EQ(readiness.ready(c.shown_for), c.ready)
            << (c.at_show ? "known" : "unknown") << " at show, " << c.seen_on_prompt.size() << " seen, "
            << c.shown_for.count() << " ms";
    }
}

TEST(PagePrintLimit, TwoInARowThenNoneUntilTheUserActs)
{
    shell::PagePrintLimit limit;
    // (the user's actions so far, opens)
    const std::vector<std::pair<std::uint64_t, bool>> steps = {
        {0, true}, {0, true}, {0, false}, {0, false}, // a print() on a timer
        {1, true}, {1, true}, {1, false},             // the user pressed on the page
        {5, true}, {6, true}, {7, true},  {7, true},  {7, false},
    };
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(limit.may_open(steps[i].first), steps[i].second) << "step " << i;
}

TEST(AutomaticDownloads, TheSecondWithoutTheUserActingNeedsTheSitesPermission)
{
    constexpr auto allow = PermissionAnswer::allow;
    constexpr auto block = PermissionAnswer::block;
    struct Step {
        std::uint64_t user_actions;
        std::optional<PermissionAnswer> kept;
        DownloadStart start;
    };
    const std::vector<Step> steps = {
        {0, std::nullopt, DownloadStart::go},  // one download needs no question
        {0, std::nullopt, DownloadStart::ask}, // the next one does
        {0, std::nullopt, DownloadStart::ask}, // and so does every one after it
        {1, std::nullopt, DownloadStart::go},  // the user pressed on the page
        {1, block, DownloadStart::refuse},     // an answer kept for the site decides
        {2, block, DownloadStart::go},         // after the user acts, one goes all the same
        {2, allow, DownloadStart::go},         {2, allow, DownloadStart::go},
    };
    shell::AutomaticDownloads downloads;
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(downloads.start(steps[i].user_actions, steps[i].kept), steps[i].start) << "step " << i;
}

} // namespace
