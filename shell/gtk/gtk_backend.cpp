#include "shell/gtk/gtk_backend.hpp"

#include "base/fatal.hpp"
#include "shell/app.hpp"
#include "shell/desktop/placement.hpp"
#include "shell/desktop/profile_folder.hpp"
#include "shell/desktop/web_view_language.hpp"
#include "shell/gtk/portable/wayland_display.hpp"
#include "shell/gtk/process/rendering_probe.hpp"
#include "shell/gtk/process/shell_windows.hpp"
#include "shell/gtk/process/single_instance.hpp"
#include "shell/gtk/process/termination_signals.hpp"
#include "shell/gtk/profile/downloads.hpp"
#include "shell/gtk/profile/private_profile.hpp"
#include "shell/gtk/profile/shell_schemes.hpp"
#include "shell/gtk/profile/spell_checking.hpp"
#include "shell/gtk/profile/trusted_certificate.hpp"
#include "shell/gtk/window/browser_shortcuts.hpp"
#include "shell/gtk/window/desktop_notifications.hpp"
#include "shell/gtk/window/load_failure_page.hpp"
#include "shell/gtk/window/print_dialog.hpp"
#include "shell/gtk/window/site_permission_prompt.hpp"
#include "shell/gtk/window/web_process_recovery.hpp"
#include "shell/gtk/window/web_view.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace shell::gtk {

namespace {

// A Wayland socket named by its full path is named again inside the runtime folder, where the web
// engine's sandboxed processes find it; one out of their reach leaves the window to the X display (as
// GDK_BACKEND, which those processes inherit), or fails the start where there is none.
base::Result<void> reach_wayland_from_the_sandbox()
{
    const char* socket = g_getenv("WAYLAND_DISPLAY");
    auto choice =
        choose_wayland_display(socket, g_getenv("XDG_RUNTIME_DIR"), g_getenv("DISPLAY"), g_getenv("GDK_BACKEND"));
    switch (choice.kind) {
    case WaylandDisplayChoice::Kind::keep: break;
    case WaylandDisplayChoice::Kind::rename: g_setenv("WAYLAND_DISPLAY", choice.name.c_str(), TRUE); break;
    case WaylandDisplayChoice::Kind::use_x11: g_setenv("GDK_BACKEND", "x11", TRUE); break;
    case WaylandDisplayChoice::Kind::unreachable:
        return base::make_error(std::string("cannot open display: ") + socket +
                                " (the web engine reaches a Wayland socket only inside XDG_RUNTIME_DIR)");
    }
    return {};
}

int to_int(double logical) { return static_cast<int>(std::lround(logical)); }

// The work area of the primary monitor (the first monitor when none is marked primary), in GTK's
// logical pixels. Without a window manager it is the monitor's full bounds.
std::optional<PhysicalRect> primary_work_area()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return std::nullopt;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
        return std::nullopt;
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return PhysicalRect{area.x, area.y, area.width, area.height};
}

void apply_icon(GtkWindow* window, const RgbaImage& icon)
{
    if (icon.width == 0 || icon.height == 0 || icon.pixels.size() < std::size_t{icon.width} * icon.height * 4)
        return;
    // The pixels are the program's constant data and outlive the window: borrowed, not copied.
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_data(icon.pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                 static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr);
    gtk_window_set_icon(window, pixbuf);
    g_object_unref(pixbuf);
}

} // namespace

GtkBackend::~GtkBackend()
{
    for (auto& [folder, context] : web_contexts_)
        g_object_unref(context);
}

base::Result<void> GtkBackend::start(const ApplicationContext& context)
{
    close_windows_on_termination_signals();
    // The engine's remote inspector listens when these are set; the developer tools stay closed.
    for (const char* variable : {"WEBKIT_INSPECTOR_SERVER", "WEBKIT_INSPECTOR_HTTP_SERVER"})
        g_unsetenv(variable);
    // A start while another process has the profile hands over to it and ends here, before it opens
    // the display.
    auto profile = xdg_profile_folder(context.config.identifier, g_getenv("XDG_DATA_HOME"), g_get_home_dir());
    if (claim_single_instance(context.config.identifier, profile, present_shell_windows) == InstanceClaim::handed_over)
        base::exit_now(0);
    g_set_prgname(std::string(context.package_info.package_name).c_str());
    g_set_application_name(context.package_info.name.c_str());
    if (auto refused = reach_wayland_from_the_sandbox(); !refused)
        return refused;
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = gdk_get_display_arg_name();
        if (!display)
            display = g_getenv("DISPLAY");
        return base::make_error(std::string("cannot open display") +
                                (display && *display ? std::string(": ") + display : ""));
    }
    software_rendering_ = renders_in_software(probe_rendering());
    if (software_rendering_) {
        // Overlay scrollbars fade in and out by animation, which software rendering pays for in CPU.
        g_object_set(gtk_settings_get_default(), "gtk-overlay-scrolling", FALSE, nullptr);
    }
    return {};
}

int GtkBackend::run_loop(std::function<void()> ready)
{
    ready_ = std::move(ready);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer self) -> gboolean {
            auto* backend = static_cast<GtkBackend*>(self);
            backend->ready_();
            // A start that left no window open has nothing to wait for.
            if (backend->open_windows_ == 0)
                gtk_main_quit();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    gtk_main();
    return 0;
}

