/*
 * Serves two URI schemes inside the web engine: one carries page calls to the app's bridge, the
 * other reads files from the asset table. A bridge request is matched to its web view's state, its
 * preflight is answered directly, and a real call is turned into an InvokeRequest whose answer
 * becomes the response. A request that cannot be served fails with a not-found error rather than
 * an HTTP status. Each path through a handler finishes its request exactly once, which the engine
 * needs to end the page's load.
 */
#include "shell/gtk/shell_schemes.hpp"

#include "base/url/percent_encoding.hpp"
#include "shell/app.hpp"
#include "shell/bridge/ipc_message.hpp"
#include "shell/gtk/web_view.hpp"

#include <webkit2/webkit2.h>

#include <string>
#include <utility>
#include <vector>

namespace shell::gtk {

namespace {

std::vector<std::pair<std::string, std::string>> request_headers(WebKitURISchemeRequest* request)
{
    std::vector<std::pair<std::string, std::string>> headers;
    // The engine owns these headers and may have none; names and values are copied, so the list
    // stays valid on its own.
    if (SoupMessageHeaders* soup = webkit_uri_scheme_request_get_http_headers(request))
        soup_message_headers_foreach(
            soup,
            [](const char* name, const char* value, gpointer out) {
                static_cast<std::vector<std::pair<std::string, std::string>>*>(out)->emplace_back(name, value);
            },
            &headers);
    return headers;
}

// Reads the request body, refusing one larger than a message may be.
std::optional<std::string> request_body(WebKitURISchemeRequest* request)
{
    std::string body;
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    // A request without a body gives an empty string; nullopt is kept for a failed read or an
    // oversized body.
    if (!stream)
        return body;
    char buffer[16384];
    while (true) {
        gssize got = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
        if (got < 0) {
            g_object_unref(stream);
            return std::nullopt;
        }
        if (got == 0)
            break;
        body.append(buffer, static_cast<std::size_t>(got));
        // Checked after each chunk, so memory use exceeds the limit by at most one buffer. A body
        // of exactly the limit is accepted.
        if (body.size() > max_ipc_message_bytes) {
            g_object_unref(stream);
            return std::nullopt;
        }
    }
    g_object_unref(stream);
    return body;
}

// The engine takes its own copy of the error, so this one is freed here.
void finish_not_found(WebKitURISchemeRequest* request)
{
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

// A null `content_type` leaves the type unset, as for the preflight answer, which has no body.
// Headers are appended, so a name given twice is sent twice.
void respond(WebKitURISchemeRequest* request, unsigned status, const char* reason, std::string body,
             const std::vector<std::pair<std::string, std::string>>& headers, const char* content_type)
{
    auto size = static_cast<gssize>(body.size());
    GInputStream* stream = g_memory_input_stream_new_from_data(g_strndup(body.data(), body.size()), size, g_free);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
    webkit_uri_scheme_response_set_status(response, status, reason);
    if (content_type)
        webkit_uri_scheme_response_set_content_type(response, content_type);
    SoupMessageHeaders* soup = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : headers)
        soup_message_headers_append(soup, name.c_str(), value.c_str());
    // The response takes ownership of `soup`, which is why it is not released below with the other
    // two.
    webkit_uri_scheme_response_set_http_headers(response, soup);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

// Header names compare without regard to ASCII case, and the first match wins. A header present
// but empty gives an empty string, unlike a missing one.
std::optional<std::string> header_value(const std::vector<std::pair<std::string, std::string>>& headers,
                                        std::string_view name)
{
    for (const auto& [header, value] : headers)
        if (g_ascii_strcasecmp(header.c_str(), std::string(name).c_str()) == 0)
            return value;
    return std::nullopt;
}

// The bridge host: POST ipc://localhost/<command, percent-encoded> with the bridge key in a header and
// the arguments as the JSON body. 200 carries the result, 400 the refusal text, both as JSON.
void on_bridge_request(WebKitURISchemeRequest* request, gpointer app_pointer)
{
    const auto& app = *static_cast<const App*>(app_pointer);
    WebKitWebView* web_view = webkit_uri_scheme_request_get_web_view(request);
    // The state supplies the caller's address and labels, so a request from no view, or from a
    // view without state, cannot be attributed and is refused.
    const WebViewState* state = web_view ? web_view_state(web_view) : nullptr;
    if (!state) {
        finish_not_found(request);
        return;
    }
    auto headers = request_headers(request);
    // Answers go only to the page that asked; its origin is the only one allowed to read them.
    std::vector<std::pair<std::string, std::string>> cors{{"Access-Control-Allow-Origin", header_value(headers, "Origin").value_or("null")},
                                                          {"Vary", "Origin"}};

    const char* method = webkit_uri_scheme_request_get_http_method(request);
    // The engine sends this preflight before a cross-origin POST with a custom header such as
    // Ipc-Key. It is answered before the body is read and never reaches the bridge.
    if (method && std::string_view(method) == "OPTIONS") {
        cors.emplace_back("Access-Control-Allow-Methods", "POST");
        // Echoes the header names the page asked for, so a new request header needs no change
        // here.
        cors.emplace_back("Access-Control-Allow-Headers",
                          header_value(headers, "Access-Control-Request-Headers").value_or(""));
        respond(request, 204, "No Content", {}, cors, nullptr);
        return;
    }

    auto address = base::parse_url(webkit_uri_scheme_request_get_uri(request));
    // The origin given to the bridge comes from the address recorded for the view, not from the
    // Origin header, which decides the CORS answer.
    auto origin = base::parse_url(state->committed_address);
    auto body = request_body(request);
    if (!address || !origin || !body) {
        finish_not_found(request);
        return;
    }
    std::string path = address->pathname();
    // Fields are initialised in this order, so `key` must be read before `headers` is moved away.
    // The leading slash is cut before decoding: "/save%20file" becomes the command "save file". A
    // missing key is passed on as an empty one.
    InvokeRequest invoke{
        .command = base::percent_decode(std::string_view(path).substr(path.empty() ? 0 : 1)),
        .key = header_value(headers, "Ipc-Key").value_or(""),
        .origin = std::move(origin).value(),
        .window_label = state->window_label,
        .webview_label = state->webview_label,
        .headers = std::move(headers),
        .payload = std::move(body).value(),
    };
    auto answer = app.bridge().handle(invoke);
    if (!answer) {
        // A dropped request gets no answer: it fails as if the host did not exist.
        finish_not_found(request);
        return;
    }
    respond(request, answer->ok ? 200 : 400, answer->ok ? "OK" : "Bad Request", answer->value_json, cors,
            "application/json");
}

// The host of content the shell holds itself: files of the asset table, by path.
void on_local_content_request(WebKitURISchemeRequest* request, gpointer app_pointer)
{
    const auto& app = *static_cast<const App*>(app_pointer);
    auto address = base::parse_url(webkit_uri_scheme_request_get_uri(request));
    if (!address) {
        finish_not_found(request);
        return;
    }
    // Decoded first and then stripped of its leading slash: "/img/a%20b.png" looks up "img/a
    // b.png".
    std::string path = base::percent_decode(address->pathname());
    auto bytes = app.context().assets->get(std::string_view(path).substr(path.empty() ? 0 : 1));
    if (!bytes) {
        finish_not_found(request);
        return;
    }
    respond(request, 200, "OK", std::string(bytes->begin(), bytes->end()), {}, "application/octet-stream");
}

} // namespace

// Call once per context, before its views load these schemes. The handlers keep a plain pointer to
// `app` with no destroy callback, so `app` must outlive the requests of this context.
void register_shell_schemes(WebKitWebContext* context, const App& app)
{
    // The cast only fits the C callback's untyped pointer; both handlers turn it back into a const
    // App.
    auto* app_pointer = const_cast<App*>(&app);
    std::string bridge(bridge_scheme);
    std::string local(local_content_scheme);
    webkit_web_context_register_uri_scheme(context, bridge.c_str(), on_bridge_request, app_pointer, nullptr);
    webkit_web_context_register_uri_scheme(context, local.c_str(), on_local_content_request, app_pointer, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // Marked secure so that an https page's requests to them are not blocked as mixed content, and
    // CORS-enabled so that pages of other origins can send requests, subject to the CORS headers
    // in the answer.
    for (const std::string& scheme : {bridge, local}) {
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    }
}

} // namespace shell::gtk
