/*
 * Checks the sequence that builds a web view, without a real browser runtime or window. A plan is
 * computed from window settings and sources, then carried out against a fake runtime that logs
 * each request as text and hands out messages from a scripted queue. Three operations finish
 * later, through a message: the environment, the controller and the page script, so a run that
 * succeeds needs three completions in its queue. The tests compare the log, the error text and the
 * plan with what is expected, which makes the order of steps part of what they fix.
 */
#include "shell/win32/portable/view/web_view_creation.hpp"

#include "shell/page/page_script.hpp"

#include "tests/shell/win32/portable/view/recorded_steps.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>

namespace {

using shell::MessageTurn;
using shell::Theme;
using shell::WebViewEvent;
using shell::WebViewSetting;

// What the thread's queue holds, one entry per message: an ordinary message, the callback of the
// pending operation (ending it with `outcome`), a quit message, or a queue that cannot be read.
struct QueuedMessage {
    // Only `completion` uses `outcome` and only `quit` uses `exit_code`; the other kinds leave
    // both at their defaults.
    enum class Kind { other, completion, quit, unreadable };
    Kind kind = Kind::other;
    base::Result<void> outcome = {};
    int exit_code = 0;
};

QueuedMessage other() { return {}; }
// Leaves `outcome` at its default, which counts as success, so the awaited operation ends well.
QueuedMessage completes() { return {QueuedMessage::Kind::completion}; }
// The same kind of message as `completes`, but its outcome holds an error: the operation was
// started and then failed, unlike a step that is refused at once through `failing`.
QueuedMessage fails(std::string text) { return {QueuedMessage::Kind::completion, base::make_error(std::move(text))}; }
QueuedMessage quit(int code) { return {QueuedMessage::Kind::quit, {}, code}; }

// The switch has no default case, so a compiler that warns about unhandled enumerators points at
// an event added later. Until it has a case here, it would be logged as "?".
std::string name(WebViewEvent event)
{
    switch (event) {
    case WebViewEvent::window_close_requested: return "window close requested";
    case WebViewEvent::navigation_starting: return "navigation starting";
    case WebViewEvent::new_window_requested: return "new window requested";
    case WebViewEvent::download_starting: return "download starting";
    case WebViewEvent::web_message_received: return "web message received";
    case WebViewEvent::web_resource_requested: return "web resource requested";
    case WebViewEvent::process_failed: return "process failed";
    case WebViewEvent::source_changed: return "source changed";
    case WebViewEvent::accelerator_key_pressed: return "accelerator key pressed";
    }
    return "?";
}

// A runtime that writes down each step it is asked for, with its values, and serves a scripted
// message queue. A step named in `failing` fails.
class RecordingRuntime final : public shell::WebViewRuntime, public RecordedSteps {
public:
    // Taken from the front, one entry per `run_one_message`. Entries still here after a run were
    // never waited for.
    std::deque<QueuedMessage> queue;
    // Kept apart from the log, where the step is just "page script", so that a test can compare
    // the full text.
    std::string page_script;

    base::Result<void> create_host_window() override { return step("host window"); }
    base::Result<void> start_environment(const shell::WebViewEnvironmentRequest& request) override
    {
        // Forgets the outcome of an earlier operation. Otherwise `completion` would go on
        // reporting it, and the wait for this one would be over before its own callback had run.
        pending_.reset();
        // The whole request goes into one log entry, so a single string comparison covers folder,
        // arguments and language. A missing language shows as "(none)".
        return step("environment folder=" + request.user_data_folder.string() + " arguments=" + request.arguments +
                    " language=" + request.language.value_or("(none)"));
    }
    base::Result<void> start_controller() override
    {
        pending_.reset();
        return step("controller");
    }
    std::optional<base::Result<void>> completion() const override { return pending_; }
    MessageTurn run_one_message() override
    {
        // A wait that outlasts its script is a mistake in the test or in the sequence. It is
        // reported as a failure, and the unreadable result ends the wait instead of letting it
        // spin on an empty queue.
        if (queue.empty()) {
            ADD_FAILURE() << "waited on an empty queue";
            return {MessageTurn::Kind::unreadable};
        }
        // Copied before the pop, since `front` returns a reference that the pop invalidates.
        QueuedMessage message = queue.front();
        queue.pop_front();
        switch (message.kind) {
        case QueuedMessage::Kind::other:
            calls.push_back("message");
            // The system's colours change as a side effect of an ordinary message, as they would
            // while a wait keeps dispatching. Without `change_with_message` the planned colours
            // stand.
            if (change_with_message)
                changed_to = change_with_message;
            break;
        case QueuedMessage::Kind::completion:
            calls.push_back("completion");
            // Stores the outcome only. The caller learns of it by asking `completion` after this
            // turn, which itself reports `dispatched` like that of an ordinary message.
            pending_ = message.outcome;
            break;
        // Neither this kind nor an unreadable queue adds to `calls`, so the expected logs show
        // just what the sequence did in response.
        case QueuedMessage::Kind::quit: return {MessageTurn::Kind::quit, message.exit_code};
        case QueuedMessage::Kind::unreadable: return {MessageTurn::Kind::unreadable};
        }
        return {MessageTurn::Kind::dispatched};
    }
    // The wait takes the quit message off the queue, so the sequence has to post it again with the
    // same code for the application's own loop to see it. The log shows that this happened.
    void post_quit(int exit_code) override { calls.push_back("post quit " + std::to_string(exit_code)); }

