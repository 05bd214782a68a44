// Escape takes the page out of full screen every time it is pressed there.
//
// The engine leaves on Escape by itself, but it settles each entry only after the view next draws. When
// the page leaves and takes the screen again before that, the late settling of the first entry drops
// the element the engine tracks for the second, and the engine then answers Escape with nothing: the
// page would stay over the whole window. So when Escape has not brought the page out within a moment,
// the shell takes the document out of full screen from a script world of its own, which the page's
// scripts cannot reach; the engine then leaves full screen as for any exit the document asks for.
#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

void make_escape_leave_full_screen(WebKitWebView* web_view);

} // namespace shell::gtk
