/*
 * Takes a page's command through three stages: the bridge key is compared, the sender's origin and
 * the access table decide whether the command may go on, and dispatch picks what answers it. A
 * wrong key ends the request with no answer at all, while a refused or unknown command still gets
 * a failure the page can read. Scripts that deliver page events are also built here, for
 * registered listeners.
 */
#include "shell/page/bridge/bridge.hpp"

#include "base/fatal.hpp"
#include "base/json/json.hpp"
#include "shell/page/bridge/command.hpp"

namespace shell {

std::optional<std::string_view> InvokeRequest::header(std::string_view name) const
{
    return base::find_header(headers, name);
}

InvokeAnswer InvokeAnswer::failure(std::string_view text) { return {false, base::json_quote(text)}; }

// The manifest flag is copied out before the table is moved from, which relies on
// has_app_manifest_ being declared ahead of table_ in the class.
Bridge::Bridge(AccessTable table, OriginRules rules, BridgeKey key)
    : has_app_manifest_(table.has_app_manifest), table_(std::move(table)), rules_(std::move(rules)),
      key_(std::move(key))
{
}

std::optional<InvokeAnswer> Bridge::handle(const InvokeRequest& request) const
{
    if (!key_.matches(request.key)) {
        dropped_log_.dropped();
        return std::nullopt;
    }

    // A frame of another origin is made remote without consulting the rules, so an address they
    // would class as local gains it nothing.
    RequestOrigin origin =
        request.from_other_origin ? RequestOrigin{RemoteUrl{request.origin}} : classify_origin(request.origin, rules_);
    // The lock is held for the look-up only; dispatching and answering come after.
    auto grants = table_.lookup(request.command, request.window_label, request.web_view_label, origin);

    bool is_service = split_command(request.command).is_service;
    bool local = std::holds_alternative<LocalOrigin>(origin);
    if (!is_service && local && !has_app_manifest_)
        return dispatch(request);
    // The channel fetch needs no grant, even from a remote origin, but it has passed the key check
    // above.
    if (grants || request.command == channel_fetch_command)
        return dispatch(request);
    return InvokeAnswer::failure(not_allowed_answer(request.command));
}

std::optional<InvokeAnswer> Bridge::dispatch(const InvokeRequest& request) const
{
    CommandName name = split_command(request.command);
    if (!name.is_service) {
        // The application registers no command of its own.
        return InvokeAnswer::failure(not_found_answer(request.command));
    }
    if (name.service == channel_service_name && request.command == channel_fetch_command)
        return fetch_channel_data(request);
    // Gives the command part alone: "plugin:a|b" is answered with "Command b not found".
    return InvokeAnswer::failure(not_found_answer(name.command));
}

std::optional<std::string> Bridge::event_delivery_script(std::string_view web_view_label, const PageEvent& event) const
{
    if (!listeners_.contains(std::make_pair(std::string(web_view_label), event.name)))
        return std::nullopt;
    // The payload goes in unquoted, so it must already be JSON text.
    return "window.__DESKTOP_SHELL__.event.deliver(" + base::json_quote(event.name) + ", " + event.payload_json + ");";
}

InvokeAnswer Bridge::fetch_channel_data(const InvokeRequest& request) const
{
    auto header = request.header(channel_id_header);
    auto id = header ? parse_channel_id(*header) : std::nullopt;
    if (!id)
        return InvokeAnswer::failure(missing_channel_id_answer);
    auto queued = channel_data_.find(*id);
    if (queued == channel_data_.end())
        return InvokeAnswer::failure(channel_data_not_found_answer);
    return {true, queued->second};
}

} // namespace shell
