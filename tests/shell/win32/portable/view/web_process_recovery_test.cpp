#include "shell/win32/portable/view/web_process_recovery.hpp"

#include "tests/shell/win32/portable/view/recorded_steps.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

namespace {

using shell::MessageTurn;
using shell::Theme;
using shell::WebViewRecovery;

// What the thread's queue holds while a step waits: the pending operation's callback (with its
// outcome), the browser process exiting again, the error answer of a call of a web view let go since
// (which the backend's handlers drop), a quit, or the user closing the window.
struct Turn {
    enum class Kind { completes, fails, exits, late_error, quits, window_closes };
    Kind kind = Kind::completes;
};

constexpr Turn completes{Turn::Kind::completes};
constexpr Turn fails{Turn::Kind::fails};
constexpr Turn exits{Turn::Kind::exits};
constexpr Turn late_error{Turn::Kind::late_error};
constexpr Turn quits{Turn::Kind::quits};
constexpr Turn window_closes{Turn::Kind::window_closes};

// A runtime that writes down the steps a recovery takes, serves a scripted queue, and reports an exit
// in the queue to the recovery as the backend's event handler does.
class RecordingRuntime final : public shell::WebViewRecoveryRuntime, public RecordedSteps {
public:
    explicit RecordingRuntime(WebViewRecovery& recovery) : recovery_(recovery) {}

    std::deque<Turn> queue;
    Theme scheme_now = Theme::light;

    base::Result<void> create_host_window() override { return {}; }
    base::Result<void> start_environment(const shell::WebViewEnvironmentRequest&) override
    {
        pending_.reset();
        return step("environment");
    }
    base::Result<void> start_controller() override
    {
        pending_.reset();
        return step("controller");
    }
    std::optional<base::Result<void>> completion() const override { return pending_; }
    MessageTurn run_one_message() override
    {
        if (queue.empty()) {
            ADD_FAILURE() << "waited on an empty queue";
            return {MessageTurn::Kind::unreadable};
        }
        const Turn turn = queue.front();
        queue.pop_front();
        switch (turn.kind) {
        case Turn::Kind::completes:
            pending_.emplace();
            if (calls.back() == "controller")
                web_view_ = true;
            break;
        case Turn::Kind::fails: pending_ = base::make_error("E_FAIL"); break;
        case Turn::Kind::exits:
            calls.push_back("exit");
            if (recovery_.exit_reported() == WebViewRecovery::ExitAnswer::end_the_wait && !pending_)
                pending_ = base::make_error("the browser process exited");
            break;
        case Turn::Kind::late_error:
            calls.push_back("late error");
            if (generation_ == pending_generation_)
                pending_ = base::make_error("the call failed");
            break;
        case Turn::Kind::quits: return {MessageTurn::Kind::quit, 0};
        case Turn::Kind::window_closes:
            calls.push_back("window closed");
            window_open_ = false;
            web_view_ = false;
            pending_ = base::make_error("the window was closed");
            break;
        }
        return {MessageTurn::Kind::dispatched};
    }
    void post_quit(int) override { quitting_ = true; }

    base::Result<void> set_colour_scheme(Theme scheme) override
    {
        return step(scheme == Theme::dark ? "colour scheme dark" : "colour scheme light");
    }
    base::Result<void> apply(const shell::WebViewSetting&) override { return {}; }
    base::Result<void> subscribe(shell::WebViewEvent) override { return {}; }
    base::Result<void> add_page_script(std::string_view) override
    {
        pending_.reset();
        pending_generation_ = generation_;
        return step("page script");
    }
    base::Result<void> add_resource_filter(std::string_view) override { return {}; }
    base::Result<void> navigate(std::string_view address) override { return step("navigate " + std::string(address)); }
    base::Result<void> show_document(std::string_view html) override
    {
        const bool stopped = html.find("The dashboard stopped") != std::string_view::npos;
        return step(stopped ? "stopped page" : "document");
    }
    base::Result<void> set_visible(bool visible) override { return step(visible ? "visible" : "hidden"); }
    base::Result<void> focus() override { return {}; }
    base::Result<void> take_file_drops() override { return {}; }

