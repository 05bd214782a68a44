// The command bridge: judges every command a page sends against the access table and answers it.
#pragma once

#include "base/fatal.hpp"
#include "base/http_headers.hpp"
#include "base/url/url.hpp"
#include "shell/page/access/access_table.hpp"
#include "shell/page/bridge/bridge_key.hpp"
#include "shell/page/bridge/drop_notice.hpp"
#include "shell/page/bridge/dropped_request_log.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

// One command as it reached the shell, over the bridge host or the `ipc` channel.
struct InvokeRequest {
    std::string command;
    std::string key;
    // The address of the document that sent the command, as the shell last saw it committed; or, with
    // `from_other_origin`, the origin of a frame that is not the shown document's.
    base::Url origin;
    // The command came from a frame of another origin than the shown document's: it is remote,
    // whatever the origin, since only the shown document is the shell's page.
    bool from_other_origin = false;
    std::string window_label;
    std::string web_view_label;
    // Request headers; names are compared without regard to ASCII case.
    base::HeaderList headers;
    // The command's arguments as JSON text.
    std::string payload;

    std::optional<std::string_view> header(std::string_view name) const;
};

// What the page's command call settles with: success with a JSON value, or failure whose error value
// is the answer text.
struct InvokeAnswer {
    bool ok = false;
    std::string value_json;

    static InvokeAnswer failure(std::string_view text);
    friend bool operator==(const InvokeAnswer&, const InvokeAnswer&) = default;
};

class Bridge {
public:
    Bridge(AccessTable table, OriginRules rules, BridgeKey key);

    const BridgeKey& key() const { return key_; }

    // Handles one command. Nothing comes back for a request whose bridge key does not match: it is
    // dropped, with a line on standard error that names neither key for the first few, then one now
    // and then that counts them (DroppedRequestLog).
    std::optional<InvokeAnswer> handle(const InvokeRequest& request) const;

    // The script that hands `event` to the page of the web view `webview_label`, or nothing when that
    // page registered no listener for it through the event service.
    std::optional<std::string> event_delivery_script(std::string_view web_view_label, const PageEvent& event) const;

private:
    std::optional<InvokeAnswer> dispatch(const InvokeRequest& request) const;
    InvokeAnswer fetch_channel_data(const InvokeRequest& request) const;

    bool has_app_manifest_;
    GuardedAccessTable table_;
    OriginRules rules_;
    BridgeKey key_;
    mutable DroppedRequestLog dropped_log_{base::write_error_line};
    // Data waiting on channels, by channel number. Channels are opened by commands that stream data
    // to a page; no page is granted one here, so nothing is ever queued.
    std::map<std::uint32_t, std::string> channel_data_;
    // (web-view label, event name) for every listener a page registered. Registering is a command of
    // the event service, which no page is granted here, so the set stays empty.
    std::set<std::pair<std::string, std::string>, std::less<>> listeners_;
};

} // namespace shell
