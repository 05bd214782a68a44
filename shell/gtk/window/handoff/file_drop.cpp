/*
 * Follows files dragged from outside the window over a web view and delivers enter, move, leave
 * and drop events to its page as scripts made by the app's bridge. The first motion of a drag asks
 * GTK for the dragged paths, and the reply reports the entry; later motions report moves. A drop
 * asks for the data a second time, and that reply reports the drop and ends the drag. The handlers
 * share one DropState per view, whose tracker decides what there is to report.
 */
#include "shell/gtk/window/handoff/file_drop.hpp"

#include "shell/app.hpp"
#include "shell/gtk/system/object_state.hpp"
#include "shell/page/bridge/drop_notice.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace shell::gtk {

namespace {

// One web view's drags from outside the window. GTK reports a leave before every drop, so a leave is
// held back until the loop is idle, and forgotten when a drop follows.
struct DropState {
    const App* app = nullptr;
    std::string web_view_label;
    DropTracker tracker;
    GdkDragContext* drag = nullptr; // the drag being followed (compared, never dereferenced)
    // Tells the two data replies of a drag apart: false for the one that reports the entry, true
    // for the one that follows a drop.
    bool dropping = false;
    bool leave_pending = false;
    // The latest motion or drop point, in device pixels; data replies are reported at this point.
    PhysicalPoint position;
};

GdkAtom uri_list() { return gdk_atom_intern_static_string("text/uri-list"); }

// A drag from another program has no source widget here. One from another window of this program
// counts as outside too, while one within the same window is left to the view's own handling.
bool from_outside(GtkWidget* widget, GdkDragContext* context)
{
    GtkWidget* source = gtk_drag_get_source_widget(context);
    return source == nullptr || gtk_widget_get_toplevel(source) != gtk_widget_get_toplevel(widget);
}

bool carries_files(GdkDragContext* context)
{
    for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next)
        if (GDK_POINTER_TO_ATOM(target->data) == uri_list())
            return true;
    return false;
}

// GTK gives logical pixels: at scale 2, the point (100, 40) becomes (200, 80).
PhysicalPoint physical(GtkWidget* widget, int x, int y)
{
    int scale = gtk_widget_get_scale_factor(widget);
    return {x * scale, y * scale};
}

void deliver(GtkWidget* widget, DropState* state, const std::optional<DropNotice>& notice)
{
    if (!notice)
        return;
    auto script = state->app->bridge().event_delivery_script(state->web_view_label, drop_page_event(*notice));
    if (script)
        webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(widget), script->c_str(),
                                            static_cast<gssize>(script->size()), nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
}

std::vector<std::string> file_paths(GtkSelectionData* selection)
{
    std::vector<std::string> paths;
    gchar** uris = gtk_selection_data_get_uris(selection);
    for (gchar** uri = uris; uri && *uri; ++uri) {
        if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
            paths.emplace_back(path);
            g_free(path);
        }
    }
    g_strfreev(uris);
    return paths;
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, int x, int y, guint time, DropState* state)
{
    if (!from_outside(widget, context))
        return FALSE;
    state->position = physical(widget, x, y);
    state->leave_pending = false;
    if (state->drag != context) {
        state->drag = context;
        state->dropping = false;
        if (carries_files(context))
            gtk_drag_get_data(widget, context, uri_list(), time); // reported once the paths arrive
        else
            state->tracker.entered({}, state->position);
    } else {
        deliver(widget, state, state->tracker.moved(state->position));
    }
    // With no action offered, the source is told that a drop here is refused.
    gdk_drag_status(context, carries_files(context) ? GDK_ACTION_COPY : static_cast<GdkDragAction>(0), time);
    return TRUE;
}

void on_leave(GtkWidget* widget, GdkDragContext* context, guint, DropState* state)
{
    if (!from_outside(widget, context))
        return;
    // The signal has no return value to mark it handled, so it is stopped by name to keep it from
    // the view's own handler.
    g_signal_stop_emission_by_name(widget, "drag-leave");
    state->leave_pending = true;
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
            auto* pending = static_cast<std::pair<GtkWidget*, DropState*>*>(data);
            auto [view, drop] = *pending;
            // A motion or drop since then has cleared the flag. When two leaves queue, the first
            // callback clears it and the second reports nothing.
            if (drop->leave_pending) {
                drop->leave_pending = false;
                drop->drag = nullptr;
                deliver(view, drop, drop->tracker.left());
            }
            return G_SOURCE_REMOVE;
        },
        new std::pair<GtkWidget*, DropState*>(widget, state),
        [](gpointer data) {
            auto* pending = static_cast<std::pair<GtkWidget*, DropState*>*>(data);
            g_object_unref(pending->first);
            delete pending;
        });
    // Keeps the view alive until the idle source is removed. Taking it after queueing is fine,
    // since the callback waits for the main loop.
    g_object_ref(widget);
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, int x, int y, guint time, DropState* state)
{
    if (!from_outside(widget, context))
        return FALSE;
    state->leave_pending = false;
    state->position = physical(widget, x, y);
    if (carries_files(context)) {
        state->dropping = true;
        gtk_drag_get_data(widget, context, uri_list(), time);
    } else {
        state->drag = nullptr;
        gtk_drag_finish(context, FALSE, FALSE, time);
    }
    return TRUE;
}

void on_data_received(GtkWidget* widget, GdkDragContext* context, int, int, GtkSelectionData* selection, guint,
                      guint time, DropState* state)
{
    if (!from_outside(widget, context))
        return;
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    if (state->dropping) {
        state->dropping = false;
        state->drag = nullptr;
        // Only the position is passed: the paths went to the tracker on entry, and this reply's
        // selection is not read.
        deliver(widget, state, state->tracker.dropped(state->position));
        // Releases the drag's data; nothing was taken from the source.
        gtk_drag_finish(context, TRUE, FALSE, time);
        return;
    }
    deliver(widget, state, state->tracker.entered(file_paths(selection), state->position));
}

} // namespace

// The app is kept by address and must outlive these handlers; the label is copied.
void intercept_file_drops(GtkWidget* web_view, const App& app, const std::string& web_view_label)
{
    auto* state = new DropState{.app = &app, .web_view_label = web_view_label};
    attach_state(web_view, "shell-drop-state", state);
    g_signal_connect(web_view, "drag-motion", G_CALLBACK(on_motion), state);
    g_signal_connect(web_view, "drag-leave", G_CALLBACK(on_leave), state);
    g_signal_connect(web_view, "drag-drop", G_CALLBACK(on_drop), state);
    g_signal_connect(web_view, "drag-data-received", G_CALLBACK(on_data_received), state);
}

} // namespace shell::gtk
