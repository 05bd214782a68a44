// The shell's own page for a page that could not be loaded: what could not be reached, what went
// wrong in plain words, and a way to try again. Never a way past a certificate that is not trusted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

enum class LoadFailure {
    no_connection,           // the machine has no network, or no route to the server
    name_not_found,          // the host name does not resolve
    refused,                 // nothing accepts connections at that address
    certificate_not_trusted, // the server's certificate failed verification
    connection_dropped,      // the server closed the connection without an answer
    timed_out,               // the server did not answer in time
    certificate_asked_for,   // the server asked for the user's certificate and was given none
    other,
};

// What went wrong, in a sentence or two a user understands. `host` is the address's host name.
std::string load_failure_words(LoadFailure failure, std::string_view host);

// Whether a return of the network is worth one more try by itself.
bool retry_when_network_returns(LoadFailure failure);

// When a page that failed is tried again by itself: once, when the network monitor reports the network
// back after it was gone, and only for a failure the network's return can mend.
class RetryOnReconnect {
public:
    // The page at `address` failed; `network_available` is what the monitor says now.
    void failed(std::string address, LoadFailure failure, bool network_available);
    // Another page took the failure page's place: nothing is tried again.
    void left() { address_.reset(); }
    // The monitor's report; the address to load again now, if any.
    std::optional<std::string> network_changed(bool available);

private:
    std::optional<std::string> address_;
    bool offline_seen_ = false;
};

// The whole page, for an address that failed to load. Every text from outside (the address, the
// engine's `detail`) is HTML-escaped; the page runs no script of its own and loads nothing (its
// Content-Security-Policy says so); its "Try again" link loads the address anew, and is there only
// for an http or https address. `tried_again_at`, when given, is the time of day (as the clock shows
// it) of a try made from this page that failed again: the page says that it tried, and when, so a
// second failure alike never looks like nothing happened.
std::string load_failure_page(std::string_view address, LoadFailure failure, std::string_view detail,
                              std::string_view tried_again_at = {});

// The page shown while "Try again" tries the address: the address, and that it is being tried, with
// nothing to press. It runs no script and loads nothing, as the failure page.
std::string trying_again_page(std::string_view address);

} // namespace shell
