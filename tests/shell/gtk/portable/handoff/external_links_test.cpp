/*
 * Follows a link from its address to what becomes of it. link_target reads a route and a scheme
 * from the address, link_outcome weighs that route against the user's action, an available program
 * and the kept answer, and SitePermissions holds such answers under site and scheme together. The
 * stored text is compared character by character, because entries already in a file have to come
 * through parse and serialize unchanged, even those that no longer decide anything.
 */
#include "shell/gtk/portable/handoff/external_links.hpp"

#include "shell/gtk/portable/permissions/permission_prompt_texts.hpp"
#include "shell/gtk/portable/permissions/site_permissions.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using shell::LinkOutcome;
using shell::LinkRoute;
using shell::PermissionAnswer;

// The scheme alone picks the route, and upper case makes no difference: "MAILTO:" and "mailto:"
// both go to the desktop. A well-formed scheme that is neither the web view's, nor mail or phone,
// nor refused goes through the question, as "x-chat" does. A refused address still reports its
// scheme, so nowhere does not imply an empty one.
TEST(ExternalLinks, EachSchemeHasItsRoute)
{
    struct Case {
        const char* address;
        LinkRoute route;
        // In lower case, whatever the address used. Empty when the address has no valid scheme:
        // "no scheme at all" lacks the colon, and "1tel:+4930" starts with a digit.
        const char* scheme;
    };
    const Case cases[] = {
        {"https://app.korvelle.com/x", LinkRoute::web_view, "https"},
        {"http://127.0.0.1:8080/", LinkRoute::web_view, "http"},
        {"about:blank", LinkRoute::web_view, "about"},
        {"data:text/html,hi", LinkRoute::web_view, "data"},
        {"blob:https://a.example/0f1e", LinkRoute::web_view, "blob"},
        {"ipc://localhost/x", LinkRoute::web_view, "ipc"},
        {"asset://localhost/x", LinkRoute::web_view, "asset"},
        {"mailto:someone@example.com?subject=Hello", LinkRoute::desktop, "mailto"},
        {"MAILTO:someone@example.com", LinkRoute::desktop, "mailto"},
        {"tel:+49 30 1234567", LinkRoute::desktop, "tel"},
        {"zoommtg://zoom.us/join?confno=1", LinkRoute::desktop_after_question, "zoommtg"},
        {"x-chat:room", LinkRoute::desktop_after_question, "x-chat"},
        {"sms:+4930", LinkRoute::desktop_after_question, "sms"},
        {"file:///etc/passwd", LinkRoute::nowhere, "file"},
        {"FILE:///home/user/report.pdf", LinkRoute::nowhere, "file"},
        {"webkit-pdfjs-viewer://pdfjs/web/viewer.html", LinkRoute::nowhere, "webkit-pdfjs-viewer"},
        {"resource:///org/webkit/x", LinkRoute::nowhere, "resource"},
        {"view-source:https://a.example/", LinkRoute::nowhere, "view-source"},
        {"wss://a.example/socket", LinkRoute::nowhere, "wss"},
        {"", LinkRoute::nowhere, ""},
        {"no scheme at all", LinkRoute::nowhere, ""},
        {"1tel:+4930", LinkRoute::nowhere, ""},
    };
    for (const Case& c : cases) {
        auto target = shell::link_target(c.address);
        EXPECT_EQ(target.route, c.route) << c.address;
        EXPECT_EQ(target.scheme, c.scheme) << c.address;
    }
}

