/*
 * Drives whole requests through Bridge::handle and checks the messages that go in and out beside
 * it. A request must carry the bridge's own key, or it gets no answer at all; with the right key
 * even a refusal is an answer. After that the result depends on the kind of command: the channel
 * fetch, a service command that needs a grant, or an application command that needs a local page.
 * The remaining tests cover parsing an incoming message and writing the script that hands an
 * answer back to the page.
 */
#include "shell/page/bridge/bridge.hpp"
#include "shell/page/bridge/command.hpp"
#include "shell/page/bridge/ipc_message.hpp"

#include <gtest/gtest.h>

namespace {

base::Url url(std::string_view text) { return *base::parse_url(text); }

// Goes through origin_rules_for as a real configuration would, and fixes the http-host style, so
// the expected answers don't depend on the platform the tests run on.
shell::OriginRules dashboard_rules()
{
    shell::BuildSection build;
    build.frontend_location = url("https://app.korvelle.com/");
    return shell::origin_rules_for(build, {"ipc"}, shell::SchemeStyle::http_host);
}

// Each test makes its own bridge and then a request that fits it, and changes just the field it is
// about.
class BridgeTest : public testing::Test {
protected:
    // With the default empty table no service command is granted. The key is generated anew for
    // each bridge, so a request built for one bridge won't be accepted by another.
    shell::Bridge make_bridge(shell::AccessTable table = {})
    {
        return shell::Bridge(std::move(table), dashboard_rules(), *shell::BridgeKey::generate());
    }

    // Copies the key from the given bridge, so by default the request gets past the key check. The
    // defaults describe window and web view "main" on the frontend address.
    shell::InvokeRequest request(const shell::Bridge& bridge, std::string command,
                                 std::string_view origin = "https://app.korvelle.com/")
    {
        shell::InvokeRequest r;
        r.command = std::move(command);
        r.key = bridge.key().text();
        r.origin = url(origin);
        r.window_label = "main";
        r.web_view_label = "main";
        r.payload = "{}";
        return r;
    }
};

// Encodes a plain message the way a failure answer does, so the tables can state messages without
// JSON quoting.
std::string refused(std::string_view text) { return shell::InvokeAnswer::failure(text).value_json; }

// With no grants in the table, the answers show which check a command reaches. "Not allowed" means
// it was refused on its grants or its origin; "not found" means it passed those and no handler
// took it.
TEST_F(BridgeTest, AnswersEveryCommandAsTheCompiledInTableSays)
{
    auto bridge = make_bridge();
    struct Case {
        std::string command;
        std::string_view origin;
        std::string answer;
    };
    const std::string fetch(shell::channel_fetch_command);
    // The fetch command is recognised by its exact text: one letter less, one more or a change of
    // case turns it into an ordinary service command, which needs a grant. "Plugin:" with a
    // capital isn't a service prefix, so from the frontend that name is an application command and
    // ends in "not found".
    const Case cases[] = {
        // The channel-data fetch, exactly, from anywhere: it needs a channel number.
        {fetch, "https://app.korvelle.com/", "missing channel id header"},
        {fetch, "https://elsewhere.example/", "missing channel id header"},
        // Any other service command, from anywhere.
        {"plugin:window|start_dragging", "https://app.korvelle.com/",
         "Command plugin:window|start_dragging not allowed by ACL"},
        {"plugin:window|internal_toggle_maximize", "https://app.korvelle.com/x",
         "Command plugin:window|internal_toggle_maximize not allowed by ACL"},
        {"plugin:app|version", "https://elsewhere.example/", "Command plugin:app|version not allowed by ACL"},
        {"plugin:", "https://app.korvelle.com/", "Command plugin: not allowed by ACL"},
        {"plugin:ipc-channels|fetch-dat", "https://app.korvelle.com/",
         "Command plugin:ipc-channels|fetch-dat not allowed by ACL"},
        {fetch + "a", "https://app.korvelle.com/", "Command " + fetch + "a not allowed by ACL"},
        {"plugin:ipc-channels|Fetch-Data", "https://app.korvelle.com/",
         "Command plugin:ipc-channels|Fetch-Data not allowed by ACL"},
        // Application commands from the dashboard: no handler takes them.
        {"greet", "https://app.korvelle.com/settings?tab=1#x", "Command greet not found"},
        {"", "https://app.korvelle.com/", "Command  not found"},
        {"Plugin:window|close", "https://app.korvelle.com/", "Command Plugin:window|close not found"},
        {"PLUGIN:app|version", "https://app.korvelle.com/", "Command PLUGIN:app|version not found"},
        // Application commands from anywhere else are refused.
        {"greet", "https://elsewhere.example/", "Command greet not allowed by ACL"},
        {"greet", "http://app.korvelle.com/", "Command greet not allowed by ACL"},
        {"greet", "https://app.korvelle.com:8443/", "Command greet not allowed by ACL"},
        {"greet", "https://sub.app.korvelle.com/", "Command greet not allowed by ACL"},
        {"", "https://elsewhere.example/", "Command  not allowed by ACL"},
        // The shell's own hosts are local.
        {"greet", "http://asset.localhost/index.html", "Command greet not found"},
        {"greet", "http://ipc.localhost/", "Command greet not found"},
        {"greet", "http://other.localhost/", "Command greet not allowed by ACL"},
    };
    for (const auto& c : cases) {
        auto answer = bridge.handle(request(bridge, c.command, c.origin));
        // A missing value would mean that the key was rejected, and the lines below read the
        // answer, so the test stops here if there is none.
        ASSERT_TRUE(answer.has_value()) << c.command;
        EXPECT_FALSE(answer->ok) << c.command;
        EXPECT_EQ(answer->value_json, refused(c.answer)) << c.command << " from " << c.origin;
    }
}

TEST_F(BridgeTest, TheChannelFetchReadsItsNumberFromTheHeader)
{
    auto bridge = make_bridge();
    struct Case {
        std::vector<std::pair<std::string, std::string>> headers;
        std::string answer;
    };
    // A number that can't be read gets the same answer as a missing header; 4294967296 is one past
    // the 32-bit range. The header name is matched without regard to case. With a readable 7 the
    // answer changes to "data not found", since nothing is waiting under that number.
    const Case cases[] = {
        {{}, "missing channel id header"},
        {{{"Ipc-Channel-Id", "seven"}}, "missing channel id header"},
        {{{"Ipc-Channel-Id", "4294967296"}}, "missing channel id header"},
        {{{"Ipc-Channel-Id", "7"}}, "data not found"},
        {{{"ipc-channel-id", "+7"}}, "data not found"},
        {{{"Other", "7"}}, "missing channel id header"},
    };
    for (const auto& c : cases) {
        // Sent from a foreign page on purpose: the fetch is answered there too, without a grant.
        auto r = request(bridge, std::string(shell::channel_fetch_command), "https://elsewhere.example/");
        r.headers = c.headers;
        auto answer = bridge.handle(r);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->value_json, refused(c.answer));
    }
}

