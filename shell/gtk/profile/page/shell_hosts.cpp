/*
 * Serves the bridge and asset schemes from inside the process. serve_shell_hosts() registers one
 * handler per scheme on the web context; a handler turns WebKit's request into plain values, lets
 * the portable code in page_requests.hpp work out the answer, and passes that to respond(), which
 * finishes the request. Both handlers share the App through a raw pointer, so it must live as long
 * as the context can still deliver requests.
 */
#include "shell/gtk/profile/page/shell_hosts.hpp"

#include "shell/app.hpp"
#include "shell/gtk/system/web_view_state.hpp"
#include "shell/page/page_requests.hpp"

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace shell::gtk {

namespace {

HeaderList request_headers(WebKitURISchemeRequest* request)
{
    HeaderList headers;
    // The callback captures nothing, since libsoup takes a plain function pointer; the list
    // reaches it through the user data. A name that occurs twice gives two entries, in the order
    // they came.
    if (SoupMessageHeaders* soup = webkit_uri_scheme_request_get_http_headers(request))
        soup_message_headers_foreach(
            soup,
            [](const char* name, const char* value, gpointer out) {
                static_cast<HeaderList*>(out)->emplace_back(name, value);
            },
            &headers);
    return headers;
}

// Reads the request body, refusing one larger than a message may be.
std::optional<std::string> request_body(WebKitURISchemeRequest* request)
{
    // A request without a body gives an empty string, which differs from nullopt: that stands for
    // a body that could not be taken.
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (!stream)
        return std::string();
    // The reads block, so this returns with the whole body or none. A count of 0 marks the end of
    // the stream, while a negative one is a read error and becomes nullopt.
    auto body = read_request_body([stream](char* buffer, std::size_t size) -> std::optional<std::size_t> {
        gssize got = g_input_stream_read(stream, buffer, size, nullptr, nullptr);
        if (got < 0)
            return std::nullopt;
        return static_cast<std::size_t>(got);
    });
    g_object_unref(stream);
    return body;
}

void finish_not_found(WebKitURISchemeRequest* request)
{
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

// Finishes the request with the response, or, when there is none, with an error: the request then fails
// as if the host did not exist.
void respond(WebKitURISchemeRequest* request, const std::optional<HostResponse>& answer)
{
    if (!answer) {
        finish_not_found(request);
        return;
    }
    const std::string& body = answer->body;
    auto size = static_cast<gssize>(body.size());
    GInputStream* stream = g_memory_input_stream_new_from_data(g_strndup(body.data(), body.size()), size, g_free);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
    webkit_uri_scheme_response_set_status(response, answer->status, answer->reason.c_str());
    if (answer->content_type)
        webkit_uri_scheme_response_set_content_type(response, answer->content_type->c_str());
    SoupMessageHeaders* soup = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer->headers)
        soup_message_headers_append(soup, name.c_str(), value.c_str());
    // The response takes over the header object here, so it is not released below, unlike the
    // response and the stream.
    webkit_uri_scheme_response_set_http_headers(response, soup);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

// The bridge host, ipc://localhost/<command>; page_requests.hpp says how it answers.
void on_bridge_request(WebKitURISchemeRequest* request, gpointer app_pointer)
{
    const auto& app = *static_cast<const App*>(app_pointer);
    WebKitWebView* web_view = webkit_uri_scheme_request_get_web_view(request);
    // The state tells which page is asking. Without a web view, or with one that has no state
    // attached, the caller cannot be identified and the bridge is not reached.
    const WebViewState* state = web_view ? web_view_state(web_view) : nullptr;
    if (!state) {
        finish_not_found(request);
        return;
    }
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    HostRequest host_request{
        .method = method ? method : "",
        .address = webkit_uri_scheme_request_get_uri(request),
        .headers = request_headers(request),
        .body = request_body(request),
    };
    // The caller's address and labels come from the shell's own record of the view, not from
    // headers the page sent.
    respond(request, answer_bridge_request(app.bridge(), host_request,
                                           {state->committed_address, state->window_label, state->web_view_label}));
}

// The asset host: files of the asset table, by path.
void on_asset_request(WebKitURISchemeRequest* request, gpointer app_pointer)
{
    // Unlike the bridge, this needs no web view state: the answer depends on the address alone.
    const auto& app = *static_cast<const App*>(app_pointer);
    respond(request, answer_asset_request(*app.context().assets, webkit_uri_scheme_request_get_uri(request)));
}

} // namespace

void serve_shell_hosts(WebKitWebContext* context, const App& app)
{
    // The cast only gets the pointer through gpointer; both handlers turn it back into a const
    // App. No destroy function is passed, so the context never frees it.
    auto* app_pointer = const_cast<App*>(&app);
    std::string bridge(bridge_scheme);
    std::string local(asset_scheme);
    webkit_web_context_register_uri_scheme(context, bridge.c_str(), on_bridge_request, app_pointer, nullptr);
    webkit_web_context_register_uri_scheme(context, local.c_str(), on_asset_request, app_pointer, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // Secure keeps a page loaded over HTTPS from having these requests blocked as mixed content;
    // CORS-enabled lets pages of another origin make cross-origin requests to the schemes.
    for (const std::string& scheme : {bridge, local}) {
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    }
}

} // namespace shell::gtk
