/*
 * Works in two halves: one turns a window's settings and sources into a plan that is plain data,
 * the other turns that plan into a list of closures over a runtime and runs them until one fails.
 * Planning calls no runtime, so its result can be compared as a value. The asynchronous operations
 * are each started by one step and waited for by the next, because completion() tells only of the
 * operation started last; a step that starts another operation must not come between the two. The
 * waiting dispatches the thread's messages, so other code on this thread can run in the middle of
 * a creation.
 */
#include "shell/win32/portable/view/web_view_creation.hpp"

#include "shell/page/page_requests.hpp"
#include "shell/page/page_script.hpp"
#include "shell/win32/portable/view/web_view_options.hpp"

#include <functional>
#include <utility>
#include <vector>

namespace shell {

std::string_view setting_name(WebViewSetting::Kind kind)
{
    using Kind = WebViewSetting::Kind;
    switch (kind) {
    case Kind::status_bar: return "status bar";
    case Kind::default_context_menus: return "default context menus";
    case Kind::zoom_control: return "zoom control";
    case Kind::developer_tools: return "developer tools";
    case Kind::scripts: return "scripts";
    case Kind::user_agent: return "user agent";
    case Kind::general_autofill: return "general autofill";
    case Kind::pinch_zoom: return "pinch zoom";
    case Kind::swipe_navigation: return "swipe navigation";
    case Kind::non_client_region_support: return "non-client region support";
    }
    // Reached only by a value that is none of the enumerators, as every one of them returns above.
    return "setting";
}

namespace {

// Waits, dispatching the thread's messages, until the operation started last has completed.
base::Result<void> await_completion(WebViewRuntime& runtime, std::string_view what)
{
    // The completion is looked at before each wait: an operation that is already complete would
    // otherwise block in run_one_message until some unrelated message came.
    for (;;) {
        // Two layers: the optional is empty until the callback has arrived, and the result inside
        // it then tells whether the operation succeeded.
        if (auto done = runtime.completion()) {
            if (!*done)
                return done->error().context(what);
            return {};
        }
        MessageTurn turn = runtime.run_one_message();
        switch (turn.kind) {
        case MessageTurn::Kind::dispatched: break;
        case MessageTurn::Kind::quit:
            // The turn has taken the quit message off the queue, so without posting it again the
            // outer message loop would never see it and would go on running.
            runtime.post_quit(turn.exit_code);
            return base::make_error(std::string(what) + ": the application quit before it was ready");
        case MessageTurn::Kind::unreadable:
            return base::make_error(std::string(what) + ": the thread's message queue could not be read");
        }
    }
}

} // namespace

Theme preferred_colour_scheme(std::optional<Theme> window_theme, std::optional<Theme> system_theme)
{
    // With no theme for the window and a dark system this gives dark; a light window on a dark
    // system stays light.
    return window_theme.value_or(system_theme.value_or(Theme::light));
}

WebViewCreation plan_web_view_creation(const WindowSettings& settings, const WebViewSources& sources)
{
    using Kind = WebViewSetting::Kind;
    // The arguments come from default options, so autoplay is allowed and no proxy is set.
    // `document` is left unset, which makes the creation navigate to `address`; a caller wanting a
    // page of the shell's own sets it on the finished plan.
    WebViewCreation plan{
        .label = settings.label,
        .environment = {sources.profile_folder.value_or(std::filesystem::path()), runtime_arguments({}),
                        sources.language},
        .colour_scheme = preferred_colour_scheme(settings.theme, sources.system_theme),
        .settings = {{Kind::status_bar, false},
                     {Kind::default_context_menus, true},
                     {Kind::zoom_control, false},
                     {Kind::developer_tools, false},
                     {Kind::scripts, true}},
        .events = {WebViewEvent::window_close_requested, WebViewEvent::navigation_starting,
                   WebViewEvent::new_window_requested, WebViewEvent::download_starting,
                   WebViewEvent::web_message_received, WebViewEvent::web_resource_requested,
                   WebViewEvent::process_failed, WebViewEvent::source_changed, WebViewEvent::accelerator_key_pressed},
        .page_script = build_page_script(page_script_values(sources.bridge_key, settings.label, SchemeStyle::http_host,
                                                            /*windows_paths*/ true, sources.freeze_prototype)),
        .resource_filters = shell_host_filters(),
        .address = sources.address,
        .visible = settings.visible,
        .focused = settings.focused,
    };
    // A window without a user agent of its own keeps the runtime's.
    if (settings.user_agent)
        plan.settings.push_back({Kind::user_agent, true, *settings.user_agent});
    // Appended after the user agent to keep the order of the settings fixed: five, then the user
    // agent if there is one, then these four.
    plan.settings.insert(plan.settings.end(), {{Kind::general_autofill, true},
                                               {Kind::pinch_zoom, false},
                                               {Kind::swipe_navigation, false},
                                               {Kind::non_client_region_support, true}});
    return plan;
}

base::Result<void> create_web_view(WebViewRuntime& runtime, const WebViewCreation& plan)
{
    using Step = std::function<base::Result<void>()>;
    // The closures refer to `runtime` and `plan` rather than copying them, which holds because
    // they all run before this function returns. What they ask of the runtime is asked when the
    // step runs: colour_scheme_now sees the colours as they are after both waits.
    std::vector<Step> steps{
        [&] { return runtime.create_host_window(); },
        [&] { return runtime.start_environment(plan.environment); },
        [&] { return await_completion(runtime, "the runtime's environment"); },
        [&] { return runtime.start_controller(); },
        [&] { return await_completion(runtime, "the web view's controller"); },
        [&] { return runtime.set_colour_scheme(runtime.colour_scheme_now(plan.colour_scheme)); },
    };
    // `setting` refers to the plan's own element, so the captured reference outlives the loop
    // turn.
    for (const WebViewSetting& setting : plan.settings)
        steps.emplace_back([&] { return runtime.apply(setting); });
    // `event` is a copy that ends with its loop turn, so it is captured by value; a reference
    // would dangle by the time the step runs.
    for (WebViewEvent event : plan.events)
        steps.emplace_back([&runtime, event] { return runtime.subscribe(event); });
    // The page goes to the dashboard only once the runtime has the script, so its first document has it.
    steps.emplace_back([&] { return runtime.add_page_script(plan.page_script); });
    steps.emplace_back([&] { return await_completion(runtime, "the page script"); });
    for (const std::string& pattern : plan.resource_filters)
        steps.emplace_back([&] { return runtime.add_resource_filter(pattern); });
    // Comes after the events and the resource filters, so that the first page's requests already
    // meet them.
    steps.emplace_back(
        [&] { return plan.document ? runtime.show_document(*plan.document) : runtime.navigate(plan.address); });
    steps.emplace_back([&] { return runtime.set_visible(plan.visible); });
    if (plan.focused)
        steps.emplace_back([&] { return runtime.focus(); });
    // Last, once the runtime's own windows exist and the page is on its way.
    steps.emplace_back([&] { return runtime.take_file_drops(); });

    // The first failure leaves the later steps unrun, and nothing here undoes the earlier ones.
    // The error gains the window's label on top of what a wait has already added.
    for (const Step& step : steps)
        if (auto done = step(); !done)
            return done.error().context("the web view of the window \"" + plan.label + "\" could not be created");
    return {};
}

} // namespace shell
