#include "shell/desktop/shell_page.hpp"
#include "shell/desktop/web_process_recovery.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using shell::RecoveryAction;
using shell::WebProcessRecovery;
using namespace std::chrono_literals;

TEST(WebProcessRecovery, LoadsAgainUnlessTheProcessEndedWithinAMinuteOfTheLastEnd)
{
    WebProcessRecovery::Clock::time_point now{};
    WebProcessRecovery recovery([&] { return now; });
    struct Step {
        std::chrono::milliseconds later; // after the previous end
        RecoveryAction action;
    };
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

TEST(WebProcessRecovery, StoppedPageOffersToLoadTheAddressAgainWithTheAddressEscaped)
{
    std::string page = shell::stopped_page_html("https://app.example.com/");
    EXPECT_NE(page.find("The dashboard stopped"), std::string::npos);
    EXPECT_NE(page.find(R"(<a id="reload" class="action" href="https://app.example.com/">Reload</a>)"),
              std::string::npos);

    std::string hostile = shell::stopped_page_html(R"(https://x/"><script>alert('a&b')</script>)");
    EXPECT_EQ(hostile.find("<script>alert"), std::string::npos);
    EXPECT_NE(hostile.find(R"(href="https://x/&quot;&gt;&lt;script&gt;alert(&#39;a&amp;b&#39;)&lt;/script&gt;")"),
              std::string::npos);
}

} // namespace
