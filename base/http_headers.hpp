// HTTP header fields as a request or answer carries them: name and value pairs in their order, names
// compared without regard to ASCII case.
#pragma once

#include "base/ascii.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace base {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The value of the first field named `name`, or nothing.
inline std::optional<std::string_view> find_header(const HeaderList& headers, std::string_view name)
{
    for (const auto& [header, value] : headers)
        if (equals_ignoring_ascii_case(header, name))
            return value;
    return std::nullopt;
}

} // namespace base
