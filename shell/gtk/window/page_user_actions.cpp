/*
 * Counts button, key and touch events on a web view in a single integer attached to the view,
 * which on_input raises and user_actions reads.
 */
#include "shell/gtk/window/page_user_actions.hpp"

#include "shell/gtk/system/object_state.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <initializer_list>

namespace shell::gtk {

namespace {

constexpr const char* count_key = "shell-user-actions";

gboolean on_input(GtkWidget* web_view, GdkEvent*, gpointer)
{
    ++*attached_state<std::uint64_t>(web_view, count_key);
    return FALSE; // the page gets the input as ever
}

} // namespace

void count_user_actions(WebKitWebView* web_view)
{
    // The counter must be in place before the handlers are connected: on_input dereferences it
    // unchecked, while user_actions answers 0 without one.
    attach_state(web_view, count_key, new std::uint64_t{0});
    for (const char* signal : {"button-press-event", "key-press-event", "touch-event"})
        g_signal_connect(web_view, signal, G_CALLBACK(on_input), nullptr);
}

std::uint64_t user_actions(WebKitWebView* web_view)
{
    auto* count = attached_state<std::uint64_t>(web_view, count_key);
    return count ? *count : 0;
}

} // namespace shell::gtk
