/*
 * Keeps a tally of input events on a web view, in a UserActions record attached to the view
 * itself. The input handler raises the count and stamps the time; a committed load copies the
 * count, so later input can be told from what came before the current document. The readers return
 * neutral values for a view that has no record.
 */
#include "shell/gtk/window/page/page_user_actions.hpp"

#include "shell/gtk/system/object_state.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <initializer_list>

namespace shell::gtk {

namespace {

constexpr const char* count_key = "shell-user-actions";

struct UserActions {
    std::uint64_t count = 0;
    gint64 last_at = 0;            // g_get_monotonic_time() of the last one
    std::uint64_t at_document = 0; // the count when the document shown was committed
};

gboolean on_input(GtkWidget* web_view, GdkEvent*, gpointer)
{
    auto* actions = attached_state<UserActions>(web_view, count_key);
    ++actions->count;
    actions->last_at = g_get_monotonic_time();
    return FALSE; // the page gets the input as ever
}

// Taken at commit, when the new document replaces the old one: with 5 actions at commit and 7 now,
// 2 belong to this document.
void on_load_changed(WebKitWebView* web_view, WebKitLoadEvent event, gpointer)
{
    if (event == WEBKIT_LOAD_COMMITTED) {
        auto* actions = attached_state<UserActions>(web_view, count_key);
        actions->at_document = actions->count;
    }
}

} // namespace

void count_user_actions(WebKitWebView* web_view)
{
    // Attached before the signals are connected, because the handlers use the record without a
    // null check.
    attach_state(web_view, count_key, new UserActions{});
    for (const char* signal : {"button-press-event", "key-press-event", "touch-event"})
        g_signal_connect(web_view, signal, G_CALLBACK(on_input), nullptr);
    g_signal_connect(web_view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

std::uint64_t user_actions(WebKitWebView* web_view)
{
    auto* actions = attached_state<UserActions>(web_view, count_key);
    return actions ? actions->count : 0;
}

std::uint64_t user_actions_before_document(WebKitWebView* web_view)
{
    auto* actions = attached_state<UserActions>(web_view, count_key);
    return actions ? actions->at_document : 0;
}

std::chrono::milliseconds since_last_user_action(WebKitWebView* web_view)
{
    auto* actions = attached_state<UserActions>(web_view, count_key);
    if (!actions || actions->count == 0)
        return std::chrono::milliseconds::max();
    // The monotonic clock counts microseconds, so 1,500,000 elapsed becomes 1500 ms; changes to
    // the wall clock do not affect it.
    return std::chrono::milliseconds((g_get_monotonic_time() - actions->last_at) / 1000);
}

} // namespace shell::gtk
