// Windows paths as the shell hands them on, kept here so the rules are tested on any host.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// A path in its plain form: a drive path or UNC path written with the long-path prefix loses it
// ("\\?\C:\Users\ada\report.pdf" gives "C:\Users\ada\report.pdf", "\\?\UNC\server\share\a.txt"
// gives "\\server\share\a.txt"). Every other path, including prefixed ones with no plain form such as
// volume names, comes back as it is.
std::wstring plain_windows_path(std::wstring_view path);

} // namespace shell
