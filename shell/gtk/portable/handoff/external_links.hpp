// Links the web view does not load itself: addresses of a scheme that a program of the desktop handles
// (mail, phone, a meeting or chat program). Mail and phone links go straight to the desktop's program
// for them; a link of another scheme first asks whether the site may open that program, and the
// answer is kept for the site and that scheme alone, beside the site's other answers. Nothing opens without the user's
// own action, and a link to the user's files or the engine's own addresses opens nothing.
#pragma once

#include "shell/gtk/portable/permissions/site_permissions.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// Where an address goes, by its scheme alone.
enum class LinkRoute {
    web_view,               // the engine loads it: http, https, about, data, blob, the shell's own schemes
    desktop,                // mailto and tel: to the desktop's program for them
    desktop_after_question, // any other scheme: to the desktop's program once the user lets the site
    nowhere,                // file, the engine's internal schemes, and what does not parse as an address
};

struct LinkTarget {
    LinkRoute route = LinkRoute::nowhere;
    std::string scheme; // lower case; empty where the address does not parse
};

LinkTarget link_target(std::string_view address);

// What becomes of a navigation to a link of `route`.
enum class LinkOutcome {
    load,         // the web view goes on with it
    open_program, // the desktop's program gets the address; the page stays
    ask,          // the user is asked first; the page stays
    stay,         // nothing opens and the page stays
};

// `user_action`: the navigation comes from the user's click or key, not from a script or a redirect
// alone; `has_program`: the desktop has a program for the scheme; `kept`: the site's kept answer about
// opening the program of that scheme, where it has one.
LinkOutcome link_outcome(LinkRoute route, bool user_action, bool has_program, std::optional<PermissionAnswer> kept);

// The question asked before a site opens a program, naming the site's origin, the program and what the
// answer is kept for, the site and the link's scheme:
//   "https://app.korvelle.com wants to open a link in another program. The answer is kept for this site
//    and zoommtg: links only. Program: Zoom"
std::string open_program_question(std::string_view origin, std::string_view program, std::string_view scheme);

} // namespace shell
