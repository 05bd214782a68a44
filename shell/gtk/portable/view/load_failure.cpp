#include "shell/gtk/portable/view/load_failure.hpp"

#include "base/url/url.hpp"
#include "shell/desktop/shell_page.hpp"
#include "shell/desktop/ui_text.hpp"

namespace shell {

std::string load_failure_words(LoadFailure failure, std::string_view host)
{
    // Every failure but the network's own is about a host; an address without one (no web address)
    // gets the general sentence.
    if (host.empty() && failure != LoadFailure::no_connection)
        failure = LoadFailure::other;
    const char* words = nullptr;
    switch (failure) {
    case LoadFailure::no_connection:
        // TRANSLATORS: The explanation on the page shown when a page cannot be loaded, here because the
        // computer has no network at all.
        return ui_text("There is no connection to the network. Check the cable or the wireless connection.");
    case LoadFailure::name_not_found:
        // TRANSLATORS: %s is a host name such as app.korvelle.com; use your language's quotation marks.
        words = ui_text("The name \u201C%s\u201D was not found. Check the connection to the network. If it "
                        "works, the server's name may have changed: ask whoever runs it.");
        break;
    case LoadFailure::refused:
        // TRANSLATORS: %s is a host name such as app.korvelle.com.
        words = ui_text("The server \u201C%s\u201D refused the connection. It may be down or restarting.");
        break;
    case LoadFailure::certificate_not_trusted:
        // TRANSLATORS: %s is a host name. The page offers no way to continue to the site: do not suggest one.
        words = ui_text("The certificate of \u201C%s\u201D is not trusted, so the connection would not be private. "
                        "Someone may be pretending to be this site. The page is not opened.");
        break;
    case LoadFailure::connection_dropped:
        // TRANSLATORS: %s is a host name. The server accepted the connection, then closed it without an answer.
        words = ui_text("The server \u201C%s\u201D dropped the connection without sending the page.");
        break;
    case LoadFailure::timed_out:
        // TRANSLATORS: %s is a host name.
        words = ui_text("The server \u201C%s\u201D took too long to answer.");
        break;
    case LoadFailure::certificate_asked_for:
        // TRANSLATORS: %s is a host name. The site asked for a certificate of the user's (on a smart card,
        // say) and none was chosen, or none was there.
        words = ui_text("The server \u201C%s\u201D asked for a certificate to prove who you are, and none was "
                        "given. Choose one of your certificates when asked, or insert the card that holds it.");
        break;
    case LoadFailure::other: break;
    }
    if (!words)
        // TRANSLATORS: The explanation on the page shown when a page cannot be loaded, for any other reason.
        return ui_text("The page could not be loaded.");
    return fill_in(words, host);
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
    case LoadFailure::certificate_asked_for:
    case LoadFailure::other: break;
    }
    return false;
}

void RetryOnReconnect::failed(std::string address, LoadFailure failure, bool network_available)
{
    address_.reset();
    if (retry_when_network_returns(failure))
        address_ = std::move(address);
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
    address_.reset();
    return again;
}

namespace {

// The page's frame: its language, a policy that lets it run and load nothing, the shell's style and
// `style` of its own, the title and heading, then `body`.
std::string shell_owned_page(const std::string& heading, std::string_view style, const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"" + html_escape(ui_language_tag()) +
           "\"><head><meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
           "base-uri 'none'; form-action 'none'\">\n"
           "<meta name=\"referrer\" content=\"no-referrer\">\n"
           "<meta name=\"viewport\" content=\"width=device-width\">\n"
           "<title>" +
           heading + "</title>\n<style>\n" + std::string(shell_page_style()) +
           ".address { font-family: monospace; overflow-wrap: anywhere; opacity: .75; }\n" + std::string(style) +
           "</style></head>\n<body><main>\n<h1>" + heading + "</h1>\n" + body + "</main></body></html>\n";
}

} // namespace

std::string load_failure_page(std::string_view address, LoadFailure failure, std::string_view detail,
                              std::string_view tried_again_at)
{
    auto url = base::parse_url(address);
    bool web = url && (url->scheme() == "https" || url->scheme() == "http");
    std::string host = url ? url->hostname() : std::string();
    // TRANSLATORS: The title and heading of the page shown when a page cannot be loaded.
    std::string heading = html_escape(ui_text("This page cannot be reached"));

    std::string body = "<p class=\"address\">" + html_escape(address) + "</p>\n<p>" +
                       html_escape(load_failure_words(failure, host)) + "</p>\n";
    if (failure == LoadFailure::other && !detail.empty())
        body += "<p class=\"detail\">" + html_escape(detail) + "</p>\n";
    if (!tried_again_at.empty()) {
        // TRANSLATORS: On the page shown when a page cannot be loaded, after the user pressed "Try again"
        // and the page failed again; %s is the time of the try, such as 14:05:32.
        const char* tried = ui_text("Tried again at %s: the page still cannot be reached.");
        body += "<p class=\"tried\" role=\"status\">" + html_escape(fill_in(tried, tried_again_at)) + "</p>\n";
    }
    if (web)
        // TRANSLATORS: The link on the page shown when a page cannot be loaded; it loads the address again.
        body += "<a class=\"action\" href=\"" + html_escape(url->href()) + "\">" + html_escape(ui_text("Try again")) +
                "</a>\n";
    return shell_owned_page(heading,
                            ".detail { font-size: .85em; opacity: .7; overflow-wrap: anywhere; }\n"
                            ".tried { font-weight: bold; }\n",
                            body);
}

std::string trying_again_page(std::string_view address)
{
    // TRANSLATORS: The title and heading of the page shown while "Try again" loads a page that could not
    // be reached.
    std::string heading = html_escape(ui_text("Trying again\u2026"));
    // TRANSLATORS: Below the address on the page shown while "Try again" loads a page that could not be
    // reached.
    std::string words = ui_text("Connecting to the server. This page is replaced as soon as there is an answer.");
    return shell_owned_page(heading, "",
                            "<p class=\"address\">" + html_escape(address) + "</p>\n<p role=\"status\">" +
                                html_escape(words) + "</p>\n");
}

} // namespace shell
