// The host parser of the WHATWG URL Standard: IPv6 in brackets, opaque hosts of non-special
// URLs, and domains (through UTS 46) or IPv4 addresses for special ones.
#pragma once

#include "base/result.hpp"
#include "base/url/url.hpp"

#include <string_view>

namespace base::url_detail {

// `input` is the host as it stood in the URL, in UTF-8 and not empty. `opaque` is set for
// non-special URLs.
Result<Host> parse_host(std::string_view input, bool opaque);

} // namespace base::url_detail
