// The `ipc` message channel of a WebView2 web view: each message the page posts as text is judged by
// the bridge and answered through the page script's callback.
#include "shell/win32/window/view/web_view.hpp"

#include "shell/app.hpp"
#include "shell/page/page_requests.hpp"

namespace shell::win32 {

HRESULT WebView::on_web_message_received(ICoreWebView2WebMessageReceivedEventArgs* args)
{
    // A message that is not text, or whose sender is unknown, is dropped.
    TaskMemText message;
    TaskMemText sender;
    if (FAILED(args->TryGetWebMessageAsString(message.put())) || FAILED(args->get_Source(sender.put())))
        return S_OK;
    if (auto script = answer_ipc_message(app_.bridge(), message.utf8(), {sender.utf8(), label_, label_}))
        run_script(*script);
    return S_OK;
}

} // namespace shell::win32
