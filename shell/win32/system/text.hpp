// UTF-8, the shell's text, to and from UTF-16, Windows' text.
#pragma once

#include <string>
#include <string_view>

namespace shell::win32 {

// Invalid sequences become U+FFFD.
std::wstring to_utf16(std::string_view text);
std::string to_utf8(std::wstring_view text);

} // namespace shell::win32
