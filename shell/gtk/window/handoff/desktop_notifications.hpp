// A page's notifications, shown by the desktop's notification service (org.freedesktop.Notifications on
// the session bus): a click on one brings the window forward and tells the page; a notification the page
// closes leaves the desktop; one the desktop closes is closed for the page too.
#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

void show_notifications_on_desktop(WebKitWebView* web_view);

} // namespace shell::gtk
