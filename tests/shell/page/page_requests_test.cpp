/*
 * Checks how the shell answers what a page sends: bridge commands, preflights, asset requests and
 * channel messages, along with the helpers that recognise a host, write headers and read a body.
 * The bridge tests share make_bridge and the dashboard page. A command request must carry the key
 * of its bridge, and is judged by its Origin header if it has one, otherwise by the address of the
 * page shown. An empty optional means that no answer is given at all, whereas a refused command is
 * still answered, with the refusal as its value.
 */
#include "shell/page/page_requests.hpp"

#include "shell/page/bridge/command.hpp"
#include "shell/page/bridge/ipc_message.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using shell::HeaderList;
using shell::HostRequest;
using shell::HostResponse;

// Each call generates a fresh key, so a test must take the key from the very bridge it asks. The
// front end's location goes into the origin rules, which is why a command from that origin can get
// as far as "not found" while other origins are stopped by the ACL.
shell::Bridge make_bridge()
{
    shell::BuildSection build;
    build.frontend_location = *base::parse_url("https://app.korvelle.com/");
    return shell::Bridge({}, shell::origin_rules_for(build, {"ipc", "asset"}, shell::SchemeStyle::http_host),
                         *shell::BridgeKey::generate());
}

// The first field is the page's address. Its path differs from that of the configured front end,
// but its origin is the same, and the origin is what counts.
const shell::RequestingPage dashboard{"https://app.korvelle.com/overview", "main", "main"};

// The expected JSON comes from InvokeAnswer itself, so the tests fix the wording of a refusal and
// not the way it is encoded.
std::string refusal(std::string_view text) { return shell::InvokeAnswer::failure(text).value_json; }

TEST(BridgeHost, AnswersCommandsAsTheBridgeDoesReadableByTheShownOriginOnly)
{
    const auto bridge = make_bridge();
    const std::string key = bridge.key().text();
    // Vary goes with the allowed origin because the headers depend on who asked: without it a
    // cache could hand one origin's answer to another.
    const HeaderList readable{{"Access-Control-Allow-Origin", "https://app.korvelle.com"}, {"Vary", "Origin"}};
    struct Case {
        std::string address;
        HeaderList headers;
        shell::RequestingPage page;
        std::string answer;
        HeaderList cors;
    };
    // No case runs a command with success, so the text shows how far a request got. For greet,
    // "not found" means that the origin was accepted and the lookup failed, and "not allowed by
    // ACL" means that the origin was turned away. The key header is found in any of the casings
    // Ipc-Key, ipc-key and IPC-KEY. An Origin ending in :443 is the same as one without a port, as
    // 443 is the default for https, and the answer names it without the port.
    const Case cases[] = {
        {"http://ipc.localhost/greet",
         {{"Origin", "https://app.korvelle.com"}, {"Ipc-Key", key}},
         dashboard,
         refusal("Command greet not found"),
         readable},
        // The command is the percent-decoded path; the query plays no part. Without an Origin the
        // request is the shown document's own and needs no CORS.
        {"http://ipc.localhost/plugin%3Awindow%7Cstart_dragging?x=1",
         {{"ipc-key", key}},
         dashboard,
         refusal("Command plugin:window|start_dragging not allowed by ACL"),
         {}},
        // Headers reach the command; the one the fetch reads names a channel that holds nothing.
        {"http://ipc.localhost/plugin%3Aipc-channels%7Cfetch-data",
         {{"Origin", "https://app.korvelle.com:443"}, {"IPC-KEY", key}, {"Ipc-Channel-Id", "7"}},
         dashboard,
         refusal("data not found"),
         readable},
        // A frame of another origin in the dashboard is judged by its own origin, and may not read the
        // answer; so is a frame of the dashboard's origin in another site's page.
        {"http://ipc.localhost/greet",
         {{"Origin", "https://ads.example"}, {"Ipc-Key", key}},
         dashboard,
         refusal("Command greet not allowed by ACL"),
         {}},
        {"http://ipc.localhost/greet",
         {{"Origin", "http://app.korvelle.com"}, {"Ipc-Key", key}},
         dashboard,
         refusal("Command greet not allowed by ACL"),
         {}},
        {"http://ipc.localhost/greet",
         {{"Origin", "https://app.korvelle.com"}, {"Ipc-Key", key}},
         {"https://elsewhere.example/", "main", "main"},
         refusal("Command greet not allowed by ACL"),
         {}},
        // Without an Origin, by the page that was shown.
        {"http://ipc.localhost/greet",
         {{"Ipc-Key", key}},
         {"https://elsewhere.example/", "main", "main"},
         refusal("Command greet not allowed by ACL"),
         {}},
        // The shell's own scheme style reaches the same bridge.
        {"ipc://localhost/greet",
         {{"Ipc-Key", key}, {"Origin", "https://app.korvelle.com"}},
         dashboard,
         refusal("Command greet not found"),
         readable},
    };
    for (const auto& c : cases) {
        // The status is 400 in every case, since each ends in a refusal; only the text and the
        // CORS headers differ.
        auto response = shell::answer_bridge_request(bridge, {"POST", c.address, c.headers, "{}"}, c.page);
        ASSERT_TRUE(response) << c.address;
        EXPECT_EQ(*response, (HostResponse{400, "Bad Request", "application/json", c.cors, c.answer}))
            << c.address << " " << shell::find_header(c.headers, "Origin").value_or("");
    }
}

