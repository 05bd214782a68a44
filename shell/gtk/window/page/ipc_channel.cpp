#include "shell/gtk/window/page/ipc_channel.hpp"

#include "shell/app.hpp"
#include "shell/gtk/system/web_view_state.hpp"
#include "shell/page/bridge/ipc_message.hpp"
#include "shell/page/page_requests.hpp"

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace shell::gtk {

namespace {

// The message's length in UTF-16 code units, read without copying it. A text in UTF-8 has at least as
// many bytes as it has code units, so one longer than a message may be is too long in any form.
std::optional<double> text_length(JSCValue* text)
{
    JSCValue* length = jsc_value_object_get_property(text, "length");
    std::optional<double> units;
    if (length && jsc_value_is_number(length))
        units = jsc_value_to_double(length);
    if (length)
        g_object_unref(length);
    return units;
}

// A malformed or oversized message is dropped: it is copied only once its length is known to be within
// the bound.
void on_ipc_message(WebKitUserContentManager*, WebKitJavascriptResult* result, WebKitWebView* web_view)
{
    const WebViewState* state = web_view_state(web_view);
    if (!state)
        return;
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value))
        return;
    auto units = text_length(value);
    if (!units || *units > static_cast<double>(max_ipc_message_bytes))
        return;
    char* text = jsc_value_to_string(value);
    std::string message = text ? text : "";
    g_free(text);
    auto script = answer_ipc_message(state->app->bridge(), message,
                                     {state->committed_address, state->window_label, state->web_view_label});
    if (!script)
        return;
    const std::string& answer = *script;
    webkit_web_view_evaluate_javascript(web_view, answer.c_str(), static_cast<gssize>(answer.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

} // namespace

void answer_ipc_messages(WebKitUserContentManager* content, WebKitWebView* web_view)
{
    g_signal_connect_object(content, "script-message-received::ipc", G_CALLBACK(on_ipc_message), web_view,
                            static_cast<GConnectFlags>(0));
}

} // namespace shell::gtk
