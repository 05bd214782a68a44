/*
 * Keeps answers in a map from origin to entries, reads and writes that map as JSON, and settles
 * requests from it. parse() fills it through remember(), and decide() combines one answer() lookup
 * for each kind requested. The names in kinds_text serve both directions, so parse() recognises
 * what serialize() writes. A program is kept for external_programs alone: storing and looking up
 * both empty it for other kinds, so their keys agree.
 */
#include "shell/gtk/portable/permissions/site_permissions.hpp"

#include "base/json/json.hpp"
#include "base/url/url.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace shell {

namespace {

struct KindText {
    SitePermission kind;
    std::string_view name;
};

// One row for each SitePermission. The names are keys in the saved file: after renaming one,
// parse() would skip the answers kept under the old name.
constexpr std::array<KindText, 7> kinds_text{{
    {SitePermission::notifications, "notifications"},
    {SitePermission::geolocation, "geolocation"},
    {SitePermission::camera, "camera"},
    {SitePermission::microphone, "microphone"},
    {SitePermission::clipboard, "clipboard"},
    {SitePermission::multiple_downloads, "multiple-downloads"},
    {SitePermission::external_programs, "external-programs"},
}};

const KindText& text_of(SitePermission kind)
{
    // Dereferenced without a check for end(), so a new SitePermission needs its row in kinds_text
    // before it gets here.
    return *std::find_if(kinds_text.begin(), kinds_text.end(), [kind](const KindText& k) { return k.kind == kind; });
}

std::string_view answer_name(PermissionAnswer answer) { return answer == PermissionAnswer::allow ? "allow" : "block"; }

// A link's scheme as the address parser gives it: a lower-case letter, then letters, digits, "+", "-", ".".
bool is_scheme(std::string_view text)
{
    // Emptiness is tested first because front() needs a character. "external-programs:" with
    // nothing after the colon therefore names no program, and parse() skips it.
    if (text.empty() || text.front() < 'a' || text.front() > 'z')
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    });
}

// "external-programs:<scheme>": the answer for one program.
constexpr std::string_view program_prefix = "external-programs:";

} // namespace

std::string_view site_permission_name(SitePermission kind) { return text_of(kind).name; }

std::optional<SitePermission> site_permission_from_name(std::string_view name)
{
    for (const auto& k : kinds_text)
        if (k.name == name)
            return k.kind;
    return std::nullopt;
}

// parse() also uses this as its test for kept origins, which must come out unchanged. If the
// serialized form changed, answers kept under the old form would be dropped.
std::optional<std::string> permission_origin(std::string_view address)
{
    auto url = base::parse_url(address);
    if (!url || (url->scheme() != "https" && url->scheme() != "http"))
        return std::nullopt;
    auto origin = url->origin_tuple();
    if (origin.opaque)
        return std::nullopt;
    return origin.serialize();
}

SitePermissions SitePermissions::parse(std::string_view text)
{
    SitePermissions permissions;
    auto value = base::parse_json(text);
    if (!value)
        return permissions;
    const base::JsonValue* sites = value->find("sites");
    const base::JsonObject* by_origin = sites ? sites->as_object() : nullptr;
    if (!by_origin)
        return permissions;
    for (const auto& [origin, answers] : *by_origin) {
        // Only an origin written as the shell writes it: anything else could never match a request.
        if (permission_origin(origin) != origin || !answers.as_object())
            continue;
        for (const auto& [name, answer] : *answers.as_object()) {
            // "external-programs:zoommtg" is not in the table, so the prefix is cut off and
            // "zoommtg" becomes the program. Plain "external-programs" is in the table and keeps
            // an empty program, which marks the site-wide answer.
            auto kind = site_permission_from_name(name);
            std::string_view program;
            if (!kind && std::string_view(name).starts_with(program_prefix)) {
                program = std::string_view(name).substr(program_prefix.size());
                if (is_scheme(program))
                    kind = SitePermission::external_programs;
            }
            const std::string* word = answer.as_string();
            if (!kind || !word || (*word != "allow" && *word != "block"))
                continue;
            // An origin enters the map only here, so one whose entries were all skipped leaves no
            // empty object behind for serialize() to write.
            permissions.remember(origin, *kind, *word == "allow" ? PermissionAnswer::allow : PermissionAnswer::block,
                                 program);
        }
    }
    return permissions;
}

std::string SitePermissions::serialize() const
{
    std::string text = "{\"sites\": {";
    bool first_origin = true;
    for (const auto& [origin, answers] : answers_) {
        text += first_origin ? "\n  " : ",\n  ";
        first_origin = false;
        text += base::json_quote(origin) + ": {";
        bool first_kind = true;
        for (const auto& [entry, answer] : answers) {
            text += first_kind ? "" : ", ";
            first_kind = false;
            // The reverse of the name handling in parse(): an empty program gives the bare kind
            // name, any other the prefix and the scheme.
            std::string name = entry.program.empty() ? std::string(site_permission_name(entry.kind))
                                                     : std::string(program_prefix) + entry.program;
            text += base::json_quote(name) + ": " + base::json_quote(answer_name(answer));
        }
        text += "}";
    }
    text += first_origin ? "}}\n" : "\n}}\n";
    return text;
}

std::optional<PermissionAnswer> SitePermissions::answer(std::string_view origin, SitePermission kind,
                                                        std::string_view program) const
{
    bool for_program = kind == SitePermission::external_programs;
    // Without this return, an empty program would match the site-wide entry, which must decide
    // nothing.
    if (for_program && program.empty())
        return std::nullopt;
    auto site = answers_.find(origin);
    if (site == answers_.end())
        return std::nullopt;
    auto found = site->second.find(Entry{kind, for_program ? std::string(program) : std::string()});
    if (found == site->second.end())
        return std::nullopt;
    return found->second;
}

PermissionDecision SitePermissions::decide(std::string_view origin, const std::vector<SitePermission>& kinds,
                                           std::string_view program) const
{
    // With no kinds the loop would not run and all_allowed would stay true, granting a request
    // that names nothing.
    if (kinds.empty())
        return PermissionDecision::block;
    bool all_allowed = true;
    for (SitePermission kind : kinds) {
        auto found = answer(origin, kind, program);
        // An empty optional equals neither answer, so a kind without an answer does not block but
        // clears all_allowed. Camera allowed and microphone unanswered gives ask; camera
        // unanswered and microphone blocked gives block, as the loop goes on past the first gap.
        if (found == PermissionAnswer::block)
            return PermissionDecision::block;
        all_allowed = all_allowed && found == PermissionAnswer::allow;
    }
    return all_allowed ? PermissionDecision::allow : PermissionDecision::ask;
}

void SitePermissions::remember(const std::string& origin, SitePermission kind, PermissionAnswer answer,
                               std::string_view program)
{
    bool for_program = kind == SitePermission::external_programs;
    // Creates the origin's map on its first answer and replaces an earlier answer for the same
    // entry.
    answers_[origin][Entry{kind, for_program ? std::string(program) : std::string()}] = answer;
}

std::vector<std::string> SitePermissions::origins(SitePermission kind, PermissionAnswer answer) const
{
    std::vector<std::string> found;
    for (const auto& [origin, answers] : answers_)
        if (auto it = answers.find(Entry{kind, {}}); it != answers.end() && it->second == answer)
            found.push_back(origin);
    return found;
}

} // namespace shell
