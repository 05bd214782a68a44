// The shell's own page for a page that could not be loaded: what could not be reached, what went
// wrong in plain words, and a way to try again. Never a way past a certificate that is not trusted.
#pragma once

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
    other,
};

// What went wrong, in a sentence or two a user understands. `host` is the address's host name.
std::string load_failure_words(LoadFailure failure, std::string_view host);

// Whether a return of the network is worth one more try by itself.
bool retry_when_network_returns(LoadFailure failure);

// The whole page, for an address that failed to load. Every text from outside (the address, the
// engine's `detail`) is HTML-escaped; the page runs no script of its own and loads nothing (its
// Content-Security-Policy says so); its "Try again" link loads the address anew, and is there only
// for an http or https address.
std::string load_failure_page(std::string_view address, LoadFailure failure, std::string_view detail);

// Text made safe for an HTML text node or a quoted attribute value.
std::string html_escape(std::string_view text);

} // namespace shell