TEST(BridgeHost, APreflightPassesForTheShownDocumentsOriginOnly)
{
    const auto bridge = make_bridge();
    // Takes the headers by value so that it can add to them for each call. There is no key among
    // them, because a browser's preflight names the headers it wants to send but not their values.
    // The body is absent too, which a preflight may be, while a POST without a body gets no
    // answer.
    auto preflight = [&](HeaderList headers, const shell::RequestingPage& page = dashboard) {
        headers.emplace_back("Access-Control-Request-Headers", "content-type,ipc-key");
        return shell::answer_bridge_request(bridge, {"OPTIONS", "http://ipc.localhost/greet", headers, std::nullopt},
                                            page);
    };
    auto response = preflight({{"Origin", "https://app.korvelle.com"}});
    ASSERT_TRUE(response);
    // The browser sends the real request only if these headers permit its origin, method and
    // header names. The answer has no body and therefore no content type.
    EXPECT_EQ(*response, (HostResponse{204,
                                       "No Content",
                                       std::nullopt,
                                       {{"Access-Control-Allow-Origin", "https://app.korvelle.com"},
                                        {"Vary", "Origin"},
                                        {"Access-Control-Allow-Methods", "POST"},
                                        {"Access-Control-Allow-Headers", "content-type,ipc-key"}},
                                       ""}));
    // Any other origin, an opaque one, or none at all gets nothing: the preflight fails.
    for (const char* origin : {"https://ads.example", "https://app.korvelle.com:8443", "null", ""})
        EXPECT_FALSE(preflight({{"Origin", origin}})) << origin;
    // This is stricter than for a command: a POST without an Origin is judged by the page shown,
    // but a preflight has no such fallback.
    EXPECT_FALSE(preflight({}));
    // A page with an empty address has no origin to compare with, so even the right Origin header
    // does not pass.
    EXPECT_FALSE(preflight({{"Origin", "https://app.korvelle.com"}}, {"", "main", "main"}));
}

