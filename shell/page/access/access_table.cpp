/*
 * Decides whether a command may run and under which grants. Denied grants are read first and can
 * end the look-up; after that the allowed ones are filtered by origin and label. The result holds
 * copies of the grants, so the guarded table can release its lock before the caller uses them.
 */
#include "shell/page/access/access_table.hpp"

#include <algorithm>

namespace shell {

namespace {

bool origin_matches(const GrantOrigin& grant, const RequestOrigin& request)
{
    if (std::holds_alternative<LocalOrigin>(grant))
        return std::holds_alternative<LocalOrigin>(request);
    const auto* remote = std::get_if<RemoteUrl>(&request);
    return remote && std::get<RemoteUrlPattern>(grant).pattern.matches(remote->url);
}

// An empty list matches nothing, so a grant with neither window nor web-view patterns allows no
// sender.
bool any_matches(const std::vector<LabelPattern>& patterns, std::string_view label)
{
    return std::any_of(patterns.begin(), patterns.end(), [label](const LabelPattern& p) { return p.matches(label); });
}

const std::vector<CommandGrant>* grants_for(const std::map<std::string, std::vector<CommandGrant>>& grants,
                                            std::string_view command)
{
    // The pointer leads into the map, so it is good only while the table stays unchanged; null
    // means the command has no entry.
    const auto found = grants.find(std::string(command));
    return found == grants.end() ? nullptr : &found->second;
}

} // namespace

std::optional<std::vector<CommandGrant>> lookup_grants(const AccessTable& table, std::string_view command,
                                                       std::string_view window_label, std::string_view web_view_label,
                                                       const RequestOrigin& origin)
{
    // Only the origin counts here: the label patterns of a denied grant are not read, so one with
    // a local origin refuses the command to local pages in every window.
    if (const auto* denied = grants_for(table.denied, command)) {
        const auto refuses = [&](const CommandGrant& grant) { return origin_matches(grant.origin, origin); };
        if (std::any_of(denied->begin(), denied->end(), refuses))
            return std::nullopt;
    }
    const auto* allowed = grants_for(table.allowed, command);
    if (!allowed)
        return std::nullopt;
    std::vector<CommandGrant> out;
    for (const CommandGrant& grant : *allowed) {
        if (!origin_matches(grant.origin, origin))
            continue;
        // One list is enough: window pattern "main*" covers each web view in window "main-2", even
        // when webview_patterns is empty.
        if (any_matches(grant.webview_patterns, web_view_label) || any_matches(grant.window_patterns, window_label))
            out.push_back(grant);
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

std::optional<std::vector<CommandGrant>> GuardedAccessTable::lookup(std::string_view command,
                                                                    std::string_view window_label,
                                                                    std::string_view web_view_label,
                                                                    const RequestOrigin& origin) const
{
    // Held until the copied result has been built.
    const std::lock_guard lock(mutex_);
    return lookup_grants(table_, command, window_label, web_view_label, origin);
}

} // namespace shell