// Both desktop routes need the user's action and a program; missing either one gives stay, even
// with a kept allow. The kept answer matters for desktop_after_question alone: desktop opens
// despite a block, and nowhere stays despite an allow. The web_view row has both flags false and
// still loads, so neither condition may be tested before the route.
TEST(ExternalLinks, ProgramsOpenOnlyForTheUserWithAProgramAndNoBlock)
{
    constexpr auto allow = PermissionAnswer::allow;
    constexpr auto block = PermissionAnswer::block;
    struct Case {
        LinkRoute route;
        bool user_action;
        bool has_program;
        // No value means this site has not been answered for this program, which leads to the
        // question and not to a block.
        std::optional<PermissionAnswer> kept;
        LinkOutcome outcome;
    };
    const Case cases[] = {
        // Mail and phone: straight to the program, the user's click given.
        {LinkRoute::desktop, true, true, std::nullopt, LinkOutcome::open_program},
        {LinkRoute::desktop, true, true, block, LinkOutcome::open_program}, // not a question: no answer counts
        {LinkRoute::desktop, false, true, std::nullopt, LinkOutcome::stay}, // a script or a redirect alone
        {LinkRoute::desktop, true, false, std::nullopt, LinkOutcome::stay}, // no program for it
        // Other schemes: asked first, then as the site's answer says.
        {LinkRoute::desktop_after_question, true, true, std::nullopt, LinkOutcome::ask},
        {LinkRoute::desktop_after_question, true, true, allow, LinkOutcome::open_program},
        {LinkRoute::desktop_after_question, true, true, block, LinkOutcome::stay},
        {LinkRoute::desktop_after_question, false, true, std::nullopt, LinkOutcome::stay},
        {LinkRoute::desktop_after_question, false, true, allow, LinkOutcome::stay},
        {LinkRoute::desktop_after_question, true, false, std::nullopt, LinkOutcome::stay},
        {LinkRoute::desktop_after_question, true, false, allow, LinkOutcome::stay},
        // Files and the engine's own addresses: never, whatever was said.
        {LinkRoute::nowhere, true, true, allow, LinkOutcome::stay},
        {LinkRoute::web_view, false, false, std::nullopt, LinkOutcome::load},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::link_outcome(c.route, c.user_action, c.has_program, c.kept), c.outcome)
            << static_cast<int>(c.route) << " " << c.user_action << c.has_program;
}

// The first text shows the scheme as well as the program's name, because the answer is kept under
// the scheme: a user who allows "Zoom" is really allowing zoommtg: links. permission_question gets
// only the kind, so its wording stays general.
TEST(ExternalLinks, TheQuestionNamesSiteAndProgramAndSaysWhatIsKept)
{
    EXPECT_EQ(shell::open_program_question("https://app.korvelle.com", "Zoom", "zoommtg"),
              "https://app.korvelle.com wants to open a link in another program. The answer is kept for this site "
              "and zoommtg: links only. Program: Zoom");
    EXPECT_EQ(shell::permission_question("https://a.example", {shell::SitePermission::external_programs}),
              "https://a.example wants to open links in other programs.");
}

TEST(ExternalLinks, AnAnswerHoldsForItsSiteAndItsProgramAlone)
{
    using shell::SitePermission;
    shell::SitePermissions kept;
    const std::string app = "https://app.korvelle.com";
    kept.remember(app, SitePermission::external_programs, PermissionAnswer::allow, "zoommtg");
    kept.remember(app, SitePermission::external_programs, PermissionAnswer::block, "msteams");
    kept.remember("https://other.example", SitePermission::external_programs, PermissionAnswer::allow, "msteams");
    // The lookups below use this copy, so they also prove that site, scheme and answer survive
    // being written and read back.
    auto read = shell::SitePermissions::parse(kept.serialize());
    EXPECT_EQ(read.serialize(), kept.serialize());
    // msteams comes before zoommtg although it was remembered second, so the order of the text
    // does not depend on the order of the calls.
    EXPECT_EQ(kept.serialize(), "{\"sites\": {\n"
                                "  \"https://app.korvelle.com\": {\"external-programs:msteams\": \"block\", "
                                "\"external-programs:zoommtg\": \"allow\"},\n"
                                "  \"https://other.example\": {\"external-programs:msteams\": \"allow\"}\n}}\n");
    struct Case {
        std::string origin;
        std::string program;
        std::optional<PermissionAnswer> answer;
    };
    const Case cases[] = {
        {app, "zoommtg", PermissionAnswer::allow},
        {app, "msteams", PermissionAnswer::block},
        {app, "slack", std::nullopt},                       // another program: asked again
        {app, "", std::nullopt},                            // no program: no answer
        {"https://other.example", "zoommtg", std::nullopt}, // another site
        {"https://other.example", "msteams", PermissionAnswer::allow},
        {"http://app.korvelle.com", "zoommtg", std::nullopt}, // another scheme of the site
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read.answer(c.origin, SitePermission::external_programs, c.program), c.answer)
            << c.origin << " " << c.program;
        // With a single kind, decide has to agree with answer: no value asks, and allow and block
        // carry over. The expected decision is therefore derived from the row instead of being
        // listed again.
        auto decided = !c.answer                              ? shell::PermissionDecision::ask
                       : *c.answer == PermissionAnswer::allow ? shell::PermissionDecision::allow
                                                              : shell::PermissionDecision::block;
        EXPECT_EQ(read.decide(c.origin, {SitePermission::external_programs}, c.program), decided)
            << c.origin << " " << c.program;
    }
    // Other kinds take no program.
    kept.remember(app, SitePermission::notifications, PermissionAnswer::allow, "zoommtg");
    // Found without naming a program although one was passed to remember, so for this kind the
    // program is no part of the key.
    EXPECT_EQ(kept.answer(app, SitePermission::notifications), PermissionAnswer::allow);
}

