// The rules that keep a hostile page from taking the user's input: when a prompt takes an answer, how
// many print dialogs a page opens by itself, which of its downloads need the site's permission, and when
// its script dialogs offer to stop.
#include "shell/gtk/portable/automatic_downloads.hpp"
#include "shell/gtk/portable/dialog_loop.hpp"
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

TEST(AutomaticDownloads, OnlyOneFollowingTheUsersActionGoesUnasked)
{
    constexpr auto allow = PermissionAnswer::allow;
    constexpr auto block = PermissionAnswer::block;
    constexpr auto none = std::nullopt;
    struct Step {
        bool dismiss; // the user closes the question, else a download starts
        std::uint64_t user_actions;
        std::uint64_t at_document;
        std::chrono::milliseconds since_last_action;
        std::optional<PermissionAnswer> kept;
        DownloadStart start;
    };
    const std::vector<Step> steps = {
        // With no action at all, even the first download asks; so does every one after it.
        {false, 0, 0, 0ms, none, DownloadStart::ask},
        {false, 0, 0, 0ms, none, DownloadStart::ask},
        // The user pressed on the page: one download goes, the next asks.
        {false, 1, 0, 200ms, none, DownloadStart::go},
        {false, 1, 0, 300ms, none, DownloadStart::ask},
        // A press long ago lets nothing through.
        {false, 2, 0, 6s, none, DownloadStart::ask},
        // The click that led to a new document starts none of its downloads.
        {false, 3, 3, 500ms, none, DownloadStart::ask},
        // An answer kept for the site decides for the downloads the page starts itself...
        {false, 3, 3, 500ms, block, DownloadStart::refuse},
        {false, 3, 3, 500ms, allow, DownloadStart::go},
        // ...not for the one that follows the user's action.
        {false, 4, 3, 100ms, block, DownloadStart::go},
        {false, 4, 3, 100ms, block, DownloadStart::refuse},
        // Escape on the question: the burst is refused unasked until the user acts again.
        {true, 4, 3, 0ms, none, DownloadStart::refuse},
        {false, 4, 3, 1s, none, DownloadStart::refuse},
        {false, 4, 3, 2s, none, DownloadStart::refuse},
        {false, 5, 3, 100ms, none, DownloadStart::go},
        {false, 5, 3, 200ms, none, DownloadStart::ask},
    };
    shell::AutomaticDownloads downloads;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.dismiss)
            downloads.question_dismissed(step.user_actions);
        else
            EXPECT_EQ(downloads.start(step.user_actions, step.at_document, step.since_last_action, step.kept),
                      step.start)
                << "step " << i;
    }
}

TEST(DialogLoop, FromTheSecondDialogSoonAfterTheLastItOffersToStopUntilThePageLoadsAgain)
{
    using shell::DialogShow;
    struct Step {
        std::chrono::milliseconds opens; // then closes 1 s later, stopped if `stop`
        DialogShow shown;
        bool stop = false;
        bool page_loaded_before = false;
    };
    const std::vector<Step> steps = {
        {0s, DialogShow::plain},
        // Back within a second of the close: the loop; declining the offer keeps it coming.
        {1500ms, DialogShow::offering_stop},
        {3s, DialogShow::offering_stop},
        // A dialog long after the last one is plain again.
        {60s, DialogShow::plain},
        {62s, DialogShow::offering_stop, true},
        // Stopped: every dialog answers at once, however late, until the page loads again.
        {63s, DialogShow::answer_at_once},
        {600s, DialogShow::answer_at_once},
        {601s, DialogShow::plain, false, true},
        // A page that reloads itself to start again is still offered the stop.
        {602500ms, DialogShow::offering_stop, true},
        {604s, DialogShow::offering_stop, false, true},
    };
    shell::DialogLoop loop;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.page_loaded_before)
            loop.page_loaded();
        DialogShow shown = loop.opening(step.opens);
        EXPECT_EQ(shown, step.shown) << "step " << i;
        if (shown != DialogShow::answer_at_once)
            loop.closed(step.opens + 1s, step.stop);
    }
}

} // namespace