// Four wrong keys with three commands each make twelve dropped requests. They share one bridge,
// because the number of lines written in full is counted across requests and would start again
// with a new one.
TEST_F(BridgeTest, AWrongKeyGetsNoAnswerAndALineWithoutEitherKeyForTheFirstFew)
{
    auto bridge = make_bridge();
    unsigned dropped = 0;
    // Two of these are the real key with one character added or taken away, so a comparison that
    // stopped at the shorter length, or looked for one inside the other, would be caught.
    const std::string wrong_keys[] = {"", "00000000000000000000000000000000", bridge.key().text() + "0",
                                      bridge.key().text().substr(1)};
    for (const auto& wrong : wrong_keys) {
        for (std::string command :
             {std::string("greet"), std::string("plugin:window|close"), std::string(shell::channel_fetch_command)}) {
            auto r = request(bridge, command);
            r.key = wrong;
            // Capturing starts right before the call and ends right after it, so the text belongs
            // to this one request. It has to be ended in each round, since stderr can't be
            // captured twice at the same time.
            testing::internal::CaptureStderr();
            auto answer = bridge.handle(r);
            std::string written = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(answer.has_value());
            // The rest come in a count now and then (DroppedRequestLog).
            const bool in_full = ++dropped <= shell::DroppedRequestLog::lines_in_full;
            EXPECT_EQ(written, in_full ? "a bridge request was dropped: its bridge key did not match\n" : "");
            // Also covers the requests past the limit, and would still catch the real key if the
            // wording of the line were changed.
            EXPECT_EQ(written.find(bridge.key().text()), std::string::npos);
        }
    }
}

