#include "shell/gtk/portable/handoff/external_links.hpp"

#include "base/url/url.hpp"
#include "shell/desktop/ui_text.hpp"
#include "shell/records/own_schemes.hpp"

#include <array>
#include <string_view>

namespace shell {

namespace {

// Schemes the engine loads in the view, as it always did.
constexpr std::array<std::string_view, 6> loaded_schemes{"http", "https", "about", "data", "blob", "javascript"};
// Schemes no program is asked about: the user's files, and addresses of the engine's own.
constexpr std::array<std::string_view, 8> closed_schemes{
    "file", "resource", "webkit-pdfjs-viewer", "webkit", "view-source", "filesystem", "ws", "wss"};
constexpr std::array<std::string_view, 2> desktop_schemes{"mailto", "tel"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& schemes, std::string_view scheme)
{
    for (std::string_view one : schemes)
        if (one == scheme)
            return true;
    return false;
}

} // namespace

LinkTarget link_target(std::string_view address)
{
    auto url = base::parse_url(address);
    if (!url)
        return {};
    const std::string& scheme = url->scheme();
    LinkRoute route = LinkRoute::desktop_after_question;
    if (among(loaded_schemes, scheme) || scheme == bridge_scheme || scheme == asset_scheme)
        route = LinkRoute::web_view;
    else if (among(closed_schemes, scheme))
        route = LinkRoute::nowhere;
    else if (among(desktop_schemes, scheme))
        route = LinkRoute::desktop;
    return {route, scheme};
}

LinkOutcome link_outcome(LinkRoute route, bool user_action, bool has_program, std::optional<PermissionAnswer> kept)
{
    switch (route) {
    case LinkRoute::web_view: return LinkOutcome::load;
    case LinkRoute::nowhere: return LinkOutcome::stay;
    case LinkRoute::desktop: return user_action && has_program ? LinkOutcome::open_program : LinkOutcome::stay;
    case LinkRoute::desktop_after_question:
        if (!user_action || !has_program || kept == PermissionAnswer::block)
            return LinkOutcome::stay;
        return kept == PermissionAnswer::allow ? LinkOutcome::open_program : LinkOutcome::ask;
    }
    return LinkOutcome::stay;
}

std::string open_program_question(std::string_view origin, std::string_view program, std::string_view scheme)
{
    // TRANSLATORS: The prompt's question before a link opens a program of the computer (a meeting or
    // chat program, say); %s is the site, such as https://app.korvelle.com. Answered with "Block" or
    // "Allow"; the next sentences say what the answer is kept for and name the program.
    std::string question = fill_in(ui_text("%s wants to open a link in another program."), origin);
    // TRANSLATORS: After the question above; %s is the kind of link, such as "zoommtg:" (a scheme, left
    // as it is). Another kind of link, even from the same site, is asked about again.
    question +=
        " " + fill_in(ui_text("The answer is kept for this site and %s links only."), std::string(scheme) + ":");
    // TRANSLATORS: After the two sentences above; %s is the program's name as the desktop gives it.
    return question + " " + fill_in(ui_text("Program: %s"), program);
}

} // namespace shell
