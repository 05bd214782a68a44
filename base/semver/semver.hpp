// Semantic Versioning 2.0.0: parsing, printing and precedence of versions such as
// "1.4.0-rc.2+build.77".
#pragma once

#include "base/result.hpp"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base {

struct SemanticVersion {
    std::uint64_t major = 0, minor = 0, patch = 0;
    std::vector<std::string> pre_release; // identifiers in order, e.g. {"rc", "2"}
    std::vector<std::string> build;       // build-metadata identifiers in order

    // The canonical text: "MAJOR.MINOR.PATCH", then "-" and the pre-release identifiers joined
    // by ".", then "+" and the build identifiers joined by ".". Parsing a valid text and printing
    // it gives the same text back.
    std::string to_string() const;
};

// Accepts exactly a Semantic Versioning 2.0.0 text: no leading "v", no surrounding whitespace,
// nothing after it. Errors read like
//   invalid semantic version "1.02.3": minor version has a leading zero
// with the whole input quoted (other than printable ASCII escaped as \xNN) and byte offsets,
// where given, counted from 0.
//
// Numeric pre-release identifiers are not limited to 64 bits: nothing in Semantic Versioning
// 2.0.0 bounds them, and precedence never needs their value, since without leading zeros a
// longer digit string is the larger number. The major, minor and patch numbers must fit in
// std::uint64_t.
Result<SemanticVersion> parse_semver(std::string_view text);

// Precedence by Semantic Versioning 2.0.0: major, minor and patch numerically; a version with
// pre-release identifiers is lower than the same version without; identifiers compare pairwise,
// digits-only ones numerically and below alphanumeric ones, alphanumeric ones by ASCII; when all
// shared identifiers are equal the shorter list is lower. Build metadata is ignored, so
// "1.0.0+a" and "1.0.0+b" are equivalent here though not ==.
//
// Meant for versions as parse_semver returns them; for hand-built ones holding identifiers it
// would reject, it is still a total order, just not a meaningful one.
std::strong_ordering compare_precedence(const SemanticVersion& a, const SemanticVersion& b);

// Field-wise equality, build metadata included. There is deliberately no operator<=>: it would
// have to agree with ==, and precedence does not look at build metadata.
bool operator==(const SemanticVersion& a, const SemanticVersion& b);

} // namespace base
