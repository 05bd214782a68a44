// How many print dialogs a page opens by itself.
#include "shell/gtk/portable/dialogs/page_print_limit.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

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

} // namespace
