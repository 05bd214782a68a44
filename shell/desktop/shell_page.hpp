// What the shell's own pages (the load-failure page, the stopped page) share: the style that sets a
// heading, its explanation and one action link in the desktop's light or dark colours, and lets a long
// word or a line without spaces wrap inside a narrow window.
#pragma once

#include <string_view>

namespace shell {

std::string_view shell_page_style();

} // namespace shell
