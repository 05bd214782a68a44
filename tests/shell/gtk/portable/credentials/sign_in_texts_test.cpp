/*
 * The tests pin the exact wording of the sign-in dialog, built from who asks, the realm, and flags
 * for a secure connection, a proxy and a repeated question. The realm is text the server chooses,
 * so it is kept in a quoted line of its own, apart from the question.
 */
#include "shell/gtk/portable/credentials/sign_in_texts.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using shell::sign_in_texts;

TEST(SignInTexts, NameWhoAsksAndWhetherTheConnectionIsSecure)
{
    auto site = sign_in_texts({"intranet.example:8443", "Staff", true, false, false});
    EXPECT_EQ(site.title, "Sign In");
    EXPECT_EQ(site.question, "The site \u201Cintranet.example:8443\u201D asks for your name and password.");
    EXPECT_EQ(site.connection, "The connection to it is secure.");
    EXPECT_EQ(site.realm, "The server\u2019s own words: \u201CStaff\u201D");
    EXPECT_EQ(site.sign_in, "Sign In");
    EXPECT_EQ(site.cancel, "Cancel");

    // The last flag puts the refusal in front of the question. An empty realm leaves its line
    // empty instead of showing a pair of empty quotes.
    auto again = sign_in_texts({"intranet.example", "", false, false, true});
    EXPECT_EQ(again.question, "The name or password was not accepted. The site \u201Cintranet.example\u201D asks for "
                              "your name and password.");
    EXPECT_EQ(again.connection,
              "The connection to it is not secure: others on the network can read the name and password.");
    EXPECT_EQ(again.realm, "");

    auto proxy = sign_in_texts({"proxy.example:3128", "Squid", false, true, false});
    EXPECT_EQ(proxy.question, "The proxy \u201Cproxy.example:3128\u201D asks for your name and password.");
}

TEST(SignInTexts, TheRealmIsTheServersWordsOnOneLineAndCutShort)
{
    // A realm that claims to be the dashboard stays the server's words; the question names who asks.
    auto claims = sign_in_texts({"intranet.example", "Dashboard app.korvelle.com\nasks for", true, false, false});
    EXPECT_EQ(claims.question, "The site \u201Cintranet.example\u201D asks for your name and password.");
    // The line break in the realm became a space, so the server cannot start a line of its own in
    // the dialog.
    EXPECT_EQ(claims.realm, "The server\u2019s own words: \u201CDashboard app.korvelle.com asks for\u201D");

    std::string long_realm;
    for (std::size_t i = 0; i < shell::sign_in_realm_limit + 20; ++i)
        long_realm += "\u00E9";
    auto cut = sign_in_texts({"intranet.example", long_realm, true, false, false});
    std::string shown;
    for (std::size_t i = 0; i < shell::sign_in_realm_limit; ++i)
        shown += "\u00E9";
    EXPECT_EQ(cut.realm, "The server\u2019s own words: \u201C" + shown + "\u2026\u201D");
}

} // namespace
