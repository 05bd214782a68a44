#include "shell/gtk/window/view/load_failure_page.hpp"

#include "base/url/url.hpp"
#include "shell/gtk/portable/view/load_failure.hpp"
#include "shell/gtk/system/object_state.hpp"
#include "shell/gtk/window/credentials/client_certificate_dialogs.hpp"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace shell::gtk {

namespace {

constexpr const char* state_key = "shell-load-failure";

// How long the page saying that "Try again" is trying stays at least before the address is loaded, so
// that a failure that comes at once is still seen to be tried.
constexpr guint trying_page_shown_ms = 600;

struct FailureState {
    RetryOnReconnect retry;
    // The failure page is on its way: its own commit must not count as another page.
    bool showing_page = false;
    // The address whose failure page is shown (until another page commits), and the pending load of
    // "Try again".
    std::string failed_address;
    guint pending_retry = 0;
    WebKitWebView* web_view = nullptr;

    FailureState() = default;
    FailureState(const FailureState&) = delete;
    FailureState& operator=(const FailureState&) = delete;
    ~FailureState()
    {
        if (pending_retry)
            g_source_remove(pending_retry);
    }
};

// The time of day now, as the clock shows it.
std::string time_of_day()
{
    GDateTime* now = g_date_time_new_now_local();
    char* text = g_date_time_format(now, "%X");
    std::string shown = text ? text : "";
    g_free(text);
    g_date_time_unref(now);
    return shown;
}

void cancel_retry(FailureState* state)
{
    if (state->pending_retry)
        g_source_remove(state->pending_retry);
    state->pending_retry = 0;
}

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
    // A failure of the address whose failure page is shown is a try made from that page.
    std::string tried_again_at = state->failed_address == address ? time_of_day() : std::string();
    state->failed_address = address;
    state->showing_page = true;
    std::string page = load_failure_page(address, failure, detail ? detail : "", tried_again_at);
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
    if (state->showing_page) {
        state->showing_page = false;
    } else {
        state->retry.left();
        state->failed_address.clear();
        cancel_retry(state);
    }
}

gboolean load_after_trying_page(gpointer data)
{
    auto* state = static_cast<FailureState*>(data);
    state->pending_retry = 0;
    webkit_web_view_load_uri(state->web_view, state->failed_address.c_str());
    return G_SOURCE_REMOVE;
}

// "Try again" on the failure page: the page says it is trying, then the address is loaded, and what
// comes of it replaces that page.
gboolean on_decide_policy(WebKitWebView* web_view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          FailureState* state)
{
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || state->failed_address.empty())
        return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const char* shown = webkit_web_view_get_uri(web_view);
    if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED || !target ||
        !shown || state->failed_address != shown || state->failed_address != target)
        return FALSE;
    webkit_policy_decision_ignore(decision);
    cancel_retry(state);
    state->showing_page = true;
    std::string page = trying_again_page(state->failed_address);
    webkit_web_view_load_alternate_html(web_view, page.c_str(), target, target);
    state->pending_retry = g_timeout_add(trying_page_shown_ms, load_after_trying_page, state);
    return TRUE;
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
    state->web_view = web_view;
    attach_state(web_view, state_key, state);
    g_signal_connect(web_view, "decide-policy", G_CALLBACK(on_decide_policy), state);
    g_signal_connect(web_view, "load-failed", G_CALLBACK(on_load_failed), state);
    g_signal_connect(web_view, "load-failed-with-tls-errors", G_CALLBACK(on_load_failed_with_tls_errors), state);
    g_signal_connect(web_view, "load-changed", G_CALLBACK(on_load_changed), state);
    g_signal_connect_object(g_network_monitor_get_default(), "network-changed", G_CALLBACK(on_network_changed),
                            web_view, static_cast<GConnectFlags>(0));
}

} // namespace shell::gtk
