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
// other programs of the desktop for a link the user follows (external_links.hpp), which is kept for the
// site and the link's scheme (the program's): "external-programs:zoommtg" in the file. The site-wide
// "external-programs" that earlier versions kept is read and written back as it was, and decides nothing:
// the site is asked again for each program.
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

    // `program`: for external_programs, the scheme of the links (lower case), which the answer is kept
    // for; without one, external_programs has no answer. Other kinds ignore it.
    std::optional<PermissionAnswer> answer(std::string_view origin, SitePermission kind,
                                           std::string_view program = {}) const;
    // Allow when every kind is allowed, block when any is blocked, else ask.
    PermissionDecision decide(std::string_view origin, const std::vector<SitePermission>& kinds,
                              std::string_view program = {}) const;
    // external_programs without a program is the site-wide answer of earlier versions, which answer()
    // never gives.
    void remember(const std::string& origin, SitePermission kind, PermissionAnswer answer,
                  std::string_view program = {});
    // The origins with that answer for that kind (for external_programs, the site-wide answer), in order.
    std::vector<std::string> origins(SitePermission kind, PermissionAnswer answer) const;

    bool empty() const { return answers_.empty(); }

private:
    // A kind, and for external_programs the program's scheme (empty: the site-wide answer of earlier
    // versions). In the file in this order: the kinds' order, then the schemes'.
    struct Entry {
        SitePermission kind;
        std::string program;
        auto operator<=>(const Entry&) const = default;
    };
    std::map<std::string, std::map<Entry, PermissionAnswer>, std::less<>> answers_;
};

} // namespace shell
