// Domain to ASCII: UTS 46 processing of a host name through ICU, with the flags the WHATWG URL
// Standard sets (beStrict false), followed by its checks on the result.
#pragma once

#include "base/result.hpp"

#include <string>
#include <string_view>

namespace base::url_detail {

// `domain` is valid UTF-8 (the percent-decoded host). Returns the lowercase ASCII domain with
// non-ASCII labels in Punycode, or an error when UTS 46 rejects it, the result is empty, or it
// holds a forbidden domain code point.
Result<std::string> domain_to_ascii(std::string_view domain);

// U+0000, tab, LF, CR, space, # / : < > ? @ [ \ ] ^ |
bool is_forbidden_host_code_point(char32_t c);
// The forbidden host code points, the other C0 controls, % and U+007F.
bool is_forbidden_domain_code_point(char32_t c);

} // namespace base::url_detail
