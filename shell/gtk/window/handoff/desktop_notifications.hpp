// A page's notifications, shown by the desktop's notification service (org.freedesktop.Notifications on
// the session bus): a click on one brings the window forward and tells the page; a notification the page
// closes leaves the desktop; one the desktop closes is closed for the page too. Each goes to the service
// that has the name when it is shown and stays tied to that service: when it goes, its notifications
// are closed for their pages, and no call waits on it.
#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

void show_notifications_on_desktop(WebKitWebView* web_view);

} // namespace shell::gtk
