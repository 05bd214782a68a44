/*
 * Turns the host text of a URL into a Host, trying the forms in a fixed order. Brackets mean IPv6
 * whatever the scheme; opaque hosts are then checked and escaped without decoding; the rest are
 * decoded, mapped to an ASCII domain and read as IPv4 if they end in a number.
 */
#include "base/url/host.hpp"

#include "base/url/code_points.hpp"
#include "base/url/idna.hpp"
#include "base/url/ip_address.hpp"
#include "base/url/percent_encoding.hpp"

namespace base::url_detail {
namespace {

Result<Host> parse_opaque_host(std::string_view input)
{
    // Bytes suffice here: forbidden code points are ASCII, and bytes of longer UTF-8 sequences are
    // 0x80 or above.
    for (char c : input) {
        if (is_forbidden_host_code_point(static_cast<unsigned char>(c)))
            return make_error("forbidden host code point");
    }
    Host host;
    host.kind = HostKind::opaque;
    host.name = percent_encode(input, PercentEncodeSet::c0_control);
    return host;
}

} // namespace

Result<Host> parse_host(std::string_view input, bool opaque)
{
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 2 || input.back() != ']')
            return make_error("unclosed IPv6 address");
        auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address)
            return address.error();
        Host host;
        host.kind = HostKind::ipv6;
        host.ipv6 = *address;
        return host;
    }
    if (opaque)
        return parse_opaque_host(input);

    // Percent-decoding may leave bytes that are not UTF-8; those read as U+FFFD, which UTS 46
    // then rejects.
    auto ascii = domain_to_ascii(to_valid_utf8(percent_decode(input)));
    if (!ascii)
        return ascii.error();
    Host host;
    if (ends_in_a_number(*ascii)) {
        auto address = parse_ipv4(*ascii);
        if (!address)
            return address.error();
        host.kind = HostKind::ipv4;
        host.ipv4 = *address;
        return host;
    }
    host.kind = HostKind::domain;
    host.name = std::move(*ascii);
    return host;
}

} // namespace base::url_detail
