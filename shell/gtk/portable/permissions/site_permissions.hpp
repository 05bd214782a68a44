// What a user answered when a site asked for a permission: kept per origin and kind, read from and
// written to a small JSON file in the profile folder. Reading is forgiving in one direction only: what
// cannot be read is forgotten, so a damaged file asks again and never grants.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The kinds of permission the user is asked about. Everything else a site asks for is refused without
// a question. Downloading multiple files is asked about by the shell itself, for a site that starts
// download after download on its own (shell/gtk/portable/downloads/automatic_downloads.hpp), and opening links in
// other programs of the desktop for a link the user follows (external_links.hpp).
enum class SitePermission {
    notifications,
    geolocation,
    camera,
    microphone,
    clipboard,
    multiple_downloads,
    external_programs
};

enum class PermissionAnswer { allow, block };

// The decision for a request that needs one or more kinds at once (camera and microphone, say).
enum class PermissionDecision { allow, block, ask };

// Its name in the file and in the page's permission queries ("notifications", "geolocation",
// "camera", "microphone", "clipboard"; "multiple-downloads" and "external-programs" in the file only).
std::string_view site_permission_name(SitePermission kind);
std::optional<SitePermission> site_permission_from_name(std::string_view name);

// The origin a request from a document at `address` is judged by: the serialized origin of an http or
// https address ("https://app.korvelle.com", "https://127.0.0.1:8443"). Nothing for other addresses
// (opaque origins, the shell's own schemes): such documents are never asked about and never granted.
std::optional<std::string> permission_origin(std::string_view address);

class SitePermissions {
public:
    // Reads the file's text. Text that is not the expected JSON yields no answers at all; an entry
    // with an origin, a kind or an answer it does not know is skipped.
    static SitePermissions parse(std::string_view text);
    // The file's text: one object, origins mapped to their kinds' answers, in a stable order.
    std::string serialize() const;

    std::optional<PermissionAnswer> answer(std::string_view origin, SitePermission kind) const;
    // Allow when every kind is allowed, block when any is blocked, else ask.
    PermissionDecision decide(std::string_view origin, const std::vector<SitePermission>& kinds) const;
    void remember(const std::string& origin, SitePermission kind, PermissionAnswer answer);
    // The origins with that answer for that kind, in order.
    std::vector<std::string> origins(SitePermission kind, PermissionAnswer answer) const;

    bool empty() const { return answers_.empty(); }

private:
    std::map<std::string, std::map<SitePermission, PermissionAnswer>, std::less<>> answers_;
};

} // namespace shell