    void close_web_view() override
    {
        calls.push_back("close");
        ++generation_;
        web_view_ = false;
    }
    bool window_open() const override { return window_open_; }
    bool quitting() const override { return quitting_; }
    bool has_web_view() const override { return web_view_; }
    Theme current_colour_scheme() const override { return scheme_now; }
    void show_window_message() override { calls.push_back("window message"); }
    void hide_window_message() override { calls.push_back("no window message"); }
    void report(std::string_view line) override { calls.push_back("report " + std::string(line)); }

private:
    WebViewRecovery& recovery_;
    std::optional<base::Result<void>> pending_;
    bool window_open_ = true;
    bool quitting_ = false;
    bool web_view_ = false;
    int generation_ = 0;
    int pending_generation_ = -1;
};

// A clock the test moves by hand.
struct Clock {
    shell::WebProcessRecovery::Clock::time_point now{};
    shell::WebProcessRecovery rule()
    {
        return shell::WebProcessRecovery([this] { return now; });
    }
};

shell::WebViewCreation plan()
{
    shell::WebViewCreation made;
    made.label = "main";
    made.colour_scheme = Theme::light;
    made.address = "https://app.korvelle.com/";
    return made;
}

// The calls of one whole making that succeeds, from closing what was left to the page.
std::vector<std::string> making(const std::string& scheme, const std::string& page)
{
    return {"no window message",       "close",       "environment", "controller",
            "colour scheme " + scheme, "page script", page,          "visible"};
}

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(WebViewRecovery, MakesTheWebViewAgainWithTheSystemsColoursAsTheyAreNow)
{
    Clock clock;
    WebViewRecovery recovery(clock.rule());
    RecordingRuntime runtime(recovery);
    // The system turned dark after the window opened with a light plan.
    runtime.scheme_now = Theme::dark;
    runtime.queue = {completes, completes, completes};
    ASSERT_EQ(recovery.exit_reported(), WebViewRecovery::ExitAnswer::start_recovery);
    // The runtime reports the same exit again before the recovery starts: one start is on its way.
    EXPECT_EQ(recovery.exit_reported(), WebViewRecovery::ExitAnswer::none);
    recovery.recover(runtime, plan());
    EXPECT_EQ(runtime.calls, making("dark", "navigate https://app.korvelle.com/"));
    EXPECT_FALSE(recovery.under_way());
}

TEST(WebViewRecovery, AnExitWhileTheWebViewIsMadeAgainRestartsTheMaking)
{
    // The second exit comes while the page script is being added; the runtime then answers that
    // call never, or with an error: the outcome is the same.
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "answered with an error" : "never answered");
        Clock clock;
        WebViewRecovery recovery(clock.rule());
        RecordingRuntime runtime(recovery);
        runtime.queue = {completes, completes, exits};
        if (answered)
            runtime.queue.push_back(late_error);
        runtime.queue.insert(runtime.queue.end(), {completes, completes, completes});
        ASSERT_EQ(recovery.exit_reported(), WebViewRecovery::ExitAnswer::start_recovery);
        recovery.recover(runtime, plan());
        // Two exits within a minute: the making that follows shows the stopped page. No report: nothing failed.
        auto interrupted = making("light", "");
        interrupted.resize(6);
        interrupted.push_back("exit");
        auto stopped = making("light", "stopped page");
        if (answered)
            stopped.insert(stopped.begin() + 3, "late error");
        EXPECT_EQ(runtime.calls, joined({interrupted, stopped}));
        EXPECT_TRUE(runtime.queue.empty());
    }
}

TEST(WebViewRecovery, AnExitWhileTheWebViewIsMadeTheFirstTimeFailsTheMaking)
{
    Clock clock;
    WebViewRecovery recovery(clock.rule());
    RecordingRuntime runtime(recovery);
    runtime.queue = {completes, completes, exits};
    const auto made = recovery.make(runtime, plan());
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().text, "the web view of the window \"main\" could not be created: the page script: the "
                                 "browser process exited");
    EXPECT_EQ(runtime.calls.back(), "exit");
    // Not one of the exits a recovery counts: the next is answered as a first.
    EXPECT_FALSE(recovery.under_way());
    EXPECT_EQ(recovery.exit_reported(), WebViewRecovery::ExitAnswer::start_recovery);
}

