// Feeds arbitrary page messages to the bridge: the ipc message reader, then, for what it accepts, the
// bridge's handling of the command with the real key or the page's own, from local and remote pages.
// Anything may be refused; nothing may crash, and every answer must be well-formed JSON.
#include "base/json/json.hpp"
#include "shell/page/bridge/bridge.hpp"
#include "shell/page/bridge/command.hpp"
#include "shell/page/bridge/ipc_message.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

const shell::Bridge& bridge()
{
    static const shell::Bridge instance = [] {
        shell::BuildSection build;
        build.frontend_location = *base::parse_url("https://app.korvelle.com/");
        return shell::Bridge({}, shell::origin_rules_for(build, {"ipc", "asset"}, shell::SchemeStyle::http_host),
                             *shell::BridgeKey::generate());
    }();
    return instance;
}

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    shell::split_command(text);
    shell::parse_channel_id(text);

    auto message = shell::parse_ipc_message(text);
    if (!message)
        return 0;
    check(base::parse_json(message->payload_json).ok(), "the payload reads back as JSON");

    static const base::Url origins[] = {*base::parse_url("https://app.korvelle.com/x"),
                                        *base::parse_url("https://elsewhere.example/"),
                                        *base::parse_url("http://ipc.localhost/")};
    for (const auto& origin : origins) {
        // A wrong key costs a line on standard error; only keys of the right length are tried, so the
        // run's output stays small.
        for (bool real_key : {true, false}) {
            if (!real_key && message->key.size() != bridge().key().text().size())
                continue;
            shell::InvokeRequest request{.command = message->command,
                                         .key = real_key ? bridge().key().text() : message->key,
                                         .origin = origin,
                                         .window_label = "main",
                                         .web_view_label = "main",
                                         .headers = message->headers,
                                         .payload = message->payload_json};
            auto answer = bridge().handle(request);
            check(answer.has_value() || !real_key, "a request with the key is answered");
            if (answer) {
                check(!answer->ok, "nothing is granted");
                check(base::parse_json(answer->value_json).ok(), "the answer is JSON");
            }
        }
    }
    return 0;
}