TEST_F(BridgeTest, AGrantedCommandGoesToItsServiceWhichHasNoHandler)
{
    shell::AccessTable table;
    // One grant, for local pages and the window "main". The web view list is empty, so the window
    // label alone decides.
    table.allowed["plugin:window|close"] = {
        shell::CommandGrant{.origin = shell::LocalOrigin{},
                            .window_patterns = {*shell::LabelPattern::compile("main")},
                            .webview_patterns = {},
                            .scope = std::nullopt}};
    auto bridge = make_bridge(std::move(table));
    // The answer names "close" without its service, which shows that the request passed the grant
    // check and reached the service. A refusal quotes the full command instead.
    EXPECT_EQ(bridge.handle(request(bridge, "plugin:window|close"))->value_json, refused("Command close not found"));
    // The grant is for local pages and the window "main" only.
    EXPECT_EQ(bridge.handle(request(bridge, "plugin:window|close", "https://elsewhere.example/"))->value_json,
              refused("Command plugin:window|close not allowed by ACL"));
    auto other_window = request(bridge, "plugin:window|close");
    // No pattern of the grant fits "other", so the request is refused although its origin is
    // local.
    other_window.window_label = "other";
    other_window.web_view_label = "other";
    EXPECT_EQ(bridge.handle(other_window)->value_json, refused("Command plugin:window|close not allowed by ACL"));
}

TEST(IpcMessage, ReadsAWellFormedMessage)
{
    // The two numbers sit at the ends of the 32-bit range, 4294967295 and 0, so neither limit may
    // be refused.
    auto message = shell::parse_ipc_message(
        R"({"key":"k","document":"d1","cmd":"plugin:window|close","callback":4294967295,"error":0,"payload":{"a":[1,2.5,"x"]},"headers":{"Ipc-Channel-Id":"3"}})");
    ASSERT_TRUE(message.ok()) << message.error().text;
    EXPECT_EQ(message->key, "k");
    EXPECT_EQ(message->document, "d1");
    EXPECT_EQ(message->command, "plugin:window|close");
    EXPECT_EQ(message->callback, 4294967295u);
    EXPECT_EQ(message->error, 0u);
    // The payload is handed on as JSON text and not taken apart here.
    EXPECT_EQ(message->payload_json, R"({"a":[1,2.5,"x"]})");
    ASSERT_EQ(message->headers.size(), 1u);
    EXPECT_EQ(message->headers[0].second, "3");
}

TEST(IpcMessage, DropsAnythingMalformed)
{
    // Holds key, document, cmd, callback and error with proper values but without the braces, so a
    // case built on it turns on what is added after it.
    const std::string base_members = R"("key":"k","document":"d","cmd":"c","callback":1,"error":2)";
    // The long payload alone is as large as the limit for a whole message, so with the members
    // around it the text is over. The last case is small but nests arrays 100 deep. An unknown
    // member or text after the closing brace is enough to have the message dropped.
    const std::string cases[] = {
        "",
        "[]",
        "\"text\"",
        "{" + base_members + ",\"extra\":1}",
        R"({"key":"k","document":"d","cmd":"c","callback":1})",
        // Without the document that sent it, an answer could reach no document or the wrong one.
        R"({"key":"k","cmd":"c","callback":1,"error":2})",
        R"({"key":"k","document":7,"cmd":"c","callback":1,"error":2})",
        R"({"key":1,"cmd":"c","callback":1,"error":2})",
        R"({"key":"k","cmd":null,"callback":1,"error":2})",
        R"({"key":"k","cmd":"c","callback":-1,"error":2})",
        R"({"key":"k","cmd":"c","callback":1.5,"error":2})",
        R"({"key":"k","cmd":"c","callback":4294967296,"error":2})",
        R"({"key":"k","cmd":"c","callback":"1","error":2})",
        "{" + base_members + ",\"headers\":[]}",
        "{" + base_members + ",\"headers\":{\"a\":1}}",
        "{" + base_members + "} trailing",
        "{" + base_members + ",\"payload\":\"" + std::string(shell::max_ipc_message_bytes, 'x') + "\"}",
        "{" + base_members + ",\"payload\":" + std::string(100, '[') + std::string(100, ']') + "}",
    };
    // Prints the first 80 characters only, which keeps the oversized case from flooding the
    // output.
    for (const auto& text : cases)
        EXPECT_FALSE(shell::parse_ipc_message(text).ok()) << text.substr(0, 80);
}

// The answer goes into the script as it stands, so it must already be valid JSON: the quoted text
// keeps its quotes and null stays bare. The document name is quoted by settle_script itself.
TEST(IpcMessage, TheSettleScriptNamesTheAskingDocument)
{
    EXPECT_EQ(shell::settle_script("0f1e", 7, "\"Command x not found\""),
              "window.__DESKTOP_SHELL__.settle(\"0f1e\", 7, \"Command x not found\");");
    // The document's name is the page's text, quoted so that it stays one string.
    EXPECT_EQ(shell::settle_script("\");alert(1);(\"</script>", 1, "null"),
              "window.__DESKTOP_SHELL__.settle(\"\\\");alert(1);(\\\"\\u003c/script>\", 1, null);");
}

} // namespace
