// Windows paths as the shell hands them on, kept here so the rules are tested on any host.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// A path in its plain form, where that form names the same file: a drive path or UNC path written
// with the long-path prefix loses it ("\\?\C:\Users\ada\report.pdf" gives "C:\Users\ada\report.pdf",
// "\\?\UNC\server\share\a.txt" gives "\\server\share\a.txt"). The plain form goes through the
// system's path rules, which the prefixed one skips, so the prefix stays wherever those rules would
// name another file: a component that is empty, "." or "..", ends in a dot or a blank, is a device
// name (CON, NUL, COM1, "lpt1.txt" ...) or holds a character that plain paths do not take, and a path
// of MAX_PATH characters or more. Every other path, including prefixed ones with no plain form such as
// volume names, comes back as it is; so the result never names a file outside the folder of the path
// given.
std::wstring plain_windows_path(std::wstring_view path);

} // namespace shell
