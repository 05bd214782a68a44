/*
 * Checks how answers to permission requests are kept per site, combined into a decision and worded
 * as a question. An answer is stored under an origin and a kind, goes out as JSON text through
 * serialize and comes back through parse, all in memory without touching a disk. Lookups match the
 * origin exactly, so permission_origin's reduced form of an address has to agree with the keys
 * that parse accepts. Damaged text must yield an empty store, and a decision needs an answer for
 * each requested kind before it allows.
 */
#include "shell/gtk/portable/permissions/permission_prompt_texts.hpp"
#include "shell/gtk/portable/permissions/site_permissions.hpp"

#include <gtest/gtest.h>

namespace {

using shell::PermissionAnswer;
using shell::PermissionDecision;
using shell::SitePermission;
using shell::SitePermissions;

TEST(SitePermissions, AnswersSurviveTheFileAndStayWithTheirOriginAndKind)
{
    SitePermissions kept;
    kept.remember("https://app.korvelle.com", SitePermission::notifications, PermissionAnswer::allow);
    kept.remember("https://app.korvelle.com", SitePermission::camera, PermissionAnswer::block);
    kept.remember("https://app.korvelle.com", SitePermission::multiple_downloads, PermissionAnswer::block);
    // This block is replaced by the allow that follows for the same origin and kind. The test's
    // last check, an empty list of blocked notification origins, shows that the first answer left
    // nothing behind.
    kept.remember("https://127.0.0.1:8443", SitePermission::notifications, PermissionAnswer::block);
    kept.remember("https://127.0.0.1:8443", SitePermission::notifications, PermissionAnswer::allow); // changed

    SitePermissions read = SitePermissions::parse(kept.serialize());
    // Equal text alone would not notice an entry that serialize drops, since both sides would lack
    // it. The lookups below check the content itself.
    EXPECT_EQ(read.serialize(), kept.serialize());
    EXPECT_EQ(read.answer("https://app.korvelle.com", SitePermission::notifications), PermissionAnswer::allow);
    EXPECT_EQ(read.answer("https://app.korvelle.com", SitePermission::camera), PermissionAnswer::block);
    // A kind never answered gives no value, which is distinct from block: the caller can still
    // ask.
    EXPECT_EQ(read.answer("https://app.korvelle.com", SitePermission::microphone), std::nullopt);
    EXPECT_EQ(read.answer("https://app.korvelle.com", SitePermission::multiple_downloads), PermissionAnswer::block);
    EXPECT_EQ(read.answer("https://127.0.0.1:8443", SitePermission::notifications), PermissionAnswer::allow);
    // Another port, scheme or host is another site.
    EXPECT_EQ(read.answer("https://127.0.0.1:8444", SitePermission::notifications), std::nullopt);
    EXPECT_EQ(read.answer("http://app.korvelle.com", SitePermission::notifications), std::nullopt);
    EXPECT_EQ(read.origins(SitePermission::notifications, PermissionAnswer::allow),
              (std::vector<std::string>{"https://127.0.0.1:8443", "https://app.korvelle.com"}));
    EXPECT_TRUE(read.origins(SitePermission::notifications, PermissionAnswer::block).empty());
}

TEST(SitePermissions, WhatCannotBeReadGrantsNothing)
{
    // Each of these must empty the whole store, even where a well-formed allow comes before the
    // damage. A key given twice is refused too, although both values agree.
    const char* unreadable[] = {
        "",
        "{",
        "null",
        "[]",
        "{\"sites\": []}",
        "{\"sites\": {\"https://a.example\": {\"notifications\": \"allow\"}}",    // cut short
        "{\"sites\": {\"https://a.example\": {\"notifications\": \"allow\"}}} x", // trailing bytes
        "{\"sites\": {\"https://a.example\": {\"notifications\": \"allow\", \"notifications\": \"allow\"}}}",
        "\xff\xfe{}",
    };
    for (const char* text : unreadable)
        EXPECT_TRUE(SitePermissions::parse(text).empty()) << text;

    // Entries it does not know are skipped, the rest kept.
    auto read = SitePermissions::parse(R"({"sites": {
        "https://a.example": {"notifications": "allow", "telepathy": "allow", "camera": true, "microphone": "yes"},
        "https://A.example:443/path": {"notifications": "allow"},
        "file:///home": {"notifications": "allow"},
        "null": {"notifications": "allow"},
        "https://b.example": "allow",
        "https://c.example": {"geolocation": "block"}
    }})");
    EXPECT_EQ(read.serialize(), SitePermissions::parse(R"({"sites": {
        "https://a.example": {"notifications": "allow"}, "https://c.example": {"geolocation": "block"}}})")
                                    .serialize());
}

