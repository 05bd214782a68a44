// IPv4 and IPv6 addresses in URL hosts: the WHATWG URL Standard's parsers, which accept the
// legacy IPv4 forms ("0x7f.1", "017700000001", "127.1"), and its serializers.
#pragma once

#include "base/result.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace base::url_detail {

using Ipv6Address = std::array<std::uint16_t, 8>;

// True when the last dot-separated label (ignoring one trailing empty label) is all digits or
// a "0x" hex number: then the host must parse as IPv4 or not at all.
bool ends_in_a_number(std::string_view host);

Result<std::uint32_t> parse_ipv4(std::string_view host);
// `text` is what stood between "[" and "]".
Result<Ipv6Address> parse_ipv6(std::string_view text);

std::string serialize_ipv4(std::uint32_t address);
// Without brackets, lowercase hex, the first longest run of two or more zero pieces as "::".
std::string serialize_ipv6(const Ipv6Address& address);

} // namespace base::url_detail
