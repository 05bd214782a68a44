#include "shell/gtk/gtk_backend.hpp"

#include "shell/app.hpp"
#include "shell/download_name.hpp"
#include "shell/gtk/shell_schemes.hpp"
#include "shell/gtk/trusted_certificate.hpp"
#include "shell/gtk/web_view.hpp"
#include "shell/placement.hpp"
#include "shell/profile_folder.hpp"
#include "shell/rendering.hpp"
#include "shell/webview_language.hpp"

#include <fcntl.h>
#include <gdk/gdkx.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace shell::gtk {

namespace {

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

// What the display and the machine offer for rendering; every check is cheap (at most one round trip
// to the X server).
RenderingFacts rendering_facts()
{
    RenderingFacts facts;
    facts.software_forced = software_rendering_forced(g_getenv("LIBGL_ALWAYS_SOFTWARE"), g_getenv("GALLIUM_DRIVER"));
    for (int node = 128; node < 192 && !facts.gpu_render_node; ++node) {
        std::string name = "renderD" + std::to_string(node);
        if (access(("/dev/dri/" + name).c_str(), R_OK | W_OK) != 0)
            continue;
        gchar* driver = g_file_read_link(("/sys/class/drm/" + name + "/device/driver").c_str(), nullptr);
        if (driver) {
            gchar* driver_name = g_path_get_basename(driver);
            facts.gpu_render_node = is_gpu_driver(driver_name);
            g_free(driver_name);
            g_free(driver);
        }
    }
    GdkDisplay* display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display)) {
        Display* x = gdk_x11_display_get_xdisplay(display);
        int opcode = 0, event = 0, error = 0;
        bool direct = false;
        for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
            direct = direct || XQueryExtension(x, extension, &opcode, &event, &error);
        facts.display_direct_rendering = direct;
    }
    return facts;
}

void apply_icon(GtkWindow* window, const RgbaImage& icon)
{
    if (icon.width == 0 || icon.height == 0 || icon.pixels.size() < std::size_t{icon.width} * icon.height * 4)
        return;
    // The pixels are the program's constant data and outlive the window: borrowed, not copied.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                 static_cast<int>(icon.width), static_cast<int>(icon.height),
                                                 static_cast<int>(icon.width * 4), nullptr, nullptr);
    gtk_window_set_icon(window, pixbuf);
    g_object_unref(pixbuf);
}

// Where a download is saved: in the folder the engine would choose (the user's download folder, else
// the home folder, made when missing) under the name the page suggests, numbered when that name is
// taken. The engine alone would fail the download on a taken name and delete the file that had it.
// The file is made here, empty, so that no other download takes its name; the engine then writes over
// it. A download with no place to go is cancelled.
gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer)
{
    const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    if (!folder)
        folder = g_get_home_dir();
    if (g_mkdir_with_parents(folder, 0700) == 0) {
        for (unsigned attempt = 0; attempt < 1000; ++attempt) {
            gchar* path = g_build_filename(folder, download_file_name(suggested ? suggested : "", attempt).c_str(), nullptr);
            int file = g_open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            int error = errno;
            gchar* uri = file >= 0 ? g_filename_to_uri(path, nullptr, nullptr) : nullptr;
            if (file >= 0) {
                close(file);
                if (!uri)
                    g_unlink(path);
            }
            g_free(path);
            if (uri) {
                webkit_download_set_allow_overwrite(download, TRUE);
                webkit_download_set_destination(download, uri);
                g_free(uri);
                return TRUE;
            }
            if (file >= 0 || error != EEXIST)
                break;
        }
    }
    webkit_download_cancel(download);
    return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

} // namespace

GtkBackend::~GtkBackend()
{
    for (auto& [folder, context] : web_contexts_)
        g_object_unref(context);
}

base::Result<void> GtkBackend::start(const ApplicationContext& context)
{
    // The engine's remote inspector listens when these are set; the developer tools stay closed.
    for (const char* variable : {"WEBKIT_INSPECTOR_SERVER", "WEBKIT_INSPECTOR_HTTP_SERVER"})
        g_unsetenv(variable);
    g_set_prgname(std::string(context.package_info.package_name).c_str());
    g_set_application_name(context.package_info.name.c_str());
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = gdk_get_display_arg_name();
        if (!display)
            display = g_getenv("DISPLAY");
        return base::make_error(std::string("cannot open display") + (display && *display ? std::string(": ") + display : ""));
    }
    software_rendering_ = renders_in_software(rendering_facts());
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
        WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
            "base-data-directory", profile_folder.c_str(), "base-cache-directory", cache.c_str(), nullptr);
        context = webkit_web_context_new_with_website_data_manager(manager);
        std::string cookies = profile_folder + "/cookies.sqlite";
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
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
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
    gtk_container_add(GTK_CONTAINER(window), web_view);

    ++open_windows_;
    g_signal_connect_swapped(widget, "destroy", G_CALLBACK(+[](GtkBackend* self) { self->window_destroyed(); }),
                             this);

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
