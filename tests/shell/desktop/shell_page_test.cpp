/*
 * Checks that the page shown once the dashboard has stopped puts its address into the reload link
 * as escaped text.
 */
#include "shell/desktop/shell_page.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShellPage, StoppedPageOffersToLoadTheAddressAgainWithTheAddressEscaped)
{
    std::string page = shell::stopped_page_html("https://app.example.com/");
    EXPECT_NE(page.find("The dashboard stopped"), std::string::npos);
    EXPECT_NE(page.find(R"(<a id="reload" class="action" href="https://app.example.com/">Reload</a>)"),
              std::string::npos);

    // A raw quote would end the href and let the script tag after it open as markup.
    std::string hostile = shell::stopped_page_html(R"(https://x/"><script>alert('a&b')</script>)");
    EXPECT_EQ(hostile.find("<script>alert"), std::string::npos);
    EXPECT_NE(hostile.find(R"(href="https://x/&quot;&gt;&lt;script&gt;alert(&#39;a&amp;b&#39;)&lt;/script&gt;")"),
              std::string::npos);
}

} // namespace
