// What the shell's own pages (the load-failure page, the stopped page) share: the style that sets a
// heading, its explanation and one action link in the desktop's light or dark colours, and lets a long
// word or a line without spaces wrap inside a narrow window; the escaping of every text from outside;
// and the page both backends show for a page that keeps stopping.
#pragma once

#include <string>
#include <string_view>

namespace shell {

std::string_view shell_page_style();

// Text made safe for an HTML text node or a quoted attribute value.
std::string html_escape(std::string_view text);

// The shell's page for a page that keeps stopping (see web_process_recovery.hpp). Its one button loads
// `address` again.
std::string stopped_page_html(std::string_view address);

} // namespace shell
