// What the permission prompt says: its question, and its buttons' names for a screen reader, in the
// user's language (ui_text).
#pragma once

#include "shell/gtk/portable/permissions/site_permissions.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The question the prompt asks, as one sentence naming the site and what it wants:
//   "https://app.korvelle.com wants to use your camera and microphone."
// A request for kinds that no one sentence covers gets one sentence for each.
std::string permission_question(std::string_view origin, const std::vector<SitePermission>& kinds);

// What a screen reader says for the prompt's two buttons: the answer and what the site asked for
// ("Allow the camera and microphone").
struct PermissionButtonNames {
    std::string allow;
    std::string block;
};
PermissionButtonNames permission_button_names(const std::vector<SitePermission>& kinds);

} // namespace shell
