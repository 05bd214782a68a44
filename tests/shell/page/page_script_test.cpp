/*
 * Builds the page script from one set of values and searches its text, without running it, for the
 * quoted values, the parts it must have and the order in which they come.
 */
#include "shell/page/page_script.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(PageScript, CarriesTheShellsValuesAsQuotedJson)
{
    // The window label holds a quote and a closing script tag to put the escaping to the test.
    shell::PageScriptValues values{.bridge_key = "00112233445566778899aabbccddeeff",
                                   .bridge_address = "ipc://localhost/",
                                   .scheme_style = "scheme",
                                   .window_label = "main\"</script>",
                                   .web_view_label = "main",
                                   .path_separator = "/",
                                   .path_delimiter = ":",
                                   .freeze_prototype = false};
    std::string script = shell::build_page_script(values);
    EXPECT_NE(script.find("\"bridgeKey\":\"00112233445566778899aabbccddeeff\""), std::string::npos);
    EXPECT_NE(script.find("\"windowLabel\":\"main\\\"\\u003c/script>\""), std::string::npos);
    EXPECT_NE(script.find("\"freezePrototype\":false"), std::string::npos);
    // Every part is there, in one function.
    for (std::string_view part : {"Object.defineProperty(window, \"ipc\"", "__DESKTOP_SHELL__", "function invoke(",
                                  "shell.event = ", "shell.path = ", "data-shell-drag-region"})
        EXPECT_NE(script.find(part), std::string::npos) << part;
    // The whole text is one function that is called at once, so a return near its top skips
    // everything after it.
    EXPECT_TRUE(script.starts_with("(function () {"));
    // In a frame the script returns before anything holds the key.
    EXPECT_LT(script.find("if (window.top !== window) return;"), script.find("bridgeKey"));
    EXPECT_TRUE(script.ends_with("})();\n"));
}

} // namespace
