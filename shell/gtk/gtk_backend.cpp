#include "shell/gtk/gtk_backend.hpp"

#include "base/fatal.hpp"
#include "shell/app.hpp"
#include "shell/gtk/process/display.hpp"
#include "shell/gtk/process/rendering_probe.hpp"
#include "shell/gtk/process/shell_texts.hpp"
#include "shell/gtk/process/shell_windows.hpp"
#include "shell/gtk/process/termination_signals.hpp"
#include "shell/gtk/profile/page/shell_hosts.hpp"
#include "shell/gtk/profile/private_profile.hpp"
#include "shell/gtk/profile/web_context.hpp"
#include "shell/gtk/program/user_profile.hpp"
#include "shell/gtk/window/credentials/client_certificate_dialogs.hpp"
#include "shell/gtk/window/credentials/sign_in_dialog.hpp"
#include "shell/gtk/window/dialogs/download_question.hpp"
#include "shell/gtk/window/dialogs/print_dialog.hpp"
#include "shell/gtk/window/dialogs/script_dialogs.hpp"
#include "shell/gtk/window/dialogs/site_permission_prompt.hpp"
#include "shell/gtk/window/handoff/desktop_notifications.hpp"
#include "shell/gtk/window/identity/full_screen_escape.hpp"
#include "shell/gtk/window/identity/full_screen_notice.hpp"
#include "shell/gtk/window/identity/site_strip.hpp"
#include "shell/gtk/window/identity/unresponsive_page_notice.hpp"
#include "shell/gtk/window/keys/browser_shortcuts.hpp"
#include "shell/gtk/window/page/page_user_actions.hpp"
#include "shell/gtk/window/view/load_failure_page.hpp"
#include "shell/gtk/window/view/native_window.hpp"
#include "shell/gtk/window/view/web_process_end.hpp"
#include "shell/gtk/window/view/web_process_recovery.hpp"
#include "shell/gtk/window/view/web_view.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace shell::gtk {

namespace {

// Whether the window's frame still holds a web view: a page that closed its own took it away.
bool web_view_in(GtkWidget* frame)
{
    bool found = false;
    if (WEBKIT_IS_WEB_VIEW(frame))
        return true;
    if (GTK_IS_CONTAINER(frame)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(frame));
        for (GList* child = children; child && !found; child = child->next)
            found = web_view_in(GTK_WIDGET(child->data));
        g_list_free(children);
    }
    return found;
}

} // namespace

GtkBackend::GtkBackend()
    : web_contexts_([](WebKitWebContext* context, const App& app) {
          ask_before_automatic_downloads(context);
          serve_shell_hosts(context, app);
      })
{
}

