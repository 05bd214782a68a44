/*
 * Turns a failed load into an HTML page and decides whether its address is tried again by itself
 * once the network is back. load_failure_page builds the page from load_failure_words and passes
 * the outside texts through html_escape. RetryOnReconnect carries state from failed() to
 * network_changed(), which hands the address out once, after the network has been seen to be away.
 */
#include "shell/desktop/load_failure.hpp"

#include "base/url/url.hpp"

namespace shell {

std::string html_escape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // Each input character is looked at once, so the ampersand of an added entity is not escaped
    // again: "a<b" becomes "a&lt;b". Bytes of multi-byte UTF-8 characters pass through unchanged.
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Returns plain text with the host as given, so a caller that puts it into HTML must escape the
// whole sentence, as load_failure_page does.
std::string load_failure_words(LoadFailure failure, std::string_view host)
{
    std::string site = host.empty() ? std::string("the server") : "\u201C" + std::string(host) + "\u201D";
    switch (failure) {
    case LoadFailure::no_connection:
        return "There is no connection to the network. Check the cable or the wireless connection.";
    case LoadFailure::name_not_found:
        return "The name " + site +
               " was not found. Check the connection to the network, or whether the address "
               "is spelt right.";
    case LoadFailure::refused: return "The server " + site + " refused the connection. It may be down or restarting.";
    case LoadFailure::certificate_not_trusted:
        return "The certificate of " + site +
               " is not trusted, so the connection would not be private. "
               "Someone may be pretending to be this site. The page is not opened.";
    case LoadFailure::connection_dropped:
        return "The server " + site + " dropped the connection without sending the page.";
    case LoadFailure::timed_out: return "The server " + site + " took too long to answer.";
    case LoadFailure::other: break;
    }
    return "The page could not be loaded.";
}

bool retry_when_network_returns(LoadFailure failure)
{
    switch (failure) {
    case LoadFailure::no_connection:
    case LoadFailure::name_not_found:
    case LoadFailure::connection_dropped:
    case LoadFailure::timed_out: return true;
    case LoadFailure::refused:
    case LoadFailure::certificate_not_trusted:
    case LoadFailure::other: break;
    }
    return false;
}

// A failure not worth retrying also drops the address of an earlier one, so a reconnect cannot
// bring back a page the user has since left.
void RetryOnReconnect::failed(std::string address, LoadFailure failure, bool network_available)
{
    address_.reset();
    if (retry_when_network_returns(failure))
        address_ = std::move(address);
    // A load that fails with the network up waits for an offline report first: after timed_out,
    // network_changed(true) gives nothing, but false and then true gives the address.
    offline_seen_ = !network_available;
}

std::optional<std::string> RetryOnReconnect::network_changed(bool available)
{
    if (!available) {
        offline_seen_ = true;
        return std::nullopt;
    }
    if (!offline_seen_ || !address_)
        return std::nullopt;
    auto again = std::move(address_);
    // Moving out of an optional leaves it engaged, so without this reset the next report would
    // hand out a moved-from string.
    address_.reset();
    return again;
}

std::string load_failure_page(std::string_view address, LoadFailure failure, std::string_view detail)
{
    auto url = base::parse_url(address);
    // Other schemes, and an address that does not parse, get no link.
    bool web = url && (url->scheme() == "https" || url->scheme() == "http");
    std::string host = url ? url->hostname() : std::string();

    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
        "base-uri 'none'; form-action 'none'\">\n"
        "<meta name=\"referrer\" content=\"no-referrer\">\n"
        "<meta name=\"viewport\" content=\"width=device-width\">\n"
        "<title>This page cannot be reached</title>\n<style>\n"
        "html { color-scheme: light dark; }\n"
        "body { font: 15px/1.5 system-ui, sans-serif; margin: 0; display: flex; min-height: 100vh; "
        "align-items: center; justify-content: center; }\n"
        "main { max-width: 36em; padding: 2em; }\n"
        "h1 { font-size: 1.4em; font-weight: 600; margin: 0 0 .6em; }\n"
        ".address { font-family: monospace; overflow-wrap: anywhere; opacity: .75; }\n"
        "a.retry { display: inline-block; margin-top: 1.2em; padding: .5em 1.2em; border-radius: 6px; "
        "background: #2a62c9; color: #fff; text-decoration: none; font-weight: 600; }\n"
        "a.retry:focus-visible { outline: 3px solid #89aff0; outline-offset: 2px; }\n"
        ".detail { font-size: .85em; opacity: .7; }\n"
        "</style></head>\n<body><main>\n<h1>This page cannot be reached</h1>\n<p class=\"address\">" +
        html_escape(address) + "</p>\n<p>" + html_escape(load_failure_words(failure, host)) + "</p>\n";
    // The other failures have words of their own; here the detail is all that tells what happened.
    if (failure == LoadFailure::other && !detail.empty())
        page += "<p class=\"detail\">" + html_escape(detail) + "</p>\n";
    // web implies that url holds a value, so the dereference is valid. The link takes the parsed
    // form of the address, while the paragraph above shows it as given.
    if (web)
        page += "<a class=\"retry\" href=\"" + html_escape(url->href()) + "\">Try again</a>\n";
    page += "</main></body></html>\n";
    return page;
}

} // namespace shell
