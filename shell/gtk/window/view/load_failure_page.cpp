#include "shell/gtk/window/view/load_failure_page.hpp"

#include "base/url/url.hpp"
#include "shell/gtk/portable/view/load_failure.hpp"
#include "shell/gtk/system/object_state.hpp"
#include "shell/gtk/window/dialogs/client_certificate_dialogs.hpp"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace shell::gtk {

namespace {

constexpr const char* state_key = "shell-load-failure";

struct FailureState {
    RetryOnReconnect retry;
    // The failure page is on its way: its own commit must not count as another page.
    bool showing_page = false;
};

// What went wrong, from the engine's error; nothing for a load that was stopped on purpose (by the user,
// a new navigation, or a download taking its place).
std::optional<LoadFailure> failure_of(const GError* error)
{
    if (error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_PLUGIN_ERROR ||
        error->domain == WEBKIT_DOWNLOAD_ERROR)
        return std::nullopt;
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        return std::nullopt;

    LoadFailure failure = LoadFailure::other;
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_CONNECTION_REFUSED: failure = LoadFailure::refused; break;
        case G_IO_ERROR_HOST_NOT_FOUND: failure = LoadFailure::name_not_found; break;
        case G_IO_ERROR_TIMED_OUT: failure = LoadFailure::timed_out; break;
        case G_IO_ERROR_NETWORK_UNREACHABLE:
        case G_IO_ERROR_HOST_UNREACHABLE: failure = LoadFailure::no_connection; break;
        case G_IO_ERROR_CONNECTION_CLOSED:
        case G_IO_ERROR_PARTIAL_INPUT:
        case G_IO_ERROR_NOT_CONNECTED: failure = LoadFailure::connection_dropped; break;
        default: break;
        }
    } else if (error->domain == G_RESOLVER_ERROR) {
        failure = error->code == G_RESOLVER_ERROR_NOT_FOUND ? LoadFailure::name_not_found : LoadFailure::no_connection;
    } else if (error->domain == G_TLS_ERROR) {
        if (error->code == G_TLS_ERROR_BAD_CERTIFICATE)
            failure = LoadFailure::certificate_not_trusted;
        else if (error->code == G_TLS_ERROR_EOF)
            failure = LoadFailure::connection_dropped;
    }
    // Without a network every failure to reach a server is the network's.
    if (failure != LoadFailure::certificate_not_trusted && failure != LoadFailure::other &&
        !g_network_monitor_get_network_available(g_network_monitor_get_default()))
        failure = LoadFailure::no_connection;
    return failure;
}

std::string host_of(const char* address)
{
    auto url = base::parse_url(address);
    return url ? url->hostname() : std::string();
}

void show_page(WebKitWebView* web_view, FailureState* state, const char* address, LoadFailure failure,
               const char* detail)
{
    state->retry.failed(address, failure, g_network_monitor_get_network_available(g_network_monitor_get_default()));
    state->showing_page = true;
    std::string page = load_failure_page(address, failure, detail ? detail : "");
    // Shown in place of the address, which stays the view's: "Try again" and the back list keep it.
    webkit_web_view_load_alternate_html(web_view, page.c_str(), address, address);
}

gboolean on_load_failed(WebKitWebView* web_view, WebKitLoadEvent, const char* address, GError* error,
                        FailureState* state)
{
    auto failure = failure_of(error);
    // The server asked for a certificate and the user gave none, or had none: whatever the handshake's
    // end looked like, that is what failed.
    if (address && certificate_refused(web_view, host_of(address)))
        failure = LoadFailure::certificate_asked_for;
    if (!failure || !address) {
        // A cancelled load shows nothing: the engine's own page for one cancelled in the network layer
        // would say "Operation was cancelled" in place of the page that follows it.
        return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
               g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    }
    show_page(web_view, state, address, *failure, error->message);
    return TRUE;
}

// A certificate that is not trusted: no way past it is offered.
gboolean on_load_failed_with_tls_errors(WebKitWebView* web_view, const char* address, GTlsCertificate*,
                                        GTlsCertificateFlags, FailureState* state)
{
    show_page(web_view, state, address, LoadFailure::certificate_not_trusted, nullptr);
    return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, FailureState* state)
{
    if (event != WEBKIT_LOAD_COMMITTED)
        return;
    if (state->showing_page)
        state->showing_page = false;
    else
        state->retry.left();
}

void on_network_changed(GNetworkMonitor*, gboolean available, WebKitWebView* web_view)
{
    auto* state = attached_state<FailureState>(web_view, state_key);
    // A navigation on its way is the user's: it is not cut short.
    if (!state || (available && webkit_web_view_is_loading(web_view)))
        return;
    if (auto again = state->retry.network_changed(available))
        webkit_web_view_load_uri(web_view, again->c_str());
}

} // namespace

void show_load_failures(WebKitWebView* web_view)
{
    auto* state = new FailureState;
    attach_state(web_view, state_key, state);
    g_signal_connect(web_view, "load-failed", G_CALLBACK(on_load_failed), state);
    g_signal_connect(web_view, "load-failed-with-tls-errors", G_CALLBACK(on_load_failed_with_tls_errors), state);
    g_signal_connect(web_view, "load-changed", G_CALLBACK(on_load_changed), state);
    g_signal_connect_object(g_network_monitor_get_default(), "network-changed", G_CALLBACK(on_network_changed),
                            web_view, static_cast<GConnectFlags>(0));
}

} // namespace shell::gtk