    base::Result<void> set_colour_scheme(Theme scheme) override
    {
        return step(std::string("colour scheme ") + (scheme == Theme::dark ? "dark" : "light"));
    }
    // The system's colours as a message while a step waited left them, when one changed them.
    std::optional<Theme> changed_to;
    // Set by a test before the run; copied to `changed_to` when an ordinary message is handled.
    std::optional<Theme> change_with_message;
    Theme colour_scheme_now(Theme planned) const override { return changed_to.value_or(planned); }
    base::Result<void> apply(const WebViewSetting& setting) override
    {
        // The user agent is the one setting logged with its text; the others are logged as on or
        // off.
        if (setting.kind == WebViewSetting::Kind::user_agent)
            return step("setting user agent " + setting.text);
        return step("setting " + std::string(setting_name(setting.kind)) + (setting.on ? " on" : " off"));
    }
    base::Result<void> subscribe(WebViewEvent event) override { return step("event " + name(event)); }
    base::Result<void> add_page_script(std::string_view script) override
    {
        page_script = script;
        pending_.reset();
        return step("page script");
    }
    base::Result<void> add_resource_filter(std::string_view pattern) override
    {
        return step("filter " + std::string(pattern));
    }
    base::Result<void> navigate(std::string_view address) override { return step("navigate " + std::string(address)); }
    base::Result<void> show_document(std::string_view html) override { return step("document " + std::string(html)); }
    base::Result<void> set_visible(bool visible) override { return step(visible ? "visible" : "hidden"); }
    base::Result<void> focus() override { return step("focus"); }
    base::Result<void> take_file_drops() override { return step("file drops"); }

private:
    // Empty while an operation is under way. Once its callback has run, it holds that operation's
    // result, which may itself be a failure.
    std::optional<base::Result<void>> pending_;
};

shell::WindowSettings main_window()
{
    shell::WindowSettings settings;
    settings.label = "main";
    settings.user_agent = "Korvelle/0.1";
    return settings;
}

// The system theme is dark and `main_window` sets no theme, so plans made from the two ask for
// dark unless a test changes one of them.
shell::WebViewSources sources()
{
    return {
        .address = "https://app.korvelle.com/",
        .bridge_key = "00112233445566778899aabbccddeeff",
        .freeze_prototype = false,
        .profile_folder = std::filesystem::path("/profiles/com.korvelle.desktop"),
        .language = "fr-FR",
        .system_theme = Theme::dark,
    };
}

const std::string arguments =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --autoplay-policy=no-user-gesture-required";

TEST(WebViewCreation, RunsEveryStepInOrderWithThePlansValues)
{
    RecordingRuntime runtime;
    // Other messages arrive before each callback; the steps wait through them.
    runtime.queue = {other(), completes(), other(), other(), completes(), other(), completes()};
    const auto plan = shell::plan_web_view_creation(main_window(), sources());
    ASSERT_TRUE(shell::create_web_view(runtime, plan));

    // The queue splits into three waits: one message and a completion for the environment, two and
    // a completion for the controller, one and a completion for the page script. Settings, event
    // handlers, script and filters all come before the navigation, so they are in place when the
    // first page loads.
    const std::vector<std::string> expected{
        "host window",
        "environment folder=/profiles/com.korvelle.desktop arguments=" + arguments + " language=fr-FR",
        "message",
        "completion",
        "controller",
        "message",
        "message",
        "completion",
        "colour scheme dark",
        "setting status bar off",
        "setting default context menus on",
        "setting zoom control off",
        "setting developer tools off",
        "setting scripts on",
        "setting user agent Korvelle/0.1",
        "setting general autofill on",
        "setting pinch zoom off",
        "setting swipe navigation off",
        "setting non-client region support on",
        "event window close requested",
        "event navigation starting",
        "event new window requested",
        "event download starting",
        "event web message received",
        "event web resource requested",
        "event process failed",
        "event source changed",
        "event accelerator key pressed",
        "page script",
        // The dashboard waits until the runtime has the page script.
        "message",
        "completion",
        "filter http://ipc.localhost/*",
        "filter http://asset.localhost/*",
        "navigate https://app.korvelle.com/",
        "visible",
        "focus",
        "file drops",
    };
    EXPECT_EQ(runtime.calls, expected);
    // Together with the check against waiting on an empty queue, this shows that the waits used
    // exactly the scripted messages.
    EXPECT_TRUE(runtime.queue.empty());
    // The page script of a Windows web view: the bridge reached over http hosts, Windows paths.
    EXPECT_EQ(runtime.page_script,
              shell::build_page_script(shell::page_script_values("00112233445566778899aabbccddeeff", "main",
                                                                 shell::SchemeStyle::http_host, true, false)));
}

TEST(WebViewCreation, TheColoursStepTakesAChangeOfTheSystemsColoursWhileTheRuntimeWasAwaited)
{
    // Planned dark; the system turns light while the environment, or the controller, is on its way.
    for (const auto& queue : {std::deque<QueuedMessage>{other(), completes(), completes(), completes()},
                              std::deque<QueuedMessage>{completes(), other(), completes(), completes()}}) {
        RecordingRuntime runtime;
        runtime.queue = queue;
        runtime.change_with_message = Theme::light;
        ASSERT_TRUE(shell::create_web_view(runtime, shell::plan_web_view_creation(main_window(), sources())));
        // One light entry and no dark one: the colours are read after both waits and set once, not
        // set as planned and then corrected.
        EXPECT_EQ(std::count(runtime.calls.begin(), runtime.calls.end(), "colour scheme light"), 1);
        EXPECT_EQ(std::count(runtime.calls.begin(), runtime.calls.end(), "colour scheme dark"), 0);
    }
}

TEST(WebViewCreation, ThePlanFollowsTheWindowAndItsSources)
{
    auto settings = main_window();
    settings.user_agent.reset();
    settings.visible = false;
    settings.focused = false;
    settings.theme = Theme::light;
    auto from = sources();
    from.profile_folder.reset();
    from.language.reset();
    from.freeze_prototype = true;
    const auto plan = shell::plan_web_view_creation(settings, from);

    // Without a profile folder the request carries an empty path, and without a language it
    // carries none.
    EXPECT_EQ(plan.environment, (shell::WebViewEnvironmentRequest{{}, arguments, std::nullopt}));
    // The window's own theme wins over the system's.
    EXPECT_EQ(plan.colour_scheme, Theme::light);
    // Without a user agent of its own the runtime's stays.
    for (const auto& setting : plan.settings)
        EXPECT_NE(setting.kind, WebViewSetting::Kind::user_agent);
    // The first test logs ten settings, and one of them is the user agent. The count also keeps
    // the loop above from passing on an empty list.
    EXPECT_EQ(plan.settings.size(), 9u);
    EXPECT_EQ(plan.page_script, shell::build_page_script(shell::page_script_values(
                                    from.bridge_key, "main", shell::SchemeStyle::http_host, true, true)));

    RecordingRuntime runtime;
    runtime.queue = {completes(), completes(), completes()};
    ASSERT_TRUE(shell::create_web_view(runtime, plan));
    // For a window neither visible nor focused, "hidden" replaces "visible" and the focus step is
    // left out, so the navigation is third from the end.
    const std::vector<std::string> tail(runtime.calls.end() - 3, runtime.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"navigate https://app.korvelle.com/", "hidden", "file drops"}));

    // A web view made again to show a page of the shell's own: everything as before, the page in place
    // of the address.
    auto again = plan;
    again.document = "<p>stopped</p>";
    RecordingRuntime shown;
    shown.queue = {completes(), completes(), completes()};
    ASSERT_TRUE(shell::create_web_view(shown, again));
    // Leaves out the last three calls of each run, because the first of those is where the two
    // differ.
    EXPECT_EQ(std::vector<std::string>(shown.calls.begin(), shown.calls.end() - 3),
              std::vector<std::string>(runtime.calls.begin(), runtime.calls.end() - 3));
    EXPECT_EQ(shown.calls[shown.calls.size() - 3], "document <p>stopped</p>");
}

