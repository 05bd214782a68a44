// Percent-encoding and -decoding with the encode sets of the WHATWG URL Standard.
#pragma once

#include <string>
#include <string_view>

namespace base {

// Each set contains the one before it in this list, except fragment, query and special_query,
// which each add to c0_control. form_urlencoded is application/x-www-form-urlencoded's set.
enum class PercentEncodeSet {
    c0_control,      // C0 controls and everything above U+007E
    fragment,        // c0_control and space " < > `
    query,           // c0_control and space " # < >
    special_query,   // query and '
    path,            // query and ? ^ ` { }
    userinfo,        // path and / : ; = @ [ \ ] ^ |
    component,       // userinfo and $ % & + ,
    form_urlencoded, // component and ! ' ( ) ~
};

bool in_percent_encode_set(char32_t code_point, PercentEncodeSet set);

// Appends `code_point`, or the %XX escapes of its UTF-8 bytes when it is in `set`.
void append_percent_encoded(std::string& out, char32_t code_point, PercentEncodeSet set);

// UTF-8 percent-encodes each code point of `text`; bytes that are not UTF-8 read as U+FFFD.
std::string percent_encode(std::string_view text, PercentEncodeSet set);

// Replaces each "%" followed by two hex digits with that byte; everything else stays. The result
// is bytes and need not be UTF-8.
std::string percent_decode(std::string_view text);

} // namespace base
