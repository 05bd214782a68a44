// A page's alert(), confirm() and prompt(), from its document or any frame in it, in a dialog of the
// shell's own that names the page's site; from the second that comes soon after the one before, it
// offers to stop the page's dialogs until the page is loaded again (shell/gtk/portable/dialogs/dialog_loop.hpp).
#pragma once

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

void show_script_dialogs(GtkWindow* window, WebKitWebView* web_view);

} // namespace shell::gtk
