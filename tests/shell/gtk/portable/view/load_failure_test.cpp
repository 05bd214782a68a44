#include "shell/desktop/shell_page.hpp"
#include "shell/gtk/portable/view/load_failure.hpp"

#include <gtest/gtest.h>

namespace {

using shell::LoadFailure;

TEST(LoadFailure, SaysWhatWentWrongInPlainWords)
{
    struct Case {
        LoadFailure failure;
        const char* words;
        bool retry_when_online;
    };
    const Case cases[] = {
        {LoadFailure::no_connection, "no connection to the network", true},
        {LoadFailure::name_not_found, "The name \u201Capp.korvelle.com\u201D was not found", true},
        {LoadFailure::refused, "refused the connection", false},
        {LoadFailure::certificate_not_trusted, "certificate of \u201Capp.korvelle.com\u201D is not trusted", false},
        {LoadFailure::connection_dropped, "dropped the connection", true},
        {LoadFailure::timed_out, "took too long", true},
        {LoadFailure::other, "could not be loaded", false},
    };
    for (const auto& c : cases) {
        auto page = shell::load_failure_page("https://app.korvelle.com/board", c.failure, "");
        EXPECT_NE(shell::load_failure_words(c.failure, "app.korvelle.com").find(c.words), std::string::npos) << c.words;
        EXPECT_NE(page.find(shell::html_escape(shell::load_failure_words(c.failure, "app.korvelle.com"))),
                  std::string::npos);
        EXPECT_NE(page.find("<p class=\"address\">https://app.korvelle.com/board</p>"), std::string::npos);
        // Try again reloads the address; nothing leads past a certificate.
        EXPECT_NE(page.find("<a class=\"action\" href=\"https://app.korvelle.com/board\">Try again</a>"),
                  std::string::npos);
        EXPECT_EQ(shell::retry_when_network_returns(c.failure), c.retry_when_online) << c.words;
    }
    // The address is the dashboard's or a link's, never typed: nothing asks whether it is spelt right.
    EXPECT_EQ(shell::load_failure_words(LoadFailure::name_not_found, "app.korvelle.com").find("spelt"),
              std::string::npos);
    // Without a host (an address that is no web page's) only the network's own failure is named.
    EXPECT_EQ(shell::load_failure_words(LoadFailure::refused, ""), "The page could not be loaded.");
    EXPECT_NE(shell::load_failure_words(LoadFailure::no_connection, "").find("no connection"), std::string::npos);
}

TEST(LoadFailure, ThePageRunsNothingAndEscapesWhatItShows)
{
    auto page = shell::load_failure_page("https://a.example/\"><script>alert(1)</script>?q='x'&y", LoadFailure::other,
                                         "<img src=x onerror=alert(2)>");
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_NE(page.find("&lt;img src=x onerror=alert(2)&gt;"), std::string::npos);
    // The link's address is the parsed one: quotes and angle brackets percent-encoded, the rest escaped.
    EXPECT_NE(page.find("href=\"https://a.example/%22%3E%3Cscript%3Ealert(1)%3C/script%3E?q=%27x%27&amp;y\""),
              std::string::npos);
    EXPECT_NE(page.find("content=\"default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; "
                        "form-action 'none'\""),
              std::string::npos);

    // An address that is not a web page's gets no link to load it.
    for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "not an address"})
        EXPECT_EQ(shell::load_failure_page(address, LoadFailure::other, "").find("Try again"), std::string::npos)
            << address;
}

TEST(LoadFailure, TriesAgainOnceWhenTheNetworkComesBack)
{
    const std::string address = "https://app.korvelle.com/";
    {
        // Failed while offline: the network's return tries once, and only once.
        shell::RetryOnReconnect retry;
        retry.failed(address, LoadFailure::no_connection, false);
        EXPECT_EQ(retry.network_changed(true), address);
        EXPECT_EQ(retry.network_changed(false), std::nullopt);
        EXPECT_EQ(retry.network_changed(true), std::nullopt);
    }
    {
        // Failed while the monitor said online: only a return after a loss counts.
        shell::RetryOnReconnect retry;
        retry.failed(address, LoadFailure::name_not_found, true);
        EXPECT_EQ(retry.network_changed(true), std::nullopt);
        EXPECT_EQ(retry.network_changed(false), std::nullopt);
        EXPECT_EQ(retry.network_changed(true), address);
    }
    {
        // The user went elsewhere meanwhile.
        shell::RetryOnReconnect retry;
        retry.failed(address, LoadFailure::timed_out, false);
        retry.left();
        EXPECT_EQ(retry.network_changed(true), std::nullopt);
    }
    for (auto failure : {LoadFailure::refused, LoadFailure::certificate_not_trusted, LoadFailure::other}) {
        // The network's return mends none of these.
        shell::RetryOnReconnect retry;
        retry.failed(address, failure, false);
        EXPECT_EQ(retry.network_changed(true), std::nullopt);
    }
    {
        // A later failure replaces the earlier.
        shell::RetryOnReconnect retry;
        retry.failed(address, LoadFailure::no_connection, false);
        retry.failed("https://app.korvelle.com/other", LoadFailure::certificate_not_trusted, false);
        EXPECT_EQ(retry.network_changed(true), std::nullopt);
    }
}

} // namespace

TEST(LoadFailure, ATryFromThePageIsShownTryingThenWithItsTime)
{
    auto first = shell::load_failure_page("https://app.korvelle.com/", LoadFailure::refused, "");
    EXPECT_EQ(first.find("Tried again"), std::string::npos);
    auto again = shell::load_failure_page("https://app.korvelle.com/", LoadFailure::refused, "", "14:05:32");
    EXPECT_NE(again.find("<p class=\"tried\" role=\"status\">Tried again at 14:05:32: the page still cannot be "
                         "reached.</p>"),
              std::string::npos);
    EXPECT_NE(again.find(">Try again</a>"), std::string::npos);

    auto trying = shell::trying_again_page("https://a.example/\"><b>x</b>");
    EXPECT_NE(trying.find("<h1>Trying again\u2026</h1>"), std::string::npos);
    EXPECT_NE(trying.find("https://a.example/&quot;&gt;&lt;b&gt;x&lt;/b&gt;"), std::string::npos);
    // Nothing to press while it tries, and no script: the page is the shell's as the failure page is.
    EXPECT_EQ(trying.find("<a "), std::string::npos);
    EXPECT_EQ(trying.find("<script"), std::string::npos);
    EXPECT_NE(trying.find("default-src 'none'"), std::string::npos);
}
