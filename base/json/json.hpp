// A strict JSON reader and writer for messages from untrusted pages: RFC 8259 text only, valid UTF-8,
// bounded nesting, no duplicate object keys, and nothing after the value.
#pragma once

#include "base/result.hpp"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace base {

class JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::map<std::string, JsonValue, std::less<>>;

class JsonValue {
public:
    struct Null {
        friend bool operator==(Null, Null) { return true; }
    };

    JsonValue() = default;
    JsonValue(Null) {}
    JsonValue(bool value) : value_(value) {}
    JsonValue(double value) : value_(value) {}
    JsonValue(std::string value) : value_(std::move(value)) {}
    JsonValue(const char* value) : value_(std::string(value)) {}
    JsonValue(JsonArray value) : value_(std::make_shared<JsonArray>(std::move(value))) {}
    JsonValue(JsonObject value) : value_(std::make_shared<JsonObject>(std::move(value))) {}

    bool is_null() const { return std::holds_alternative<Null>(value_); }
    const bool* as_bool() const { return std::get_if<bool>(&value_); }
    const double* as_number() const { return std::get_if<double>(&value_); }
    const std::string* as_string() const { return std::get_if<std::string>(&value_); }
    const JsonArray* as_array() const;
    const JsonObject* as_object() const;

    // The member `key` of an object, or nullptr.
    const JsonValue* find(std::string_view key) const;

private:
    // Arrays and objects sit behind shared pointers so values stay cheap to copy and the type stays
    // complete; a parsed value is never changed afterwards.
    std::variant<Null, bool, double, std::string, std::shared_ptr<JsonArray>, std::shared_ptr<JsonObject>> value_;
};

struct JsonLimits {
    std::size_t max_bytes = 1024 * 1024;
    std::size_t max_depth = 64;
};

// Parses one JSON text. Errors name the problem and its byte offset.
Result<JsonValue> parse_json(std::string_view text, JsonLimits limits = {});

// The JSON string literal for `text` (quotes included). Invalid UTF-8 becomes U+FFFD; characters that
// could end a script element or a line in a script ("<", "\u2028", "\u2029") are escaped as well, so
// the literal can be placed inside a script.
std::string json_quote(std::string_view text);

} // namespace base
