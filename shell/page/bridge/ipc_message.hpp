// Messages pages send through the `ipc` channel: untrusted text, bounded in size and read strictly.
#pragma once

#include "base/http_headers.hpp"
#include "base/result.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

inline constexpr std::size_t max_ipc_message_bytes = 1024 * 1024;

// {"key": text, "document": text, "cmd": text, "callback": id, "error": id, "payload": any JSON,
//  "headers": {text: text}} with ids whole numbers from 0 to 2^32 - 1, and no other member. "document"
// names the document that sent the message, so that its answer reaches that document only.
struct IpcMessage {
    std::string key;
    std::string document;
    std::string command;
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    std::string payload_json;
    base::HeaderList headers;
};

base::Result<IpcMessage> parse_ipc_message(std::string_view text);

// The script that settles a page's command call: runs the callback `id` with the JSON value, if the
// document it runs in is still `document`, the one that sent the command. A page that navigated away
// since never has its answers delivered to the next document.
std::string settle_script(std::string_view document, std::uint32_t id, std::string_view value_json);

} // namespace shell
