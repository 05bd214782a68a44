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

TEST(ExternalLinks, EachSchemeHasItsRoute)
{
    struct Case {
        const char* address;
        LinkRoute route;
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

TEST(ExternalLinks, ProgramsOpenOnlyForTheUserWithAProgramAndNoBlock)
{
    constexpr auto allow = PermissionAnswer::allow;
    constexpr auto block = PermissionAnswer::block;
    struct Case {
        LinkRoute route;
        bool user_action;
        bool has_program;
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

TEST(ExternalLinks, TheQuestionNamesSiteAndProgramAndTheAnswerIsKeptPerSite)
{
    EXPECT_EQ(shell::open_program_question("https://app.korvelle.com", "Zoom"),
              "https://app.korvelle.com wants to open a link in another program. Program: Zoom");

    shell::SitePermissions kept;
    kept.remember("https://app.korvelle.com", shell::SitePermission::external_programs, PermissionAnswer::allow);
    auto read = shell::SitePermissions::parse(kept.serialize());
    EXPECT_NE(kept.serialize().find("\"external-programs\": \"allow\""), std::string::npos) << kept.serialize();
    EXPECT_EQ(read.answer("https://app.korvelle.com", shell::SitePermission::external_programs),
              PermissionAnswer::allow);
    EXPECT_EQ(read.answer("https://other.example", shell::SitePermission::external_programs), std::nullopt);
    EXPECT_EQ(shell::permission_question("https://a.example", {shell::SitePermission::external_programs}),
              "https://a.example wants to open links in other programs.");
}

} // namespace