TEST(SitePermissions, ARequestForSeveralKindsIsAllowedOnlyWhenEachIs)
{
    SitePermissions kept;
    const std::string site = "https://a.example";
    kept.remember(site, SitePermission::camera, PermissionAnswer::allow);
    using Kinds = std::vector<SitePermission>;
    EXPECT_EQ(kept.decide(site, Kinds{SitePermission::camera}), PermissionDecision::allow);
    // The camera is allowed but the microphone has no answer yet, so the pair as a whole must be
    // asked about.
    EXPECT_EQ(kept.decide(site, Kinds{SitePermission::camera, SitePermission::microphone}), PermissionDecision::ask);
    kept.remember(site, SitePermission::microphone, PermissionAnswer::block);
    // One blocked kind outweighs the allowed camera, and the user is not asked again.
    EXPECT_EQ(kept.decide(site, Kinds{SitePermission::camera, SitePermission::microphone}), PermissionDecision::block);
    EXPECT_EQ(kept.decide("https://b.example", Kinds{SitePermission::camera}), PermissionDecision::ask);
    // With no kinds, "each is allowed" would hold trivially, so the empty request has to be
    // blocked explicitly.
    EXPECT_EQ(kept.decide(site, Kinds{}), PermissionDecision::block);
}

TEST(SitePermissions, OnlyWebOriginsAreAskedAbout)
{
    // Host case, path, query and fragment do not tell sites apart, and neither does the scheme's
    // default port below. Without this reduction, one site would end up under several keys and its
    // remembered answer would be missed.
    EXPECT_EQ(shell::permission_origin("https://App.Korvelle.com/board?x=1#y"), "https://app.korvelle.com");
    EXPECT_EQ(shell::permission_origin("https://127.0.0.1:47361/"), "https://127.0.0.1:47361");
    EXPECT_EQ(shell::permission_origin("https://a.example:443/"), "https://a.example");
    EXPECT_EQ(shell::permission_origin("http://a.example/"), "http://a.example");
    // The blob address has an https origin inside it, yet it gets none here: the inner address is
    // not unwrapped.
    for (const char* address : {"", "about:blank", "data:text/html,x", "file:///tmp/x.html", "ipc://localhost/",
                                "blob:https://a.example/1", "not an address"})
        EXPECT_EQ(shell::permission_origin(address), std::nullopt) << address;
}

TEST(SitePermissions, TheQuestionNamesTheSiteAndEveryWish)
{
    using Kinds = std::vector<SitePermission>;
    EXPECT_EQ(shell::permission_question("https://a.example", Kinds{SitePermission::notifications}),
              "https://a.example wants to show notifications.");
    // The kinds come in as microphone, then camera, but the sentence names the camera first. The
    // wording follows a fixed order, not the request's, and joins these two into one wish.
    EXPECT_EQ(
        shell::permission_question("https://a.example", Kinds{SitePermission::microphone, SitePermission::camera}),
        "https://a.example wants to use your camera and microphone.");
    // Kinds that do not join get a sentence each, with the origin repeated. Notifications lead
    // here although geolocation was requested first.
    EXPECT_EQ(shell::permission_question(
                  "https://a.example",
                  Kinds{SitePermission::geolocation, SitePermission::notifications, SitePermission::clipboard}),
              "https://a.example wants to show notifications. https://a.example wants to know your location. "
              "https://a.example wants to see what you copied.");
    EXPECT_EQ(shell::permission_question("https://a.example", Kinds{SitePermission::multiple_downloads}),
              "https://a.example wants to download multiple files.");
}

} // namespace
