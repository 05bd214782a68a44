// Errors the system reports by code (Win32 errors and HRESULTs), as readable text.
#pragma once

#include "base/result.hpp"

#include <string>
#include <string_view>

namespace shell::win32 {

// The system's text for an error code, without its final line break.
std::string describe_error(long code);

// "<what>: <the system's text for code>".
base::Error system_error(std::string_view what, long code);

// Nothing when `result` is a success code, else system_error(what, result).
base::Result<void> check(long result, std::string_view what);

} // namespace shell::win32
