// Printing a web view with the system's print dialog. The dialog is modal to its window but runs in the
// window's own main loop: the window still closes (by the user, at logout, on a signal) while it is
// open, and takes the dialog with it. A page's own print() opens two dialogs in a row at most until the
// user acts on the page (shell/gtk/portable/dialogs/page_print_limit.hpp).
#pragma once

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

// Shows the print dialog for what `web_view` shows, or brings forward the one already open; printing
// starts when the user confirms it. The choices made are kept for the window's next print.
void show_print_dialog(GtkWindow* window, WebKitWebView* web_view);

// The page's own print() shows the same dialog, within the page's limit.
void print_pages_with_dialog(GtkWindow* window, WebKitWebView* web_view);

} // namespace shell::gtk
