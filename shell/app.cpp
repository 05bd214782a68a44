#include "shell/app.hpp"

#include "base/fatal.hpp"
#include "shell/backend.hpp"

#include <algorithm>
#include <utility>

namespace shell {

// Relies on context_ being declared before bridge_: members are initialised in that order, and the
// bridge takes its access table and origin rules out of the context already stored.
App::App(Backend& backend, ApplicationContext context, BridgeKey bridge_key)
    : backend_(backend), context_(std::move(context)),
      bridge_(std::move(context_.access_table),
              origin_rules_for(context_.config.build, {std::string(bridge_scheme), std::string(asset_scheme)},
                               backend.scheme_style()),
              std::move(bridge_key))
{
}

base::Result<WindowHandle> App::create_window(WindowSettings settings)
{
    if (std::find(labels_.begin(), labels_.end(), settings.label) != labels_.end())
        return base::make_error("a window labelled \"" + settings.label + "\" already exists");
    if (!settings.icon) {
        settings.icon = context_.default_window_icon;
        settings.icon_sizes = context_.default_window_icon_sizes;
    }
    if (auto created = backend_.create_window(settings, *this); !created)
        return created.error();
    labels_.push_back(settings.label);
    return WindowHandle{settings.label};
}

base::Result<base::Url> resolve_page_address(const WebViewUrl& url, const AppConfig& config)
{
    if (const auto* external = std::get_if<base::Url>(&url))
        return *external;
    const auto& location = config.build.frontend_location;
    // Null both when no location is set and when it is a folder or a file list; only an address
    // can be a base.
    const auto* frontend = location ? std::get_if<base::Url>(&*location) : nullptr;
    const std::string& path = std::get<AppPath>(url).path;
    if (!frontend)
        return base::make_error("no frontend address to resolve \"" + path + "\" against");
    // With a base at the root path, "settings" resolves to "/settings" on the same host.
    return base::parse_url(path, frontend);
}

// Keeps a reference, so the App must outlive the builder. Nothing native exists until build is
// called.
WindowBuilder::WindowBuilder(App& app, std::string label, WebViewUrl url) : app_(app)
{
    settings_.label = std::move(label);
    settings_.url = std::move(url);
}

WindowBuilder& WindowBuilder::title(std::string text)
{
    settings_.title = std::move(text);
    return *this;
}
WindowBuilder& WindowBuilder::user_agent(std::string text)
{
    settings_.user_agent = std::move(text);
    return *this;
}
WindowBuilder& WindowBuilder::inner_size(double width, double height)
{
    settings_.inner_size = {width, height};
    return *this;
}
WindowBuilder& WindowBuilder::min_inner_size(double width, double height)
{
    settings_.min_inner_size = LogicalSize{width, height};
    return *this;
}
WindowBuilder& WindowBuilder::resizable(bool on)
{
    settings_.resizable = on;
    return *this;
}
WindowBuilder& WindowBuilder::fullscreen(bool on)
{
    settings_.fullscreen = on;
    return *this;
}
WindowBuilder& WindowBuilder::visible(bool on)
{
    settings_.visible = on;
    return *this;
}
WindowBuilder& WindowBuilder::transparent(bool on)
{
    settings_.transparent = on;
    return *this;
}
WindowBuilder& WindowBuilder::decorations(bool on)
{
    settings_.decorations = on;
    return *this;
}
WindowBuilder& WindowBuilder::focused(bool on)
{
    settings_.focused = on;
    return *this;
}
WindowBuilder& WindowBuilder::centred(bool on)
{
    settings_.centred = on;
    return *this;
}
WindowBuilder& WindowBuilder::icon(RgbaImage image)
{
    settings_.icon = image;
    settings_.icon_sizes.clear();
    return *this;
}

// Passes a copy of the settings, so the builder stays intact, but a second build after a success
// fails because the label is taken.
base::Result<WindowHandle> WindowBuilder::build() { return app_.create_window(settings_); }

// A later call replaces the earlier hook. It must not be null, as start_application calls it
// unchecked.
Builder& Builder::setup(SetupHook hook)
{
    hook_ = hook;
    return *this;
}

void start_application(App& app, const Builder& builder)
{
    // Two configured windows with the same label are fatal too, because create_window refuses the
    // second.
    for (const auto& window : app.context().config.app.windows) {
        if (!window.create)
            continue;
        if (auto created = app.create_window(window.settings); !created)
            base::exit_fatal(base::FatalError("Failed to setup app", created.error().text));
    }
    // Runs before the hook, so the hook finds the configured windows created and the asset
    // provider set up.
    app.context().assets->setup(app);
    if (auto done = builder.setup_hook()(app); !done)
        base::exit_fatal(
            base::FatalError("Failed to setup app", "error encountered during setup hook: " + done.error().text));
}

} // namespace shell
