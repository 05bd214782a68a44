// The find bar: drawn over the top right corner of the web view, shown only while finding. Typing
// searches the page as one types; Enter and F3 go to the next match, Shift+Enter and Shift+F3 to the
// previous one, Escape closes it and gives the focus back to the page. Another page loaded in the web
// view closes it too.
#pragma once

typedef struct _GtkOverlay GtkOverlay;
typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

class FindBar;

// Adds a closed find bar for `web_view` on `overlay`; the bar lives as long as the overlay.
FindBar* add_find_bar(GtkOverlay* overlay, WebKitWebView* web_view);

// Opens the bar (or keeps it open) with the focus and its text selected in its entry.
void open_find_bar(FindBar* bar);
bool find_bar_is_open(const FindBar* bar);
// To the next or previous match, opening the bar first where it is closed.
void find_next(FindBar* bar);
void find_previous(FindBar* bar);
void close_find_bar(FindBar* bar);

} // namespace shell::gtk
