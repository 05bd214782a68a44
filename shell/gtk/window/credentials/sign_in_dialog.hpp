// A site or a proxy asking for a name and password (HTTP Basic, Digest or NTLM sign-in) is asked about
// in a dialog of the shell's over the window, which names the server that asks and says whether the
// connection to it is secure. Only a document load, in the window or a frame, is asked about: what an
// image, a script or a fetch asks for gets no dialog (shell/gtk/portable/credentials/sign_in_requests.hpp). The
// name and password go to the engine, which signs in to that server with them until the program ends
// and writes them nowhere; the shell keeps none. A refused one is asked for again, a few times at most.
#pragma once

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

void ask_for_sign_ins(GtkWindow* window, WebKitWebView* web_view);

} // namespace shell::gtk
