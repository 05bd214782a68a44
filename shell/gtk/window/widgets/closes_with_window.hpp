// The shell's modal dialogs (a page's script dialogs, the sign-in dialog, the certificate picker and PIN
// dialog) go when their window is asked to close. GTK drops a window's close request while a modal
// window holds input in its group, so a close would do nothing while one is up: a close request for a
// window first destroys its dialogs marked here, each answering as cancelled as its own close does, and
// then goes on as any close does.
#pragma once

typedef struct _GtkWindow GtkWindow;

namespace shell::gtk {

// `dialog`, transient for its window, is destroyed when that window is asked to close.
void close_with_its_window(GtkWindow* dialog);

} // namespace shell::gtk