base::Result<void> GtkBackend::start(const ApplicationContext& context)
{
    close_windows_on_termination_signals();
    // The engine's remote inspector listens when these are set; the developer tools stay closed.
    for (const char* variable : {"WEBKIT_INSPECTOR_SERVER", "WEBKIT_INSPECTOR_HTTP_SERVER"})
        g_unsetenv(variable);
    // The process has claimed the profile already (program/process_backend.hpp).
    if (auto profile = user_profile_folder(context.config.identifier))
        profile_folder_ = profile->string();
    // The profile keeps the dashboard's login: a start that cannot keep it private does not start.
    if (!profile_folder_.empty()) {
        if (auto made = make_profile_private(profile_folder_, cookie_store_name); !made)
            return made;
    }
    g_set_prgname(std::string(context.package_info.package_name).c_str());
    g_set_application_name(context.package_info.name.c_str());
    // GDK reads GDK_GL once, when the display opens; programs started from here keep their own.
    bool toolkit_gl_off = turns_toolkit_gl_off(probe_machine_rendering(), g_getenv("GDK_GL"));
    if (toolkit_gl_off)
        g_setenv("GDK_GL", "disable", TRUE);
    auto opened = open_display();
    if (toolkit_gl_off)
        g_unsetenv("GDK_GL");
    if (!opened)
        return opened;
    translate_shell_texts(std::string(context.package_info.package_name));
    software_rendering_ = renders_in_software(probe_rendering());
    // Before any web context is made: the engine reads it once, when it makes the first.
    if (turns_engine_compositing_off(software_rendering_, g_getenv(engine_compositing_off_variable),
                                     g_getenv("WEBKIT_FORCE_COMPOSITING_MODE")))
        g_setenv(engine_compositing_off_variable, "1", TRUE);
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

base::Result<void> GtkBackend::create_window(const WindowSettings& settings, const App& app)
{
    const ApplicationContext& context = app.context();
    auto address = resolve_page_address(settings.url, context.config);
    if (!address)
        return address.error();

    auto made = create_native_window(settings);
    if (!made)
        return made.error();
    GtkWindow* window = *made;
    GtkWidget* widget = GTK_WIDGET(window);

    auto filled = fill_window(window, settings, app, address->href());
    if (!filled) {
        gtk_widget_destroy(widget);
        return filled.error();
    }
    // A page that closed its web view left the window empty; a later start, the user asking for the
    // program again, fills it anew.
    reopen_page_when_presented(window, [this, window, settings, &app, href = address->href()] {
        GtkWidget* frame = gtk_bin_get_child(GTK_BIN(window));
        if (frame && web_view_in(frame))
            return;
        if (frame)
            gtk_widget_destroy(frame);
        auto again = fill_window(window, settings, app, href);
        if (!again) {
            base::write_error_line(again.error().text);
            return;
        }
        gtk_widget_show_all(gtk_bin_get_child(GTK_BIN(window)));
        gtk_widget_grab_focus(*again);
    });

    ++open_windows_;
    g_signal_connect_swapped(widget, "destroy", G_CALLBACK(+[](GtkBackend* self) { self->window_destroyed(); }), this);

    show_native_window(window, settings, *filled);
    return {};
}

base::Result<GtkWidget*> GtkBackend::fill_window(GtkWindow* window, const WindowSettings& settings, const App& app,
                                                 const std::string& address)
{
    const ApplicationContext& context = app.context();
    WebKitWebContext* web_context = web_contexts_.for_profile(profile_folder_, app);
    auto created = create_web_view(web_context, settings, app, software_rendering_);
    if (!created)
        return created.error();
    GtkWidget* web_view = *created;
    recover_from_web_process_ends(WEBKIT_WEB_VIEW(web_view), address);
    end_web_process_with_window(window, WEBKIT_WEB_VIEW(web_view));
    // The web view fills the window below the strip that names a site off the dashboard; what the shell
    // draws over the page (bars, prompts) goes on the overlay.
    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), web_view);
    GtkWidget* frame = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    name_sites_off_the_dashboard(window, GTK_BOX(frame), WEBKIT_WEB_VIEW(web_view), address);
    gtk_box_pack_start(GTK_BOX(frame), overlay, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), frame);
    count_user_actions(WEBKIT_WEB_VIEW(web_view));
    enable_browser_shortcuts(window, GTK_OVERLAY(overlay), WEBKIT_WEB_VIEW(web_view),
                             context.package_info.package_name);
    print_pages_with_dialog(window, WEBKIT_WEB_VIEW(web_view));
    ask_site_permissions(WEBKIT_WEB_VIEW(web_view), GTK_OVERLAY(overlay));
    show_notifications_on_desktop(WEBKIT_WEB_VIEW(web_view));
    announce_full_screen(GTK_OVERLAY(overlay), WEBKIT_WEB_VIEW(web_view));
    make_escape_leave_full_screen(WEBKIT_WEB_VIEW(web_view));
    notice_unresponsive_pages(window, GTK_OVERLAY(overlay), WEBKIT_WEB_VIEW(web_view), address);
    show_script_dialogs(window, WEBKIT_WEB_VIEW(web_view));
    show_load_failures(WEBKIT_WEB_VIEW(web_view));
    answer_certificate_requests(WEBKIT_WEB_VIEW(web_view));
    ask_for_sign_ins(window, WEBKIT_WEB_VIEW(web_view));
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view), address.c_str());
    return web_view;
}

} // namespace shell::gtk
