/*
 * Puts a page's script dialogs into GTK dialogs and hands the answers back to WebKit without
 * blocking the main loop. The script-dialog handler asks the view's DialogLoop whether to show
 * one, offer a stop or answer at once, then builds a widget whose OpenDialog holds a reference to
 * WebKit's dialog. Response and destroy both end in OpenDialog::answer, which reports to the loop
 * and releases that reference. A committed load tells the loop that a new page is there.
 */
#include "shell/gtk/window/dialogs/script_dialogs.hpp"

#include "shell/desktop/site_strip.hpp"
#include "shell/gtk/portable/dialogs/dialog_loop.hpp"
#include "shell/gtk/portable/dialogs/page_dialog_texts.hpp"
#include "shell/gtk/system/object_state.hpp"
#include "shell/gtk/system/web_view_state.hpp"
#include "shell/gtk/window/widgets/answer_after_a_moment.hpp"
#include "shell/gtk/window/widgets/closes_with_window.hpp"
#include "shell/gtk/window/widgets/screen_reader.hpp"
#include "shell/gtk/window/widgets/widget_style.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <memory>
#include <string>

namespace shell::gtk {

namespace {

constexpr const char* dialogs_key = "shell-script-dialogs";
constexpr const char* open_dialog_key = "shell-open-script-dialog";
// Positive, since GTK's own response ids are negative (OK is -5, Cancel -6), so the stop button
// can't be taken for either.
constexpr int stop_response = 1;

// Monotonic, so setting the system clock doesn't disturb the time between dialogs. GLib counts
// microseconds: 2,500,900 becomes 2500 ms, the rest dropped.
std::chrono::milliseconds now() { return std::chrono::milliseconds(g_get_monotonic_time() / 1000); }

// Held through a shared_ptr, so that an open dialog can tell by its weak_ptr whether the page's
// state is still there. The window is borrowed.
struct PageDialogs {
    GtkWindow* window;
    DialogLoop loop;
};

// One dialog on the screen, until the user answers it or it goes with the window.
struct OpenDialog {
    WebKitScriptDialog* dialog; // a reference of ours, until answered
    std::weak_ptr<PageDialogs> page;
    GtkWidget* entry = nullptr; // a prompt's

    // Answers the page's dialog once: OK, else as cancelled (confirm false, prompt null).
    void answer(int response)
    {
        // Closing by a button comes here twice, from response and then from destroy; the second
        // call finds the pointer cleared and leaves the first answer alone.
        if (!dialog)
            return;
        bool ok = response == GTK_RESPONSE_OK;
        if (ok && webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM)
            webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
        if (ok && entry)
            webkit_script_dialog_prompt_set_text(dialog, gtk_entry_get_text(GTK_ENTRY(entry)));
        // The page's state can be gone before its dialog; WebKit's dialog still has to be closed
        // and released then.
        if (auto still = page.lock())
            still->loop.closed(now(), response == stop_response);
        // The confirm flag and the prompt text must be set by now, as closing is what sends the
        // answer to the script.
        webkit_script_dialog_close(dialog);
        webkit_script_dialog_unref(dialog);
        dialog = nullptr;
    }
};

GtkWidget* named_label(const std::string& text, bool heading)
{
    GtkWidget* label = wrapping_label(text);
    if (heading) {
        PangoAttrList* bold = pango_attr_list_new();
        pango_attr_list_insert(bold, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
        gtk_label_set_attributes(GTK_LABEL(label), bold);
        pango_attr_list_unref(bold);
    }
    return label;
}

// TRUE means the dialog is dealt with here, FALSE leaves it to WebKit's default handler. After
// TRUE with a reference held, the script waits until answer() closes the dialog.
gboolean on_script_dialog(WebKitWebView* web_view, WebKitScriptDialog* dialog, gpointer)
{
    auto* held = attached_state<std::shared_ptr<PageDialogs>>(web_view, dialogs_key);
    if (!held)
        return FALSE;
    std::shared_ptr<PageDialogs> page = *held;
    WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
    DialogShow show = page->loop.opening(now());
    if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
        // A page whose dialogs were stopped does not hold the user on leaving either.
        if (show != DialogShow::answer_at_once)
            return FALSE;
        webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
        return TRUE;
    }
    // Stopped: returned at once, as cancelled (the engine's answer when none is set).
    if (show == DialogShow::answer_at_once)
        return TRUE;

    const WebViewState* state = web_view_state(web_view);
    PageDialogTexts texts = page_dialog_texts(state ? site_name(state->committed_address) : std::string());
    GtkWidget* widget = gtk_dialog_new();
    GtkWindow* window = GTK_WINDOW(widget);
    gtk_window_set_title(window, texts.heading.c_str());
    gtk_window_set_transient_for(window, page->window);
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_destroy_with_parent(window, TRUE);
    close_with_its_window(window);
    gtk_window_set_resizable(window, FALSE);
    name_for_screen_readers(widget, texts.heading);

    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(widget));
    gtk_box_set_spacing(GTK_BOX(content), 12);
    gtk_container_set_border_width(GTK_CONTAINER(content), 12);
    gtk_box_pack_start(GTK_BOX(content), named_label(texts.heading, true), FALSE, FALSE, 0);
    const char* message = webkit_script_dialog_get_message(dialog);
    gtk_box_pack_start(GTK_BOX(content), named_label(message ? message : "", false), FALSE, FALSE, 0);

