// The user's own presses and keys on a web view's page, counted: what a page does by itself (print
// dialogs, downloads) is limited until the user acts on it. Only input from the display counts; a
// page's script cannot make any.
#pragma once

#include <chrono>
#include <cstdint>

typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

void count_user_actions(WebKitWebView* web_view);

// How many presses and keys the user has made on the page so far (0 for a view not counted).
std::uint64_t user_actions(WebKitWebView* web_view);

// How many of them came before the document the view shows was committed.
std::uint64_t user_actions_before_document(WebKitWebView* web_view);

// How long ago the last of them was (the longest time there is when there was none).
std::chrono::milliseconds since_last_user_action(WebKitWebView* web_view);

} // namespace shell::gtk
