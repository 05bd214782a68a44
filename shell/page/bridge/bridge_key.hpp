// The bridge key: 128 random bits from the system's cryptographic source, made once per run and placed
// in the page scripts. A request must carry it; the comparison takes the same time wherever the texts
// differ. The key is never logged or shown.
#pragma once

#include "base/result.hpp"

#include <string>
#include <string_view>

namespace shell {

class BridgeKey {
public:
    // Draws a new key; fails only when the system's random source cannot be read.
    static base::Result<BridgeKey> generate();

    // The key as 32 lowercase hexadecimal digits, for the page scripts.
    const std::string& text() const { return text_; }

    // Whether `candidate` is this key, compared in constant time for candidates of the key's length.
    bool matches(std::string_view candidate) const;

private:
    explicit BridgeKey(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

} // namespace shell