TEST(WebViewRecovery, AnExitAMinuteAfterTheLastLoadsThePageAgain)
{
    Clock clock;
    WebViewRecovery recovery(clock.rule());
    RecordingRuntime runtime(recovery);
    runtime.queue = {completes, completes, completes, completes, completes, completes};
    for (int exit = 0; exit < 2; ++exit) {
        ASSERT_EQ(recovery.exit_reported(), WebViewRecovery::ExitAnswer::start_recovery);
        recovery.recover(runtime, plan());
        clock.now += std::chrono::minutes(1);
    }
    const auto again = making("light", "navigate https://app.korvelle.com/");
    EXPECT_EQ(runtime.calls, joined({again, again}));
}

TEST(WebViewRecovery, AFailedMakingFallsBackAndSaysSo)
{
    struct Case {
        const char* name;
        std::string failing;
        std::deque<Turn> queue;
        std::vector<std::string> after_report;
    };
    const std::string report = "report the web view could not be made again: the web view of the window \"main\" "
                               "could not be created: ";
    const std::vector<Case> cases = {
        // No web view to show a page: the window's own message.
        {"environment", "", {fails}, {"close", "window message"}},
        {"controller", "", {completes, fails}, {"close", "window message"}},
        // A web view exists: the shell's stopped page in it.
        {"page script", "", {completes, completes, fails}, {"stopped page", "visible"}},
        {"navigation", "navigate", {completes, completes, completes}, {"stopped page", "visible"}},
        // A web view that cannot show even that: the window's own message.
        {"showing",
         "visible",
         {completes, completes, completes},
         {"stopped page", "visible", "close", "window message"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Clock clock;
        WebViewRecovery recovery(clock.rule());
        RecordingRuntime runtime(recovery);
        runtime.failing = each.failing;
        runtime.queue = each.queue;
        ASSERT_EQ(recovery.exit_reported(), WebViewRecovery::ExitAnswer::start_recovery);
        recovery.recover(runtime, plan());
        const auto reported = std::find_if(runtime.calls.begin(), runtime.calls.end(),
                                           [](const std::string& call) { return call.starts_with("report "); });
        ASSERT_NE(reported, runtime.calls.end());
        EXPECT_TRUE(reported->starts_with(report)) << *reported;
        EXPECT_EQ(std::vector<std::string>(reported + 1, runtime.calls.end()), each.after_report);
        EXPECT_TRUE(runtime.queue.empty());
    }
}

TEST(WebViewRecovery, TryingAgainMakesTheDashboardAndCountsAsNoExit)
{
    Clock clock;
    WebViewRecovery recovery(clock.rule());
    RecordingRuntime runtime(recovery);
    runtime.queue = {fails, completes, completes, completes};
    ASSERT_EQ(recovery.exit_reported(), WebViewRecovery::ExitAnswer::start_recovery);
    recovery.recover(runtime, plan());
    runtime.calls.clear();
    recovery.try_again(runtime, plan());
    EXPECT_EQ(runtime.calls, making("light", "navigate https://app.korvelle.com/"));
    // The next exit within the minute is the second one: the stopped page.
    runtime.calls.clear();
    runtime.queue = {completes, completes, completes};
    ASSERT_EQ(recovery.exit_reported(), WebViewRecovery::ExitAnswer::start_recovery);
    recovery.recover(runtime, plan());
    EXPECT_EQ(runtime.calls, making("light", "stopped page"));
}

TEST(WebViewRecovery, AWindowClosedOrAQuitMeanwhileEndsItWithoutAWord)
{
    for (const Turn ending : {window_closes, quits}) {
        Clock clock;
        WebViewRecovery recovery(clock.rule());
        RecordingRuntime runtime(recovery);
        runtime.queue = {completes, ending};
        ASSERT_EQ(recovery.exit_reported(), WebViewRecovery::ExitAnswer::start_recovery);
        recovery.recover(runtime, plan());
        for (const std::string& call : runtime.calls) {
            EXPECT_FALSE(call.starts_with("report")) << call;
            EXPECT_NE(call, "window message");
        }
        EXPECT_FALSE(recovery.under_way());
        // A later exit is answered as the first of its own.
        EXPECT_EQ(recovery.exit_reported(), WebViewRecovery::ExitAnswer::start_recovery);
    }
}

} // namespace