    auto* open = new OpenDialog{webkit_script_dialog_ref(dialog), page};
    if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
        open->entry = gtk_entry_new();
        const char* initial = webkit_script_dialog_prompt_get_default_text(dialog);
        gtk_entry_set_text(GTK_ENTRY(open->entry), initial ? initial : "");
        gtk_entry_set_activates_default(GTK_ENTRY(open->entry), TRUE);
        name_for_screen_readers(open->entry, message ? message : "");
        gtk_box_pack_start(GTK_BOX(content), open->entry, FALSE, FALSE, 0);
    }
    if (show == DialogShow::offering_stop)
        gtk_dialog_add_button(GTK_DIALOG(widget), texts.stop.c_str(), stop_response);
    // An alert has nothing to decline, so it goes without Cancel; Escape still closes it and
    // counts as not OK.
    if (type != WEBKIT_SCRIPT_DIALOG_ALERT)
        gtk_dialog_add_button(GTK_DIALOG(widget), texts.cancel.c_str(), GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(widget), texts.ok.c_str(), GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(widget), GTK_RESPONSE_OK);
    // OK takes no press or key the moment the dialog appears: a press or an Enter meant for the page,
    // or for the dialog before, never accepts this one. Cancel, Escape and the stop offer answer at once.
    answer_after_a_moment(GTK_DIALOG(widget), GTK_RESPONSE_OK);

    attach_state(widget, open_dialog_key, open);
    // Answer before destroying: on OK, answer(-5) reads the entry while it exists, then destroy
    // calls answer(-6), which returns early. The other way round, the page would get the cancelled
    // answer.
    g_signal_connect(widget, "response", G_CALLBACK(+[](GtkDialog* self, int response, OpenDialog* answered) {
                         answered->answer(response);
                         gtk_widget_destroy(GTK_WIDGET(self));
                     }),
                     open);
    // Gone with the window, unanswered: the page gets its cancelled answer.
    g_signal_connect(widget, "destroy",
                     G_CALLBACK(+[](GtkWidget*, OpenDialog* gone) { gone->answer(GTK_RESPONSE_CANCEL); }), open);
    gtk_widget_show_all(widget);
    if (open->entry)
        gtk_widget_grab_focus(open->entry);
    return TRUE;
}

void on_load_changed(WebKitWebView* web_view, WebKitLoadEvent event, gpointer)
{
    auto* held = attached_state<std::shared_ptr<PageDialogs>>(web_view, dialogs_key);
    // The new document replaces the old at the commit; a load that has merely started leaves the
    // loop as it was.
    if (event == WEBKIT_LOAD_COMMITTED && held)
        (*held)->loop.page_loaded();
}

} // namespace

void show_script_dialogs(GtkWindow* window, WebKitWebView* web_view)
{
    // The state goes on before the handlers are connected, as they look it up by key and leave the
    // event alone without it.
    attach_state(web_view, dialogs_key, new std::shared_ptr<PageDialogs>(new PageDialogs{window, {}}));
    g_signal_connect(web_view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
    g_signal_connect(web_view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

} // namespace shell::gtk
