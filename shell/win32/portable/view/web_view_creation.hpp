// Creating a window's web view on a runtime that is set up step by step (WebView2 on Windows): what
// each step is given and the order of the steps are decided here, where a recording runtime can check
// them; a backend carries out the single steps.
#pragma once

#include "base/result.hpp"
#include "shell/records/window_settings.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// What the runtime's environment is created with.
struct WebViewEnvironmentRequest {
    // Where the profile lives; empty for the runtime's default.
    std::filesystem::path user_data_folder;
    std::string arguments;
    // The language of the runtime's own texts; nothing for the runtime's default.
    std::optional<std::string> language;
    friend bool operator==(const WebViewEnvironmentRequest&, const WebViewEnvironmentRequest&) = default;
};

// One setting of the web view.
struct WebViewSetting {
    enum class Kind {
        status_bar,
        default_context_menus,
        zoom_control,
        developer_tools,
        scripts,
        user_agent, // `text`
        general_autofill,
        pinch_zoom,
        swipe_navigation,
        non_client_region_support,
    };

    Kind kind = Kind::status_bar;
    bool on = false;
    std::string text;
    friend bool operator==(const WebViewSetting&, const WebViewSetting&) = default;
};

// How a setting is named in errors and records.
std::string_view setting_name(WebViewSetting::Kind kind);

// The web view's events the shell follows.
enum class WebViewEvent {
    window_close_requested,
    navigation_starting,
    new_window_requested,
    download_starting,
    web_message_received,
    web_resource_requested,
    process_failed,
    source_changed,          // the address of the document shown: the strip naming a site off the dashboard follows it
    accelerator_key_pressed, // keys before the page has them: the strip's Alt+Home
};

// Everything a web view is created with, in the order it is handed to the runtime.
struct WebViewCreation {
    std::string label;
    WebViewEnvironmentRequest environment;
    Theme colour_scheme = Theme::light;
    std::vector<WebViewSetting> settings;
    std::vector<WebViewEvent> events;
    std::string page_script;
    std::vector<std::string> resource_filters;
    std::string address;
    // A page of the shell's own that the web view shows in place of `address`, when there is one.
    std::optional<std::string> document;
    bool visible = true;
    bool focused = true;
};

// What the plan is made from besides the window's settings.
struct WebViewSources {
    // The page the web view opens, resolved.
    std::string address;
    std::string bridge_key;
    bool freeze_prototype = false;
    std::optional<std::filesystem::path> profile_folder;
    std::optional<std::string> language;
    // The system's choice of colours for applications, when it has one.
    std::optional<Theme> system_theme;
};

// The colour scheme pages are told to prefer: the window's theme when it has one, else the system's,
// else light.
Theme preferred_colour_scheme(std::optional<Theme> window_theme, std::optional<Theme> system_theme);

WebViewCreation plan_web_view_creation(const WindowSettings& settings, const WebViewSources& sources);

// One turn of the thread's message loop while a step waits for its completion.
struct MessageTurn {
    enum class Kind { dispatched, quit, unreadable };
    Kind kind = Kind::dispatched;
    // The quit message's exit code.
    int exit_code = 0;
};

// The steps of creating a web view, each carried out by the platform's runtime. A step that starts
// an asynchronous operation (the environment, the controller, the page script) returns once it is started; its
// outcome is read through completion() after the runtime's callback arrived, which it can only do
// while the thread's messages are dispatched.
class WebViewRuntime {
public:
    virtual ~WebViewRuntime() = default;

    // The child window in the main window's client area that hosts the web view.
    virtual base::Result<void> create_host_window() = 0;
    virtual base::Result<void> start_environment(const WebViewEnvironmentRequest& request) = 0;
    virtual base::Result<void> start_controller() = 0;
    // The outcome of the operation started last, once its callback has delivered it.
    virtual std::optional<base::Result<void>> completion() const = 0;
    // Waits for the thread's next message and dispatches it, unless it is the quit message.
    virtual MessageTurn run_one_message() = 0;
    // Posts the quit message again, for the loop that is to end on it.
    virtual void post_quit(int exit_code) = 0;

    virtual base::Result<void> set_colour_scheme(Theme scheme) = 0;
    // The colour scheme pages are to prefer as the colours step comes: `planned`, unless the system's
    // colours changed while the steps before it waited for the runtime.
    virtual Theme colour_scheme_now(Theme planned) const { return planned; }
    virtual base::Result<void> apply(const WebViewSetting& setting) = 0;
    virtual base::Result<void> subscribe(WebViewEvent event) = 0;
    virtual base::Result<void> add_page_script(std::string_view script) = 0;
    virtual base::Result<void> add_resource_filter(std::string_view pattern) = 0;
    virtual base::Result<void> navigate(std::string_view address) = 0;
    // Shows a page of the shell's own, given as its HTML text.
    virtual base::Result<void> show_document(std::string_view html) = 0;
    virtual base::Result<void> set_visible(bool visible) = 0;
    virtual base::Result<void> focus() = 0;
    // Takes files dragged onto the web view from the runtime (shell/page/bridge/drop_notice.hpp).
    virtual base::Result<void> take_file_drops() = 0;
};

// Runs the steps in order. The first failure ends the creation with the error the window build fails
// with; so do a quit message while waiting for a completion, which is posted again for the loop
// that is to end on it, and a message queue that cannot be read.
base::Result<void> create_web_view(WebViewRuntime& runtime, const WebViewCreation& plan);

} // namespace shell
