/*
 * Shows a label over the page when the engine enters full screen and hides it after four seconds
 * or when full screen ends, whichever comes first. The label is built once, hidden, and a Notice
 * with the timer is attached to it; both signal handlers receive the label and reach the Notice
 * through it. A nonzero timer id means that a hide is still pending.
 */
#include "shell/gtk/window/identity/full_screen_notice.hpp"

#include "shell/desktop/site_strip.hpp"
#include "shell/gtk/system/object_state.hpp"
#include "shell/gtk/system/web_view_state.hpp"
#include "shell/gtk/window/widgets/screen_reader.hpp"
#include "shell/gtk/window/widgets/widget_style.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace shell::gtk {

namespace {

constexpr const char* notice_key = "shell-full-screen-notice";
constexpr guint shown_for_ms = 4000;

struct Notice {
    GtkWidget* label;
    guint timer = 0;

    // A timer left running would call back with a Notice that is gone.
    ~Notice()
    {
        if (timer)
            g_source_remove(timer);
    }

    void hide()
    {
        if (timer) {
            g_source_remove(timer);
            timer = 0;
        }
        gtk_widget_hide(label);
    }
};

Notice* notice_of(GtkWidget* label) { return attached_state<Notice>(label, notice_key); }

// Before the engine makes the window full screen, which it goes on to do.
gboolean on_enter(WebKitWebView* web_view, GtkWidget* label)
{
    Notice* notice = notice_of(label);
    const WebViewState* state = web_view_state(web_view);
    // Built anew on each entry, since the view may have moved to another site; without view state
    // the name passed is empty.
    std::string text = full_screen_notice(state ? site_name(state->committed_address) : std::string());
    gtk_label_set_text(GTK_LABEL(label), text.c_str());
    name_for_screen_readers(label, text, ATK_ROLE_NOTIFICATION);
    // Each entry shows it anew, for its whole time: one right after Escape too.
    if (notice->timer)
        g_source_remove(notice->timer);
    // Entering at 0 s and again at 3 s hides the label at 7 s, not at 4 s.
    notice->timer = g_timeout_add(
        shown_for_ms,
        +[](gpointer data) -> gboolean {
            auto* self = static_cast<Notice*>(data);
            // Returning G_SOURCE_REMOVE ends this source, so its id must not stay behind for a
            // later g_source_remove.
            self->timer = 0;
            gtk_widget_hide(self->label);
            return G_SOURCE_REMOVE;
        },
        notice);
    gtk_widget_show(label);
    return FALSE;
}

gboolean on_leave(WebKitWebView*, GtkWidget* label)
{
    notice_of(label)->hide();
    return FALSE;
}

} // namespace

void announce_full_screen(GtkOverlay* overlay, WebKitWebView* web_view)
{
    GtkWidget* label = gtk_label_new("");
    style_as_notice(label);
    gtk_widget_set_halign(label, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(label, GTK_ALIGN_START);
    gtk_widget_set_margin_top(label, 24);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    // Passes the pointer through to the page: it is a notice, not a control.
    gtk_widget_set_no_show_all(label, TRUE);
    gtk_overlay_add_overlay(overlay, label);
    gtk_overlay_set_overlay_pass_through(overlay, label, TRUE);
    attach_state(label, notice_key, new Notice{label});
    // Tied to the label, so the view cannot call a handler with a label already finalized.
    g_signal_connect_object(web_view, "enter-fullscreen", G_CALLBACK(on_enter), label, G_CONNECT_DEFAULT);
    g_signal_connect_object(web_view, "leave-fullscreen", G_CALLBACK(on_leave), label, G_CONNECT_DEFAULT);
}

} // namespace shell::gtk