void GtkBackend::window_destroyed()
{
    if (--open_windows_ == 0)
        gtk_main_quit();
}

WebKitWebContext* GtkBackend::web_context_for(const std::string& profile_folder, const App& app)
{
    if (auto found = web_contexts_.find(profile_folder); found != web_contexts_.end())
        return found->second;

    WebKitWebContext* context = nullptr;
    if (profile_folder.empty()) {
        // No folder could be determined: the engine's default profile applies.
        context = webkit_web_context_new();
    } else {
        std::string cache = profile_folder + "/cache";
        std::string cookies = profile_folder + "/cookies.sqlite";
        if (auto made = make_profile_private(profile_folder, cookies); !made)
            base::write_error_line(made.error().text);
        WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
            "base-data-directory", profile_folder.c_str(), "base-cache-directory", cache.c_str(), nullptr);
        context = webkit_web_context_new_with_website_data_manager(manager);
        webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager),
                                                     cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
        g_object_unref(manager);
    }
    if (const char* const* languages = g_get_language_names(); languages && languages[0]) {
        if (auto tag = posix_locale_language(languages[0])) {
            const char* preferred[] = {tag->c_str(), nullptr};
            webkit_web_context_set_preferred_languages(context, preferred);
        }
    }
    save_downloads_in_download_folder(context);
    keep_site_permissions(context, profile_folder);
    check_spelling_in_user_languages(context);
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    trust_test_certificate(context);
    register_shell_schemes(context, app);
    web_contexts_.emplace(profile_folder, context);
    return context;
}

base::Result<void> GtkBackend::create_window(const WindowSettings& settings, const App& app)
{
    const ApplicationContext& context = app.context();
    auto address = resolve_page_address(settings.url, context.config);
    if (!address)
        return address.error();

    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!widget)
        return base::make_error("the window \"" + settings.label + "\" could not be created");
    auto* window = GTK_WINDOW(widget);

    gtk_window_set_title(window, settings.title.c_str());
    gtk_window_set_default_size(window, to_int(settings.inner_size.width), to_int(settings.inner_size.height));
    gtk_window_set_resizable(window, settings.resizable);
    gtk_window_set_decorated(window, settings.decorations);
    gtk_window_set_keep_above(window, settings.always_on_top);
    gtk_window_set_keep_below(window, settings.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(window, settings.skip_taskbar);
    if (settings.min_inner_size || settings.max_inner_size) {
        GdkGeometry hints{};
        int mask = 0;
        if (settings.min_inner_size) {
            hints.min_width = to_int(settings.min_inner_size->width);
            hints.min_height = to_int(settings.min_inner_size->height);
            mask |= GDK_HINT_MIN_SIZE;
        }
        if (settings.max_inner_size) {
            hints.max_width = to_int(settings.max_inner_size->width);
            hints.max_height = to_int(settings.max_inner_size->height);
            mask |= GDK_HINT_MAX_SIZE;
        }
        gtk_window_set_geometry_hints(window, nullptr, &hints, static_cast<GdkWindowHints>(mask));
    }
    if (settings.icon)
        apply_icon(window, *settings.icon);
    if (settings.centred) {
        if (auto work_area = primary_work_area()) {
            PhysicalSize client{to_int(settings.inner_size.width), to_int(settings.inner_size.height)};
            auto position = centre_in_work_area(client, FrameExtents{}, *work_area);
            gtk_window_move(window, position.x, position.y);
        }
    }

    auto profile = xdg_profile_folder(context.config.identifier, g_getenv("XDG_DATA_HOME"), g_get_home_dir());
    WebKitWebContext* web_context = web_context_for(profile ? profile->string() : std::string(), app);
    auto created = create_web_view(web_context, settings, app, software_rendering_);
    if (!created) {
        gtk_widget_destroy(widget);
        return created.error();
    }
    GtkWidget* web_view = *created;
    recover_from_web_process_ends(WEBKIT_WEB_VIEW(web_view), address->href());
    // The web view fills the window; what the shell draws over it (bars, prompts) goes on the overlay.
    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), web_view);
    gtk_container_add(GTK_CONTAINER(window), overlay);
    enable_browser_shortcuts(window, GTK_OVERLAY(overlay), WEBKIT_WEB_VIEW(web_view));
    print_pages_with_dialog(window, WEBKIT_WEB_VIEW(web_view));
    ask_site_permissions(WEBKIT_WEB_VIEW(web_view), GTK_OVERLAY(overlay));
    show_notifications_on_desktop(WEBKIT_WEB_VIEW(web_view));
    show_load_failures(WEBKIT_WEB_VIEW(web_view));

    ++open_windows_;
    g_signal_connect_swapped(widget, "destroy", G_CALLBACK(+[](GtkBackend* self) { self->window_destroyed(); }), this);

    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view), address->href().c_str());

    if (settings.fullscreen)
        gtk_window_fullscreen(window);
    if (settings.maximized)
        gtk_window_maximize(window);
    if (settings.visible) {
        gtk_widget_show_all(widget);
        if (settings.focused) {
            gtk_window_present(window);
            gtk_widget_grab_focus(web_view);
        }
    }
    return {};
}

} // namespace shell::gtk
