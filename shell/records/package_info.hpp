// Who the program is: product name, version and package metadata.
#pragma once

#include "base/semver/semver.hpp"

#include <string>
#include <string_view>

namespace shell {

struct PackageInfo {
    std::string name;
    base::SemanticVersion version;
    std::string_view authors;
    std::string_view description;
    std::string_view package_name;
};

} // namespace shell
