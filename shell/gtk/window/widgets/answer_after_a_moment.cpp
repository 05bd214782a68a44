/*
 * Greys out one response of a dialog and has a one-shot main-loop timer enable it again. The
 * button's sensitivity is the only record of the wait, and answers_yet reads it back.
 */
#include "shell/gtk/window/widgets/answer_after_a_moment.hpp"

#include "shell/gtk/portable/dialogs/prompt_readiness.hpp"

#include <gtk/gtk.h>

namespace shell::gtk {

namespace {

struct Later {
    GWeakRef dialog;
    int response;
};

} // namespace

void answer_after_a_moment(GtkDialog* dialog, int response)
{
    gtk_dialog_set_response_sensitive(dialog, response, FALSE);
    auto* later = new Later{{}, response};
    // The weak reference lets the dialog be finalized while the timer is pending. GLib tracks it
    // by address, so Later stays put on the heap until it is cleared.
    g_weak_ref_init(&later->dialog, dialog);
    g_timeout_add(
        static_cast<guint>(prompt_answer_delay.count()),
        +[](gpointer data) -> gboolean {
            auto* self = static_cast<Later*>(data);
            // A dialog answered meanwhile is gone: nothing to do.
            if (auto* still = static_cast<GtkDialog*>(g_weak_ref_get(&self->dialog))) {
                gtk_dialog_set_response_sensitive(still, self->response, TRUE);
                // g_weak_ref_get returned a strong reference.
                g_object_unref(still);
            }
            g_weak_ref_clear(&self->dialog);
            delete self;
            return G_SOURCE_REMOVE;
        },
        later);
}

bool answers_yet(GtkDialog* dialog, int response)
{
    // A response without a button counts as not answering.
    GtkWidget* button = gtk_dialog_get_widget_for_response(dialog, response);
    return button != nullptr && gtk_widget_is_sensitive(button);
}

} // namespace shell::gtk