TEST(BridgeHost, GivesNothingForARequestItCannotAnswer)
{
    const auto bridge = make_bridge();
    // There is no Origin in this list, so the cases that use it are judged by the page's address.
    const HeaderList keyed{{"Ipc-Key", bridge.key().text()}};
    struct Case {
        const char* why;
        HostRequest request;
        shell::RequestingPage page;
    };
    // Each case spoils one thing and keeps the rest valid, so a failure has a single cause. The
    // result must be no response at all, not the 400 that a refused command gets.
    const Case cases[] = {
        {"wrong key", {"POST", "http://ipc.localhost/greet", {{"Ipc-Key", "0123"}}, "{}"}, dashboard},
        {"no key", {"POST", "http://ipc.localhost/greet", {}, "{}"}, dashboard},
        {"unreadable body", {"POST", "http://ipc.localhost/greet", keyed, std::nullopt}, dashboard},
        {"unusable address", {"POST", "not an address", keyed, "{}"}, dashboard},
        {"unusable page address", {"POST", "http://ipc.localhost/greet", keyed, "{}"}, {"", "main", "main"}},
        // A sandboxed frame's opaque origin names nothing to judge it by.
        {"opaque origin",
         {"POST", "http://ipc.localhost/greet", {{"Ipc-Key", bridge.key().text()}, {"Origin", "null"}}, "{}"},
         dashboard},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(shell::answer_bridge_request(bridge, c.request, c.page)) << c.why;
}

TEST(AssetHost, ServesTheAssetTableByDecodedPath)
{
    // The arrays are static, so the bytes outlive the table whether it copies them or only refers
    // to them.
    static const std::uint8_t page[] = {'<', 'p', '>'};
    static const std::uint8_t note[] = {'h', 'i'};
    const shell::AssetTable assets({{"index.html", page}, {"C:\\notes\\a b.txt", note}}, {}, {});
    struct Case {
        const char* address;
        std::optional<std::string> body;
    };
    // The slash that starts the URL path is dropped and the rest is percent-decoded:
    // C%3A%5Cnotes%5Ca%20b.txt becomes C:\notes\a b.txt, which is a key of the table. The query
    // and the fragment play no part. The lookup is exact, so Index.html is not index.html, and a
    // bare slash does not stand for an index page.
    const Case cases[] = {
        {"http://asset.localhost/index.html", "<p>"},
        {"http://asset.localhost/index.html?v=2#top", "<p>"},
        {"http://asset.localhost/C%3A%5Cnotes%5Ca%20b.txt", "hi"},
        {"asset://localhost/index.html", "<p>"},
        {"http://asset.localhost/missing.html", std::nullopt},
        {"http://asset.localhost/", std::nullopt},
        {"http://asset.localhost/Index.html", std::nullopt},
        {"::", std::nullopt},
    };
    for (const auto& c : cases) {
        auto response = shell::answer_asset_request(assets, c.address);
        // This has to be an ASSERT: once it holds, a response means that c.body has a value, so it
        // can be dereferenced below.
        ASSERT_EQ(response.has_value(), c.body.has_value()) << c.address;
        if (response) {
            EXPECT_EQ(*response, (HostResponse{200, "OK", "application/octet-stream", {}, *c.body})) << c.address;
        }
    }
}

TEST(IpcChannel, AnswersThroughTheCallbackTheBridgeChose)
{
    const auto bridge = make_bridge();
    // Joins the JSON by hand without escaping, so a key or command passed in must not contain
    // quotes or backslashes. The two callback ids differ so that the tests can tell which one was
    // used.
    auto message = [&](std::string_view key, std::string_view command) {
        return R"({"key":")" + std::string(key) + R"(","document":"d7","cmd":")" + std::string(command) +
               R"(","callback":11,"error":22,"payload":{"a":1},"headers":{"Ipc-Channel-Id":"3"}})";
    };
    const std::string key = bridge.key().text();
    // A refusal must settle through 22, the error id, and not through 11. The script also names
    // d7, the document that the message came from.
    EXPECT_EQ(shell::answer_ipc_message(bridge, message(key, "greet"), dashboard),
              shell::settle_script("d7", 22, refusal("Command greet not found")));
    // The headers travel inside the message here and still reach the command: it looks for channel
    // 3, which holds nothing.
    EXPECT_EQ(shell::answer_ipc_message(bridge, message(key, shell::channel_fetch_command), dashboard),
              shell::settle_script("d7", 22, refusal("data not found")));
    EXPECT_EQ(shell::answer_ipc_message(bridge, message(key, "greet"), {"https://elsewhere.example/", "main", "main"}),
              shell::settle_script("d7", 22, refusal("Command greet not allowed by ACL")));

    // A wrong key, a message with nothing but a command, or a page without a usable address gives
    // no script, not even one that reports an error.
    EXPECT_FALSE(shell::answer_ipc_message(bridge, message("0123", "greet"), dashboard));
    EXPECT_FALSE(shell::answer_ipc_message(bridge, R"({"cmd":"greet"})", dashboard));
    EXPECT_FALSE(shell::answer_ipc_message(bridge, message(key, "greet"), {"", "main", "main"}));
}

