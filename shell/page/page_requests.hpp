// What pages ask of the shell besides navigating: commands through the bridge host or the `ipc`
// channel, and files from the asset host. Requests and answers are plain data here, so every
// backend takes them in and hands them back the same way; a backend only converts to and from its
// engine's types.
#pragma once

#include "base/http_headers.hpp"
#include "shell/page/bridge/bridge.hpp"
#include "shell/records/asset_provider.hpp"
#include "shell/records/own_schemes.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

using base::find_header;
using base::HeaderList;

// The web view a request came from, as the shell knows it.
struct RequestingPage {
    // The address of the document shown when the request arrived; commands are judged by it unless the
    // request names another origin as its sender.
    std::string address;
    std::string window_label;
    std::string web_view_label;
};

// A request to one of the shell's hosts.
struct HostRequest {
    std::string method;
    std::string address;
    HeaderList headers;
    // Nothing when the body could not be read or was larger than a message may be.
    std::optional<std::string> body;
};

struct HostResponse {
    unsigned status = 200;
    std::string reason;
    std::optional<std::string> content_type;
    HeaderList headers;
    std::string body;
    friend bool operator==(const HostResponse&, const HostResponse&) = default;
};

// The bridge host: POST <bridge address><command, percent-encoded> with the bridge key in the Ipc-Key
// header and the arguments as the JSON body. 200 carries the result, 400 the refusal text, both as
// JSON and readable by the shown document's origin only. A request whose Origin header names another
// origin comes from a frame of that origin: it is judged as remote, by that origin, and its answer
// carries no CORS headers. An OPTIONS preflight is answered with 204 for the shown document's origin
// only. Nothing comes back for a request the bridge dropped, a preflight from any other origin, or a
// request that cannot be read: it is to fail as if the host did not exist.
std::optional<HostResponse> answer_bridge_request(const Bridge& bridge, const HostRequest& request,
                                                  const RequestingPage& page);

// The asset host: the asset table's file at the address's path, percent-decoded, without its
// leading "/". Nothing when there is no such file.
std::optional<HostResponse> answer_asset_request(const AssetProvider& assets, std::string_view address);

// A message through the `ipc` channel: the script that settles the page's call, or nothing when the
// message is malformed, the page's address unusable or the request dropped.
std::optional<std::string> answer_ipc_message(const Bridge& bridge, std::string_view message,
                                              const RequestingPage& page);

// Which of the shell's hosts an address is on, for a platform addressing them in `style`.
enum class ShellHost { none, bridge, asset };
ShellHost shell_host_of(std::string_view address, SchemeStyle style);

// The address patterns a platform that intercepts plain http requests to the shell's hosts
// (SchemeStyle::http_host) filters on, one per host: "http://ipc.localhost/*" and so on.
std::vector<std::string> shell_host_filters();

// What a platform that must answer every request it intercepted answers in place of the nothing the
// functions above give: 404 with no headers and no body, which carries no answer.
HostResponse refused_response();

// The response's headers as one block of "Name: value" lines separated by CR LF, the content type
// first, for engines that take them as one text.
std::string header_block(const HostResponse& response);

// Reads a request body through `read`, which fills up to `size` bytes of the buffer and returns how
// many it filled, 0 at the end, or nothing on an error. Nothing comes back after an error or once the
// body has grown past max_ipc_message_bytes.
using ReadBodyPiece = std::function<std::optional<std::size_t>(char* buffer, std::size_t size)>;
std::optional<std::string> read_request_body(const ReadBodyPiece& read);

} // namespace shell
