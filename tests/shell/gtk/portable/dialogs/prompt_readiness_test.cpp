// When a prompt takes an answer: a hostile page cannot have the user accept it by a click meant for
// the page.
#include "shell/gtk/portable/dialogs/prompt_readiness.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;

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

} // namespace