TEST(ShellHosts, AreKnownByTheirAddressInEachStyle)
{
    using shell::SchemeStyle;
    using shell::ShellHost;
    struct Case {
        const char* address;
        SchemeStyle style;
        ShellHost host;
    };
    const Case cases[] = {
        {"http://ipc.localhost/greet", SchemeStyle::http_host, ShellHost::bridge},
        {"http://IPC.LocalHost/greet", SchemeStyle::http_host, ShellHost::bridge},
        {"http://ipc.localhost:80/greet", SchemeStyle::http_host, ShellHost::bridge},
        {"http://asset.localhost/a/b.png", SchemeStyle::http_host, ShellHost::asset},
        {"ipc://localhost/greet", SchemeStyle::own_scheme, ShellHost::bridge},
        {"asset://localhost/x", SchemeStyle::own_scheme, ShellHost::asset},
        // Near misses stay where they are going.
        {"http://ipc.localhost:8080/greet", SchemeStyle::http_host, ShellHost::none},
        {"https://ipc.localhost/greet", SchemeStyle::http_host, ShellHost::none},
        {"http://user@ipc.localhost/greet", SchemeStyle::http_host, ShellHost::none},
        {"http://ipc.localhost.example/greet", SchemeStyle::http_host, ShellHost::none},
        {"http://x.ipc.localhost/greet", SchemeStyle::http_host, ShellHost::none},
        {"ipc://localhost/greet", SchemeStyle::http_host, ShellHost::none},
        {"http://ipc.localhost/greet", SchemeStyle::own_scheme, ShellHost::none},
        {"https://app.korvelle.com/", SchemeStyle::http_host, ShellHost::none},
        {"", SchemeStyle::http_host, ShellHost::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::shell_host_of(c.address, c.style), c.host) << c.address;
}

TEST(ShellHosts, TheInterceptionFiltersCoverExactlyTheHosts)
{
    const auto filters = shell::shell_host_filters();
    // The order matters to the checks below, which take the first filter for the bridge and the
    // second for the assets.
    EXPECT_EQ(filters, (std::vector<std::string>{"http://ipc.localhost/*", "http://asset.localhost/*"}));
    // What a filter lets through is what the shell answers.
    EXPECT_EQ(
        shell::shell_host_of(filters[0].substr(0, filters[0].size() - 1) + "greet", shell::SchemeStyle::http_host),
        shell::ShellHost::bridge);
    EXPECT_EQ(shell::shell_host_of(filters[1].substr(0, filters[1].size() - 1) + "a", shell::SchemeStyle::http_host),
              shell::ShellHost::asset);
}

TEST(ShellHosts, ResponseHeadersAsOneBlock)
{
    // The content type comes first, then the headers in their own order, with a CRLF between lines
    // and none after the last. Neither the status nor the body is part of the block.
    EXPECT_EQ(
        shell::header_block({400,
                             "Bad Request",
                             "application/json",
                             {{"Access-Control-Allow-Origin", "https://app.korvelle.com"}, {"Vary", "Origin"}},
                             "\"x\""}),
        "Content-Type: application/json\r\nAccess-Control-Allow-Origin: https://app.korvelle.com\r\nVary: Origin");
    // Without a content type its line is left out altogether, with no blank line in its place.
    EXPECT_EQ(shell::header_block({204, "No Content", std::nullopt, {{"Vary", "Origin"}}, ""}), "Vary: Origin");

    // A refusal has neither a content type nor headers, so its block is the empty string.
    const HostResponse refused = shell::refused_response();
    EXPECT_EQ(refused.status, 404u);
    EXPECT_EQ(shell::header_block(refused), "");
    EXPECT_EQ(refused.body, "");
}

TEST(RequestBody, IsReadInPiecesUpToTheMessageBound)
{
    const std::size_t bound = shell::max_ipc_message_bytes;
    // A stream of `size` bytes handing out at most `piece` at a time, failing after `fail_after` bytes.
    auto stream = [](std::size_t size, std::size_t piece, std::size_t fail_after) {
        // The position is the lambda's own copy, which mutable lets it change, so each stream
        // starts at 0 and keeps its progress from call to call.
        return [size, piece, fail_after, at = std::size_t{0}](char* buffer,
                                                              std::size_t room) mutable -> std::optional<std::size_t> {
            // The failure is checked before anything is handed out. With size 500, piece 100 and
            // fail_after 300, three calls give 100 bytes each and the fourth fails.
            if (at >= fail_after)
                return std::nullopt;
            // Since n is at most size - at, the position cannot pass size and the subtraction
            // cannot wrap. Once all is read, n is 0, which tells the reader that the stream has
            // ended; an empty optional means failure instead.
            const std::size_t n = std::min({room, piece, size - at});
            std::memset(buffer, 'x', n);
            at += n;
            return n;
        };
    };
    struct Case {
        std::size_t size;
        std::size_t piece;
        std::size_t fail_after;
        bool read;
    };
    // The largest value of size_t, which no position in these cases reaches.
    const std::size_t never = static_cast<std::size_t>(-1);
    // A body of exactly the bound is accepted and one byte more is not. A failure halfway gives no
    // body instead of the 300 bytes read so far, and a stream that fails at once is told apart
    // from an empty one, which gives an empty string.
    const Case cases[] = {
        {0, 100, never, true},
        {1, 100, never, true},
        {40000, 7, never, true},
        {bound, 65536, never, true},
        {bound + 1, 65536, never, false},
        {10 * bound, 65536, never, false},
        {500, 100, 300, false},
        {0, 100, 0, false},
    };
    for (const auto& c : cases) {
        auto body = shell::read_request_body(stream(c.size, c.piece, c.fail_after));
        ASSERT_EQ(body.has_value(), c.read) << c.size << " in " << c.piece;
        if (body) {
            EXPECT_EQ(*body, std::string(c.size, 'x'));
        }
    }
}

} // namespace
