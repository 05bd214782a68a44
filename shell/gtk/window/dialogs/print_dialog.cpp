#include "shell/gtk/window/dialogs/print_dialog.hpp"

#include "shell/gtk/portable/dialogs/page_print_limit.hpp"
#include "shell/gtk/portable/widgets/control_texts.hpp"
#include "shell/gtk/system/object_state.hpp"
#include "shell/gtk/window/page/page_user_actions.hpp"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>

namespace shell::gtk {

namespace {

constexpr const char* dialog_key = "shell-print-dialog";
constexpr const char* settings_key = "shell-print-settings";
constexpr const char* page_setup_key = "shell-print-page-setup";
constexpr const char* limit_key = "shell-page-print-limit";

struct PrintRequest {
    GtkWindow* window;
    WebKitWebView* web_view; // cleared when the page closes its web view

    PrintRequest(GtkWindow* w, WebKitWebView* view) : window(w), web_view(view)
    {
        g_object_add_weak_pointer(G_OBJECT(web_view), reinterpret_cast<gpointer*>(&web_view));
    }
    PrintRequest(const PrintRequest&) = delete;
    PrintRequest& operator=(const PrintRequest&) = delete;
    ~PrintRequest()
    {
        if (web_view)
            g_object_remove_weak_pointer(G_OBJECT(web_view), reinterpret_cast<gpointer*>(&web_view));
    }
};

void print_with(WebKitWebView* web_view, GtkPrintSettings* settings, GtkPageSetup* page_setup)
{
    WebKitPrintOperation* operation = webkit_print_operation_new(web_view);
    webkit_print_operation_set_print_settings(operation, settings);
    webkit_print_operation_set_page_setup(operation, page_setup);
    // The operation lives until the page has gone to the printer (or failed to).
    g_signal_connect(operation, "finished", G_CALLBACK(g_object_unref), nullptr);
    webkit_print_operation_print(operation);
}

void on_response(GtkDialog* dialog, int response, PrintRequest* request)
{
    auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
    if (response == GTK_RESPONSE_OK && request->web_view) {
        GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(unix_dialog);
        if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(unix_dialog))
            gtk_print_settings_set_printer(settings, gtk_printer_get_name(printer));
        GtkPageSetup* page_setup = gtk_print_unix_dialog_get_page_setup(unix_dialog);
        g_object_set_data_full(G_OBJECT(request->window), settings_key, g_object_ref(settings), g_object_unref);
        g_object_set_data_full(G_OBJECT(request->window), page_setup_key, g_object_ref(page_setup), g_object_unref);
        print_with(request->web_view, settings, page_setup);
        g_object_unref(settings);
    }
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

// A page's print(): a dialog unless one is open already or the page has opened its share in a row.
gboolean on_page_print(WebKitWebView* web_view, WebKitPrintOperation*, GtkWindow* window)
{
    if (g_object_get_data(G_OBJECT(window), dialog_key))
        return TRUE;
    auto* limit = attached_state<PagePrintLimit>(web_view, limit_key);
    if (limit && !limit->may_open(user_actions(web_view)))
        return TRUE;
    show_print_dialog(window, web_view);
    return TRUE;
}

} // namespace

void show_print_dialog(GtkWindow* window, WebKitWebView* web_view)
{
    if (auto* open = static_cast<GtkWindow*>(g_object_get_data(G_OBJECT(window), dialog_key))) {
        gtk_window_present(open);
        return;
    }
    GtkWidget* dialog = gtk_print_unix_dialog_new(print_dialog_title().c_str(), window);
    auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
    // Modal in a window group of its own: its hold on input leaves the window's close request alone,
    // which would otherwise be dropped while the dialog is up.
    GtkWindowGroup* group = gtk_window_group_new();
    gtk_window_group_add_window(group, GTK_WINDOW(dialog));
    g_object_unref(group);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    gtk_print_unix_dialog_set_embed_page_setup(unix_dialog, TRUE);
    gtk_print_unix_dialog_set_manual_capabilities(
        unix_dialog, static_cast<GtkPrintCapabilities>(
                         GTK_PRINT_CAPABILITY_NUMBER_UP | GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT |
                         GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_REVERSE | GTK_PRINT_CAPABILITY_COPIES |
                         GTK_PRINT_CAPABILITY_COLLATE | GTK_PRINT_CAPABILITY_SCALE));
    if (auto* settings = static_cast<GtkPrintSettings*>(g_object_get_data(G_OBJECT(window), settings_key)))
        gtk_print_unix_dialog_set_settings(unix_dialog, settings);
    if (auto* page_setup = static_cast<GtkPageSetup*>(g_object_get_data(G_OBJECT(window), page_setup_key)))
        gtk_print_unix_dialog_set_page_setup(unix_dialog, page_setup);

    auto* request = new PrintRequest(window, web_view);
    attach_state(dialog, "shell-print-request", request);
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), request);
    // Forgotten by the window once it is gone, however it went.
    g_object_set_data(G_OBJECT(window), dialog_key, dialog);
    g_signal_connect_object(dialog, "destroy", G_CALLBACK(+[](GtkWidget*, GtkWindow* owner) {
                                g_object_set_data(G_OBJECT(owner), dialog_key, nullptr);
                            }),
                            window, G_CONNECT_DEFAULT);
    // The keyboard goes to the dialog once it is on screen: outside the window's group, the window's
    // keys no longer reach it through the dialog's hold on input.
    g_signal_connect(dialog, "map-event", G_CALLBACK(+[](GtkWidget* shown, GdkEvent*, gpointer) -> gboolean {
                         gtk_window_present(GTK_WINDOW(shown));
                         return FALSE;
                     }),
                     nullptr);
    gtk_widget_show(dialog);
}

void print_pages_with_dialog(GtkWindow* window, WebKitWebView* web_view)
{
    attach_state(web_view, limit_key, new PagePrintLimit);
    g_signal_connect(web_view, "print", G_CALLBACK(on_page_print), window);
}

} // namespace shell::gtk
