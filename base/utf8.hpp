// UTF-8 encoding of one code point.
#pragma once

#include <string>

namespace base {

// Appends the UTF-8 form of `code_point`, which must be a Unicode scalar value.
void append_utf8(std::string& out, char32_t code_point);

} // namespace base
