#include "shell/desktop/web_process_recovery.hpp"

#include <gtest/gtest.h>

namespace {

using shell::RecoveryAction;
using shell::WebProcessRecovery;
using namespace std::chrono_literals;

TEST(WebProcessRecovery, LoadsAgainUnlessTheProcessEndedWithinAMinuteOfTheLastEnd)
{
    WebProcessRecovery::Clock::time_point now{};
    // The lambda captures now by reference, so adding to the variable moves the object's time
    // without any waiting.
    WebProcessRecovery recovery([&] { return now; });
    struct Step {
        std::chrono::milliseconds later; // after the previous end
        RecoveryAction action;
    };
    // Order matters, as the steps share one object: the ends fall at 1000 s, 1059.999 s, 1119.999
    // s, 1119.999 s again, 1120.999 s and 1240.999 s.
    const Step steps[] = {
        {1000s, RecoveryAction::load_again}, // the first end
        {59999ms, RecoveryAction::show_stopped_page},
        {60s, RecoveryAction::load_again}, // a minute exactly is no longer "within"
        {0s, RecoveryAction::show_stopped_page},
        {1s, RecoveryAction::show_stopped_page}, // each end counts from the one before
        {2min, RecoveryAction::load_again},
    };
    for (const auto& step : steps) {
        now += step.later;
        EXPECT_EQ(recovery.process_ended(), step.action) << "after " << step.later.count() << " ms";
    }
}

} // namespace
