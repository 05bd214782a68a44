// The `ipc` message channel of a WebKitGTK web view: each message the page posts is measured before it
// is copied, read strictly, judged by the bridge, and answered through the page script's callback.
#pragma once

typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitWebView WebKitWebView;

namespace shell::gtk {

// Answers the messages that pages of `web_view` post to the "ipc" handler of `content`, which must be
// registered already. The connection ends with the web view.
void answer_ipc_messages(WebKitUserContentManager* content, WebKitWebView* web_view);

} // namespace shell::gtk
