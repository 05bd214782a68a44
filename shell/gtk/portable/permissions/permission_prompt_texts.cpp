#include "shell/gtk/portable/permissions/permission_prompt_texts.hpp"

#include "shell/desktop/ui_text.hpp"
#include "shell/gtk/portable/widgets/control_texts.hpp"

#include <algorithm>

namespace shell {

namespace {

// What a request asks for, as the prompt words it: one kind, or the camera and the microphone at once.
enum class Wish {
    notifications,
    geolocation,
    camera,
    microphone,
    camera_and_microphone,
    clipboard,
    multiple_downloads,
    external_programs
};

std::vector<Wish> wishes_of(std::vector<SitePermission> kinds)
{
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    auto has = [&kinds](SitePermission kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); };
    bool both_devices = has(SitePermission::camera) && has(SitePermission::microphone);
    std::vector<Wish> wishes;
    for (SitePermission kind : kinds) {
        switch (kind) {
        case SitePermission::notifications: wishes.push_back(Wish::notifications); break;
        case SitePermission::geolocation: wishes.push_back(Wish::geolocation); break;
        case SitePermission::camera: wishes.push_back(both_devices ? Wish::camera_and_microphone : Wish::camera); break;
        case SitePermission::microphone:
            if (!both_devices)
                wishes.push_back(Wish::microphone);
            break;
        case SitePermission::clipboard: wishes.push_back(Wish::clipboard); break;
        case SitePermission::multiple_downloads: wishes.push_back(Wish::multiple_downloads); break;
        case SitePermission::external_programs: wishes.push_back(Wish::external_programs); break;
        }
    }
    return wishes;
}

// Whole sentences, each with the site's origin in it, so that a translation orders its words freely.
const char* question_of(Wish wish)
{
    switch (wish) {
    case Wish::notifications:
        // TRANSLATORS: The question of the prompt shown over a page; %s is the site, such as
        // https://app.korvelle.com. It is answered with "Block" or "Allow".
        return ui_text("%s wants to show notifications.");
    case Wish::geolocation:
        // TRANSLATORS: The prompt's question; %s is the site.
        return ui_text("%s wants to know your location.");
    case Wish::camera:
        // TRANSLATORS: The prompt's question; %s is the site.
        return ui_text("%s wants to use your camera.");
    case Wish::microphone:
        // TRANSLATORS: The prompt's question; %s is the site.
        return ui_text("%s wants to use your microphone.");
    case Wish::camera_and_microphone:
        // TRANSLATORS: The prompt's question; %s is the site.
        return ui_text("%s wants to use your camera and microphone.");
    case Wish::clipboard:
        // TRANSLATORS: The prompt's question; %s is the site, which wants to read the clipboard.
        return ui_text("%s wants to see what you copied.");
    case Wish::multiple_downloads:
        // TRANSLATORS: The prompt's question; %s is the site, which started one download after another
        // by itself.
        return ui_text("%s wants to download multiple files.");
    case Wish::external_programs:
        // TRANSLATORS: The prompt's question; %s is the site, which wants to open links in programs of
        // the computer (a meeting or chat program, say).
        return ui_text("%s wants to open links in other programs.");
    }
    return "";
}

PermissionButtonNames button_names_of(Wish wish)
{
    switch (wish) {
    case Wish::notifications:
        // TRANSLATORS: What a screen reader says for the prompt's buttons: the answer ("Allow" or "Block")
        // and what the site asked for.
        return {ui_text("Allow notifications"), ui_text("Block notifications")};
    case Wish::geolocation:
        // TRANSLATORS: The prompt's buttons, for a screen reader.
        return {ui_text("Allow access to your location"), ui_text("Block access to your location")};
    case Wish::camera:
        // TRANSLATORS: The prompt's buttons, for a screen reader.
        return {ui_text("Allow the camera"), ui_text("Block the camera")};
    case Wish::microphone:
        // TRANSLATORS: The prompt's buttons, for a screen reader.
        return {ui_text("Allow the microphone"), ui_text("Block the microphone")};
    case Wish::camera_and_microphone:
        // TRANSLATORS: The prompt's buttons, for a screen reader.
        return {ui_text("Allow the camera and microphone"), ui_text("Block the camera and microphone")};
    case Wish::clipboard:
        // TRANSLATORS: The prompt's buttons, for a screen reader.
        return {ui_text("Allow reading what you copied"), ui_text("Block reading what you copied")};
    case Wish::multiple_downloads:
        // TRANSLATORS: The prompt's buttons, for a screen reader.
        return {ui_text("Allow downloading multiple files"), ui_text("Block downloading multiple files")};
    case Wish::external_programs:
        // TRANSLATORS: The prompt's buttons, for a screen reader.
        return {ui_text("Allow opening other programs"), ui_text("Block opening other programs")};
    }
    return {};
}

} // namespace

std::string permission_question(std::string_view origin, const std::vector<SitePermission>& kinds)
{
    std::string question;
    for (Wish wish : wishes_of(kinds)) {
        if (!question.empty())
            question += ' ';
        question += fill_in(question_of(wish), origin);
    }
    return question;
}

PermissionButtonNames permission_button_names(const std::vector<SitePermission>& kinds)
{
    auto wishes = wishes_of(kinds);
    if (wishes.size() == 1)
        return button_names_of(wishes.front());
    auto shown = prompt_texts();
    return {shown.allow, shown.block};
}

} // namespace shell
