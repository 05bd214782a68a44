// The running application as a program sees it: the window builder, the application builder with its
// setup hook, and `run`, which hands the program's context to the shell and its event loop.
#pragma once

#include "base/result.hpp"
#include "shell/application_context.hpp"
#include "shell/page/bridge/bridge.hpp"
#include "shell/records/own_schemes.hpp"
#include "shell/records/window_settings.hpp"

#include <string_view>

#include <string>
#include <vector>

namespace shell {

class Backend;

// Names a window the shell owns; dropping it releases the handle, the window stays open.
struct WindowHandle {
    std::string label;
};

// The running application, handed to the setup hook. It owns the context for the rest of the process;
// the access table moves from the context into the command bridge, which keeps it behind its lock.
class App {
public:
    App(Backend& backend, ApplicationContext context, BridgeKey bridge_key);

    const ApplicationContext& context() const { return context_; }
    const Bridge& bridge() const { return bridge_; }

    // Creates a native window with its web view. A window without an icon of its own gets the
    // context's default window icon. Labels are unique.
    base::Result<WindowHandle> create_window(WindowSettings settings);

private:
    Backend& backend_;
    ApplicationContext context_;
    Bridge bridge_;
    std::vector<std::string> labels_;
};

// The address a window loads: an external address as it is, an application page resolved against the
// configured frontend location.
base::Result<base::Url> resolve_page_address(const WebViewUrl& url, const AppConfig& config);

class WindowBuilder {
public:
    WindowBuilder(App& app, std::string label, WebViewUrl url);

    WindowBuilder& title(std::string text);
    WindowBuilder& user_agent(std::string text);
    WindowBuilder& inner_size(double width, double height);
    WindowBuilder& min_inner_size(double width, double height);
    WindowBuilder& resizable(bool on);
    WindowBuilder& fullscreen(bool on);
    WindowBuilder& visible(bool on);
    WindowBuilder& transparent(bool on);
    WindowBuilder& decorations(bool on);
    WindowBuilder& focused(bool on);
    WindowBuilder& centred(bool on);
    WindowBuilder& icon(RgbaImage image);

    const WindowSettings& settings() const { return settings_; }

    // Creates the window and its web view, shows it and starts loading the page.
    base::Result<WindowHandle> build();

private:
    App& app_;
    WindowSettings settings_;
};

// Called once when the event loop is ready; captures nothing.
using SetupHook = base::Result<void> (*)(App& app);

class Builder {
public:
    Builder() = default; // the shell's defaults: a setup hook that does nothing

    Builder& setup(SetupHook hook);
    SetupHook setup_hook() const { return hook_; }

private:
    static base::Result<void> no_setup(App&) { return {}; }
    SetupHook hook_ = &no_setup;
};

// Builds the application and runs the event loop on the calling thread. When the loop ends the
// process ends with the loop's status; run returns only when the application cannot be started.
base::Result<void> run(Builder builder, ApplicationContext context);

// What the shell does once its loop is ready: the configured windows, the asset provider's setup and
// the setup hook. A failure is fatal: "Failed to setup app: ..." and status 101.
void start_application(App& app, const Builder& builder);

} // namespace shell
