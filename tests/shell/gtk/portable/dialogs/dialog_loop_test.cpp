// When a page's script dialogs offer to stop.
#include "shell/gtk/portable/dialogs/dialog_loop.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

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
