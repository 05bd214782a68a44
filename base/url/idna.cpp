#include "base/url/idna.hpp"

#include "base/url/code_points.hpp"

#ifdef _WIN32
#include "base/url/windows_icu.hpp" // the system's icu.dll, loaded when first needed
#else
#include <unicode/uidna.h>
#endif

#include <climits>
#include <cstdint>
#include <memory>

namespace base::url_detail {
namespace {

// UseSTD3ASCIIRules and Transitional_Processing are off by leaving their options out;
// CheckBidi and CheckJoiners are on. ICU always checks hyphens and DNS lengths, so those
// errors are masked out below (CheckHyphens and VerifyDnsLength are false).
constexpr std::uint32_t uts46_options =
    UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;

constexpr std::uint32_t ignored_errors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                         UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                         UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

struct IdnaCloser {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// ICU's UTS 46 object is immutable once opened and safe to share between threads.
const UIDNA* uts46()
{
    static const std::unique_ptr<UIDNA, IdnaCloser> instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UIDNA, IdnaCloser> idna(uidna_openUTS46(uts46_options, &status));
        if (U_FAILURE(status))
            idna.reset();
        return idna;
    }();
    return instance.get();
}

bool is_ascii(std::string_view domain)
{
    for (char c : domain) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

Result<std::string> uts46_to_ascii(std::string_view domain)
{
    const UIDNA* idna = uts46();
    if (idna == nullptr)
        return make_error("IDNA processing is unavailable");
    if (domain.size() > INT32_MAX / 4)
        return make_error("domain too long");
    std::string out(domain.size() * 2 + 16, '\0');
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        const int32_t length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                                                      out.data(), static_cast<int32_t>(out.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && static_cast<std::size_t>(length) > out.size()) {
            out.resize(static_cast<std::size_t>(length));
            continue;
        }
        if (U_FAILURE(status) || (info.errors & ~ignored_errors) != 0)
            return make_error("domain rejected by UTS 46 processing");
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
}

} // namespace

bool is_forbidden_host_code_point(char32_t c)
{
    switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|': return true;
    default: return false;
    }
}

bool is_forbidden_domain_code_point(char32_t c)
{
    return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

Result<std::string> domain_to_ascii(std::string_view domain)
{
    std::string ascii;
    // An ASCII domain is only lowercased, which is all UTS 46 does to ASCII labels, and ICU is
    // spared the common case. Labels starting with "xn--" are not decoded and checked here:
    // "xn--" alone, or Punycode that decodes to code points UTS 46 maps, stays as written, as
    // the web-platform-tests data expects ("Domain is ASCII, but a label is invalid IDNA").
    if (is_ascii(domain)) {
        ascii.reserve(domain.size());
        for (char c : domain)
            ascii.push_back(static_cast<char>(ascii_lower(static_cast<unsigned char>(c))));
    } else {
        auto result = uts46_to_ascii(domain);
        if (!result)
            return result.error();
        ascii = std::move(*result);
    }
    if (ascii.empty())
        return make_error("empty host");
    for (char ch : ascii) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80)
            return make_error("domain rejected by UTS 46 processing");
        if (is_forbidden_host_code_point(c))
            return make_error("forbidden host code point");
        if (is_forbidden_domain_code_point(c))
            return make_error("forbidden domain code point");
    }
    return ascii;
}

} // namespace base::url_detail
