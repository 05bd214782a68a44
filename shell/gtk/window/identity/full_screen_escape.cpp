#include "shell/gtk/window/identity/full_screen_escape.hpp"

#include "shell/gtk/system/object_state.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace shell::gtk {

namespace {

constexpr const char* state_key = "shell-full-screen-escape";
// Long enough for the engine's own exit on a busy machine, short enough not to leave the user waiting.
constexpr guint engine_exit_ms = 1000;
// The shell's own world: the page cannot have replaced what these names mean there.
constexpr const char* shell_world = "korvelle-shell";
constexpr const char* exit_script = "if (document.fullscreenElement) document.exitFullscreen().catch(() => {});";

struct EscapeState {
    WebKitWebView* web_view;
    bool full_screen = false;
    guint timer = 0;

    ~EscapeState() { stop_waiting(); }

    void stop_waiting()
    {
        if (timer) {
            g_source_remove(timer);
            timer = 0;
        }
    }
};

EscapeState* state_of(WebKitWebView* web_view) { return attached_state<EscapeState>(web_view, state_key); }

gboolean on_enter(WebKitWebView* web_view, gpointer)
{
    EscapeState* state = state_of(web_view);
    state->full_screen = true;
    state->stop_waiting();
    return FALSE;
}

gboolean on_leave(WebKitWebView* web_view, gpointer)
{
    EscapeState* state = state_of(web_view);
    state->full_screen = false;
    state->stop_waiting();
    return FALSE;
}

gboolean exit_if_still_full_screen(gpointer data)
{
    auto* state = static_cast<EscapeState*>(data);
    state->timer = 0;
    if (state->full_screen)
        webkit_web_view_evaluate_javascript(state->web_view, exit_script, -1, shell_world, nullptr, nullptr, nullptr,
                                            nullptr);
    return G_SOURCE_REMOVE;
}

// Before the engine sees the key, which it goes on to handle as ever.
gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer)
{
    EscapeState* state = state_of(WEBKIT_WEB_VIEW(widget));
    if (event->keyval == GDK_KEY_Escape && state->full_screen && !state->timer)
        state->timer = g_timeout_add(engine_exit_ms, exit_if_still_full_screen, state);
    return FALSE;
}

} // namespace

void make_escape_leave_full_screen(WebKitWebView* web_view)
{
    attach_state(web_view, state_key, new EscapeState{web_view});
    g_signal_connect(web_view, "enter-fullscreen", G_CALLBACK(on_enter), nullptr);
    g_signal_connect(web_view, "leave-fullscreen", G_CALLBACK(on_leave), nullptr);
    g_signal_connect(web_view, "key-press-event", G_CALLBACK(on_key_press), nullptr);
}

} // namespace shell::gtk