TEST(WebViewCreation, PreferredColourScheme)
{
    struct Case {
        std::optional<Theme> window;
        std::optional<Theme> system;
        Theme scheme;
    };
    // The window's theme decides if it has one, then the system's, and light is used when neither
    // is known. So light over dark gives light, and nothing over dark gives dark.
    const Case cases[] = {
        {std::nullopt, std::nullopt, Theme::light}, {std::nullopt, Theme::dark, Theme::dark},
        {std::nullopt, Theme::light, Theme::light}, {Theme::light, Theme::dark, Theme::light},
        {Theme::dark, Theme::light, Theme::dark},   {Theme::dark, std::nullopt, Theme::dark},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::preferred_colour_scheme(c.window, c.system), c.scheme);
}

TEST(WebViewCreation, AFailureEndsItWithTheWindowBuildsError)
{
    const std::string prefix = "the web view of the window \"main\" could not be created: ";
    const std::string environment =
        "environment folder=/profiles/com.korvelle.desktop arguments=" + arguments + " language=fr-FR";
    struct Case {
        const char* why;
        std::deque<QueuedMessage> queue;
        // Names the step to refuse by the start of its log text: "environment" matches
        // "environment folder=...". The refusal's error is "no " and this name; an empty string
        // refuses nothing.
        std::string failing;
        std::string error;
        std::vector<std::string> calls;
    };
    // A step refused at once gives its own error, while a failed wait puts the name of the awaited
    // operation before it. With `other(), quit(3), completes()` the log gains "message" and "post
    // quit 3", and the completion behind the quit is never reached.
    const Case cases[] = {
        {"no host window", {}, "host window", "no host window", {"host window"}},
        {"environment refused at once", {}, "environment", "no environment", {"host window", environment}},
        {"environment failed",
         {other(), fails("the runtime could not be started (0x80070002)")},
         "",
         "the runtime's environment: the runtime could not be started (0x80070002)",
         {"host window", environment, "message", "completion"}},
        {"quit while waiting for the environment",
         {other(), quit(3), completes()},
         "",
         "the runtime's environment: the application quit before it was ready",
         {"host window", environment, "message", "post quit 3"}},
        {"unreadable queue",
         {{QueuedMessage::Kind::unreadable}},
         "",
         "the runtime's environment: the thread's message queue could not be read",
         {"host window", environment}},
        {"controller refused at once",
         {completes()},
         "controller",
         "no controller",
         {"host window", environment, "completion", "controller"}},
        {"controller failed",
         {completes(), fails("the window is gone")},
         "",
         "the web view's controller: the window is gone",
         {"host window", environment, "completion", "controller", "completion"}},
        {"quit while waiting for the controller",
         {completes(), quit(0)},
         "",
         "the web view's controller: the application quit before it was ready",
         {"host window", environment, "completion", "controller", "post quit 0"}},
    };
    for (const auto& c : cases) {
        RecordingRuntime runtime;
        runtime.queue = c.queue;
        runtime.failing = c.failing;
        auto created = shell::create_web_view(runtime, shell::plan_web_view_creation(main_window(), sources()));
        ASSERT_FALSE(created) << c.why;
        EXPECT_EQ(created.error().text, prefix + c.error) << c.why;
        // Nothing runs after the failure.
        EXPECT_EQ(runtime.calls, c.calls) << c.why;
    }

    // The runtime failing to add the page script: the dashboard is not opened without it.
    {
        RecordingRuntime runtime;
        // The first two completions let the environment and the controller succeed, so the error
        // meets the wait for the page script.
        runtime.queue = {completes(), completes(), fails("the script is refused")};
        auto created = shell::create_web_view(runtime, shell::plan_web_view_creation(main_window(), sources()));
        ASSERT_FALSE(created);
        EXPECT_EQ(created.error().text, prefix + "the page script: the script is refused");
        EXPECT_EQ(runtime.calls.back(), "completion");
    }

    // A later step fails the same way, and the steps after it do not run.
    RecordingRuntime runtime;
    runtime.queue = {completes(), completes(), completes()};
    runtime.failing = "navigate";
    auto created = shell::create_web_view(runtime, shell::plan_web_view_creation(main_window(), sources()));
    ASSERT_FALSE(created);
    EXPECT_EQ(created.error().text, prefix + "no navigate");
    // A refused step is still logged, so the navigation is the last entry and the visibility and
    // file drop steps are absent.
    EXPECT_EQ(runtime.calls.back(), "navigate https://app.korvelle.com/");
}

} // namespace
