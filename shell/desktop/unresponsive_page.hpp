// The notice shown over a page whose web process has stopped answering: it names the site and offers
// to wait for the page or to go back to the dashboard, which ends the page that hangs.
#pragma once

#include <string>
#include <string_view>

namespace shell {

struct UnresponsivePageTexts {
    std::string text; // "example.com is not responding."
    std::string wait;
    std::string back;
};

// The notice's words in the user's language for the page of `site` (site_strip.hpp's site_name()); a
// page whose address names no site is "this page".
UnresponsivePageTexts unresponsive_page_texts(std::string_view site);

} // namespace shell