// A bare "external-programs" entry covers a whole site without naming a scheme. It is carried
// along in the file but never used as an answer, so the user is asked anew for each program.
TEST(ExternalLinks, TheSiteWideAnswerOfEarlierVersionsDecidesNothingAndStaysAsItWas)
{
    using shell::SitePermission;
    // A file as earlier versions wrote it.
    const std::string earlier =
        "{\"sites\": {\n"
        "  \"https://a.example\": {\"notifications\": \"block\", \"external-programs\": \"allow\"},\n"
        "  \"https://b.example\": {\"geolocation\": \"allow\", \"external-programs\": \"block\"}\n}}\n";
    auto kept = shell::SitePermissions::parse(earlier);
    EXPECT_EQ(kept.serialize(), earlier);
    // The empty name is included because it is the one most easily confused with the bare entry,
    // which must not match it either.
    for (const char* program : {"zoommtg", "msteams", ""}) {
        EXPECT_EQ(kept.answer("https://a.example", SitePermission::external_programs, program), std::nullopt);
        EXPECT_EQ(kept.decide("https://a.example", {SitePermission::external_programs}, program),
                  shell::PermissionDecision::ask);
        // This site's bare entry says block, and it is still asked: the old entry neither allows
        // nor refuses.
        EXPECT_EQ(kept.decide("https://b.example", {SitePermission::external_programs}, program),
                  shell::PermissionDecision::ask);
    }
    // Only the bare program entry is passed over; other kinds stored for the same site still
    // count.
    EXPECT_EQ(kept.answer("https://a.example", SitePermission::notifications), PermissionAnswer::block);
    // The first answer for a program goes in beside it; nothing else changes.
    kept.remember("https://a.example", SitePermission::external_programs, PermissionAnswer::allow, "zoommtg");
    EXPECT_EQ(kept.serialize(),
              "{\"sites\": {\n"
              "  \"https://a.example\": {\"notifications\": \"block\", \"external-programs\": \"allow\", "
              "\"external-programs:zoommtg\": \"allow\"},\n"
              "  \"https://b.example\": {\"geolocation\": \"allow\", \"external-programs\": \"block\"}\n}}\n");

    // A program's entry whose scheme no link can have is skipped.
    auto odd = shell::SitePermissions::parse(R"({"sites": {"https://a.example": {
        "external-programs:": "allow", "external-programs:Zoom": "allow", "external-programs:1x": "allow",
        "external-programs:a b": "allow", "external-programs:x-y+z.1": "allow"}}})");
    // One of five entries remains. The others have an empty scheme, a capital letter, a leading
    // digit and a space. "Zoom" could not match anyway, since link_target gives schemes in lower
    // case. A bad entry is dropped by itself and does not spoil the rest of its site.
    EXPECT_EQ(odd.serialize(),
              "{\"sites\": {\n  \"https://a.example\": {\"external-programs:x-y+z.1\": \"allow\"}\n}}\n");
}

} // namespace
