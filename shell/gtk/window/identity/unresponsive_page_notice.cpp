#include "shell/gtk/window/identity/unresponsive_page_notice.hpp"

#include "shell/desktop/unresponsive_page.hpp"
#include "shell/gtk/system/object_state.hpp"
#include "shell/gtk/system/web_view_state.hpp"
#include "shell/gtk/window/widgets/screen_reader.hpp"
#include "shell/gtk/window/widgets/widget_style.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace shell::gtk {

namespace {

constexpr const char* watch_key = "shell-unresponsive-page";

struct Watch {
    WebKitWebView* web_view; // owns this
    GtkOverlay* overlay;     // weak: it holds the web view, and goes first when the window goes
    std::string dashboard;
    base::Origin dashboard_origin;
    UnresponsivePage page;
    // Made each time it shows and destroyed when it goes, so that a screen reader meets it only while it
    // shows, announced by its name; weak.
    GtkWidget* notice = nullptr;
    guint wait_timer = 0;

    ~Watch()
    {
        stop_wait_timer();
        hide();
        if (overlay)
            g_object_remove_weak_pointer(G_OBJECT(overlay), reinterpret_cast<gpointer*>(&overlay));
    }

    void stop_wait_timer()
    {
        if (wait_timer) {
            g_source_remove(wait_timer);
            wait_timer = 0;
        }
    }

    // Makes the window what the decision says: the process ended, the notice shown or gone.
    void follow()
    {
        if (page.end_process_now())
            end_and_load();
        else if (page.notice_shown())
            show();
        else
            hide();
    }

    void show();

    void hide()
    {
        if (!notice)
            return;
        GtkWidget* gone = notice;
        g_object_remove_weak_pointer(G_OBJECT(notice), reinterpret_cast<gpointer*>(&notice));
        notice = nullptr;
        gtk_widget_destroy(gone);
    }

    // The page's process goes, unanswered, and the dashboard comes in a fresh one. The engine reports the
    // end as one the shell asked for, which the web process recovery passes over.
    void end_and_load()
    {
        stop_wait_timer();
        page.process_ended();
        hide();
        webkit_web_view_terminate_web_process(web_view);
        webkit_web_view_load_uri(web_view, dashboard.c_str());
    }

    void go_back()
    {
        switch (page.leave()) {
        case LeaveAction::load: webkit_web_view_load_uri(web_view, dashboard.c_str()); break;
        case LeaveAction::end_process_then_load: end_and_load(); return;
        }
        follow();
    }

    void keep_waiting()
    {
        page.wait();
        stop_wait_timer();
        wait_timer = g_timeout_add_seconds(
            static_cast<guint>(UnresponsivePage::wait_again_after.count()),
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<Watch*>(data);
                self->wait_timer = 0;
                self->page.waited_long_enough();
                self->follow();
                return G_SOURCE_REMOVE;
            },
            this);
        follow();
    }
};

void Watch::show()
{
    if (notice || !overlay)
        return;
    const WebViewState* state = web_view_state(web_view);
    UnresponsivePageTexts texts =
        unresponsive_page_texts(state ? state->committed_address : std::string(), dashboard_origin);
    notice = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    GtkWidget* message = gtk_label_new(texts.message.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(message), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(message), 60);
    gtk_label_set_xalign(GTK_LABEL(message), 0);
    name_for_screen_readers(message, texts.message);
    GtkWidget* wait = gtk_button_new_with_label(texts.wait.c_str());
    name_for_screen_readers(wait, texts.wait);
    GtkWidget* leave = gtk_button_new_with_label(texts.leave.c_str());
    name_for_screen_readers(leave, texts.leave);
    // Clicked, never pressed by keys meant for the page: the focus stays where it was.
    gtk_widget_set_focus_on_click(wait, FALSE);
    gtk_widget_set_focus_on_click(leave, FALSE);
    style_as_notice(notice);
    gtk_box_pack_start(GTK_BOX(notice), message, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(notice), leave, FALSE, FALSE, 0);
    gtk_box_pack_end(GTK_BOX(notice), wait, FALSE, FALSE, 0);
    gtk_widget_set_halign(notice, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(notice, GTK_ALIGN_START);
    gtk_widget_set_margin_top(notice, 24);
    name_for_screen_readers(notice, texts.message, ATK_ROLE_ALERT);
    g_signal_connect_swapped(wait, "clicked", G_CALLBACK(+[](Watch* self) { self->keep_waiting(); }), this);
    g_signal_connect_swapped(leave, "clicked", G_CALLBACK(+[](Watch* self) { self->go_back(); }), this);
    g_object_add_weak_pointer(G_OBJECT(notice), reinterpret_cast<gpointer*>(&notice));
    gtk_overlay_add_overlay(overlay, notice);
    gtk_widget_show_all(notice);
}

Watch* watch_of(WebKitWebView* web_view) { return attached_state<Watch>(web_view, watch_key); }

void on_responsive_changed(WebKitWebView* web_view, GParamSpec*, Watch* watch)
{
    if (webkit_web_view_get_is_web_process_responsive(web_view)) {
        watch->stop_wait_timer();
        watch->page.started_answering();
    } else {
        watch->page.stopped_answering();
    }
    watch->follow();
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, Watch* watch)
{
    watch->stop_wait_timer();
    watch->page.process_ended();
    watch->follow();
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, Watch* watch)
{
    if (event == WEBKIT_LOAD_COMMITTED)
        watch->page.document_committed();
}

// Before the page sees the key, which a page that does not answer would never pass on: Alt+Home goes
// back while the notice shows, on the dashboard too, where the strip that has the key is not shown.
gboolean on_key_press(GtkWidget*, GdkEventKey* event, WebKitWebView* web_view)
{
    Watch* watch = watch_of(web_view);
    guint held = event->state & gtk_accelerator_get_default_mod_mask();
    if ((event->keyval != GDK_KEY_Home && event->keyval != GDK_KEY_KP_Home) || held != GDK_MOD1_MASK || !watch ||
        !watch->notice)
        return FALSE;
    watch->go_back();
    return TRUE;
}

} // namespace

void notice_unresponsive_pages(GtkWindow* window, GtkOverlay* overlay, WebKitWebView* web_view,
                               const std::string& dashboard)
{
    auto* watch = new Watch{web_view, overlay, dashboard, {}, {}};
    if (auto url = base::parse_url(dashboard))
        watch->dashboard_origin = url->origin_tuple();
    g_object_add_weak_pointer(G_OBJECT(overlay), reinterpret_cast<gpointer*>(&watch->overlay));
    attach_state(web_view, watch_key, watch);
    g_signal_connect(web_view, "notify::is-web-process-responsive", G_CALLBACK(on_responsive_changed), watch);
    g_signal_connect(web_view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), watch);
    g_signal_connect(web_view, "load-changed", G_CALLBACK(on_load_changed), watch);
    // A page that closes its web view takes the notice along.
    g_signal_connect_swapped(web_view, "destroy", G_CALLBACK(+[](Watch* self) { self->hide(); }), watch);
    g_signal_connect_object(window, "key-press-event", G_CALLBACK(on_key_press), web_view, G_CONNECT_DEFAULT);
}

void leave_for_dashboard(WebKitWebView* web_view, const std::string& dashboard)
{
    if (Watch* watch = watch_of(web_view))
        watch->go_back();
    else
        webkit_web_view_load_uri(web_view, dashboard.c_str());
}

} // namespace shell::gtk
