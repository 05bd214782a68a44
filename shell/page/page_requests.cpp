/*
 * Turns a page's requests, given as plain data, into calls on the bridge or lookups in the asset
 * table, and the outcome back into a response or a script. No state is kept between calls.
 * Malformed, dropped and missing all come back as the same empty optional, so a caller cannot tell
 * them apart.
 */
#include "shell/page/page_requests.hpp"

#include "base/url/percent_encoding.hpp"
#include "base/url/url.hpp"
#include "shell/page/bridge/ipc_message.hpp"

namespace shell {

namespace {

// The address's path without its leading "/", percent-decoded.
std::string decoded_path(const base::Url& address)
{
    std::string path = address.pathname();
    // An empty path must start at 0, since substr(1) on it would throw. The slash is cut before
    // decoding, so "/%2Fa" gives "/a".
    return base::percent_decode(std::string_view(path).substr(path.empty() ? 0 : 1));
}

} // namespace

std::optional<HostResponse> answer_bridge_request(const Bridge& bridge, const HostRequest& request,
                                                  const RequestingPage& page)
{
    auto address = base::parse_url(request.address);
    auto shown = base::parse_url(page.address);
    if (!address || !shown)
        return std::nullopt;

    // The frame that sent the request, where the engine names it: a frame of another origin than the
    // shown document's (a third-party frame in it, say) is judged by its own origin, and only the shown
    // document's origin may read an answer or pass a preflight.
    std::optional<base::Url> sender;
    // Stays true without an Origin header: the request is then judged by the shown document, but
    // with no sender it gets no CORS headers.
    bool from_shown_origin = true;
    if (auto origin = find_header(request.headers, "Origin")) {
        if (auto parsed = base::parse_url(*origin))
            sender = std::move(parsed).value();
        from_shown_origin = sender && !sender->origin_tuple().opaque && sender->origin_tuple() == shown->origin_tuple();
    }
    HeaderList cors;
    if (sender && from_shown_origin)
        cors = {{"Access-Control-Allow-Origin", shown->origin()}, {"Vary", "Origin"}};

    // Settled before the body check, and without calling the bridge: a preflight carries no
    // command to run.
    if (request.method == "OPTIONS") {
        if (cors.empty())
            return std::nullopt;
        cors.emplace_back("Access-Control-Allow-Methods", "POST");
        // Echoes the header names the engine asked about, since it sends the real request only if
        // they are allowed; Ipc-Key is one that needs this.
        cors.emplace_back("Access-Control-Allow-Headers",
                          std::string(find_header(request.headers, "Access-Control-Request-Headers").value_or("")));
        return HostResponse{204, "No Content", std::nullopt, std::move(cors), {}};
    }

    // An opaque origin ("null": a sandboxed frame) names no address to judge by.
    if (!request.body || (!from_shown_origin && !sender))
        return std::nullopt;
    // Moves from whichever address is chosen, so neither may be read below; the CORS headers took
    // their copy of the origin earlier.
    InvokeRequest invoke{
        .command = decoded_path(*address),
        .key = std::string(find_header(request.headers, "Ipc-Key").value_or("")),
        .origin = from_shown_origin ? std::move(shown).value() : std::move(sender).value(),
        .from_other_origin = !from_shown_origin,
        .window_label = page.window_label,
        .web_view_label = page.web_view_label,
        .headers = request.headers,
        .payload = *request.body,
    };
    auto answer = bridge.handle(invoke);
    if (!answer)
        return std::nullopt;
    if (answer->ok)
        return HostResponse{200, "OK", "application/json", std::move(cors), std::move(answer->value_json)};
    return HostResponse{400, "Bad Request", "application/json", std::move(cors), std::move(answer->value_json)};
}

std::optional<HostResponse> answer_asset_request(const AssetProvider& assets, std::string_view address)
{
    auto parsed = base::parse_url(address);
    if (!parsed)
        return std::nullopt;
    // Only the path takes part in the lookup, not a query: "/img/a%20b.png?v=2" looks up "img/a
    // b.png".
    auto bytes = assets.get(decoded_path(*parsed));
    if (!bytes)
        return std::nullopt;
    // The table only lends its bytes; the response gets its own copy.
    return HostResponse{200, "OK", "application/octet-stream", {}, std::string(bytes->begin(), bytes->end())};
}

std::optional<std::string> answer_ipc_message(const Bridge& bridge, std::string_view message,
                                              const RequestingPage& page)
{
    auto parsed = parse_ipc_message(message);
    if (!parsed)
        return std::nullopt;
    // The message names no sending origin, so the command is judged by the shown document's
    // address.
    auto origin = base::parse_url(page.address);
    if (!origin)
        return std::nullopt;
    InvokeRequest request{
        .command = std::move(parsed->command),
        .key = std::move(parsed->key),
        .origin = std::move(origin).value(),
        .window_label = page.window_label,
        .web_view_label = page.web_view_label,
        .headers = std::move(parsed->headers),
        .payload = std::move(parsed->payload_json),
    };
    auto answer = bridge.handle(request);
    if (!answer)
        return std::nullopt;
    // These fields of the message were not moved into the request, so they are still intact here.
    return settle_script(parsed->document, answer->ok ? parsed->callback : parsed->error, answer->value_json);
}

ShellHost shell_host_of(std::string_view address, SchemeStyle style)
{
    auto parsed = base::parse_url(address);
    if (!parsed)
        return ShellHost::none;
    // The host's own address, parsed the same way, so that only letter case and the like may differ.
    for (auto [scheme, host] :
         {std::pair{bridge_scheme, ShellHost::bridge}, std::pair{asset_scheme, ShellHost::asset}}) {
        auto own = base::parse_url(shell_scheme_address(scheme, style));
        if (own && parsed->scheme() == own->scheme() && parsed->host() == own->host() && parsed->username().empty() &&
            parsed->password().empty())
            return host;
    }
    return ShellHost::none;
}

std::vector<std::string> shell_host_filters()
{
    return {shell_scheme_address(bridge_scheme, SchemeStyle::http_host) + "*",
            shell_scheme_address(asset_scheme, SchemeStyle::http_host) + "*"};
}

HostResponse refused_response() { return HostResponse{404, "Not Found", std::nullopt, {}, {}}; }

std::string header_block(const HostResponse& response)
{
    std::string block;
    // The separator goes before each line but the first, so the block has no trailing CR LF and is
    // empty when there are no headers.
    auto add = [&](std::string_view name, std::string_view value) {
        if (!block.empty())
            block += "\r\n";
        block.append(name).append(": ").append(value);
    };
    if (response.content_type)
        add("Content-Type", *response.content_type);
    for (const auto& [name, value] : response.headers)
        add(name, value);
    return block;
}

std::optional<std::string> read_request_body(const ReadBodyPiece& read)
{
    std::string body;
    char buffer[16384];
    for (;;) {
        auto got = read(buffer, sizeof buffer);
        // A count above the buffer's size is treated as an error, because append would read past
        // the buffer.
        if (!got || *got > sizeof buffer)
            return std::nullopt;
        if (*got == 0)
            return body;
        body.append(buffer, *got);
        // Checked after each piece, so the body overshoots the limit by at most one buffer before
        // it is dropped; a body of exactly the limit passes.
        if (body.size() > max_ipc_message_bytes)
            return std::nullopt;
    }
}

} // namespace shell
