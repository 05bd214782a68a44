/*
 * Turns a page's message text into an IpcMessage and builds the script that carries the answer
 * back. Parsing stops at the first problem and returns an error, so a caller gets either a
 * completely filled message or none. The payload alone may have any shape: it is parsed with the
 * rest and then written out again as fresh JSON text, so what travels on is the parsed value and
 * not the page's own spelling of it.
 */
#include "shell/page/bridge/ipc_message.hpp"

#include "base/json/json.hpp"

#include <cmath>

namespace shell {

namespace {

base::Result<std::uint32_t> read_id(const base::JsonValue& value, std::string_view member)
{
    const double* number = value.as_number();
    // The range is tested before the cast because converting a double that does not fit the
    // integer type is undefined. Whole values pass however they were written, so 1e2 gives 100,
    // while 7.5, -1 and 4294967296 are refused.
    if (!number || *number < 0 || *number > 4294967295.0 || std::floor(*number) != *number)
        return base::make_error("\"" + std::string(member) + "\" is not a callback number");
    return static_cast<std::uint32_t>(*number);
}

// Writes a parsed value back as JSON text; numbers as integers when they are whole.
void write_json(const base::JsonValue& value, std::string& out)
{
    if (value.is_null()) {
        out += "null";
    } else if (const bool* flag = value.as_bool()) {
        out += *flag ? "true" : "false";
    } else if (const double* number = value.as_number()) {
        // Below 2^53 in size a whole double is exact and fits a long long, so 5.0 is written as 5.
        // Larger or fractional values take the other branch, where 17 significant digits are
        // enough to read the same double back: 1e20 becomes 1e+20 and 0.1 becomes
        // 0.10000000000000001.
        if (std::floor(*number) == *number && std::fabs(*number) < 9007199254740992.0) {
            out += std::to_string(static_cast<long long>(*number));
        } else {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.17g", *number);
            out += buffer;
        }
    } else if (const std::string* text = value.as_string()) {
        out += base::json_quote(*text);
    } else if (const base::JsonArray* array = value.as_array()) {
        out += "[";
        for (std::size_t i = 0; i < array->size(); ++i) {
            if (i)
                out += ",";
            // The recursion goes no deeper than the nesting limit of 64 that parse_ipc_message
            // gives the parser.
            write_json((*array)[i], out);
        }
        out += "]";
    } else if (const base::JsonObject* object = value.as_object()) {
        out += "{";
        bool first = true;
        for (const auto& [name, member] : *object) {
            if (!first)
                out += ",";
            first = false;
            out += base::json_quote(name) + ":";
            write_json(member, out);
        }
        out += "}";
    }
}

} // namespace

base::Result<IpcMessage> parse_ipc_message(std::string_view text)
{
    auto parsed = base::parse_json(text, {.max_bytes = max_ipc_message_bytes, .max_depth = 64});
    if (!parsed)
        return parsed.error();
    const base::JsonObject* object = parsed->as_object();
    if (!object)
        return base::make_error("the message is not an object");
    // A name outside the list fails the whole message, so a new member has to be added here as
    // well as read below.
    for (const auto& [name, value] : *object)
        if (name != "key" && name != "document" && name != "cmd" && name != "callback" && name != "error" &&
            name != "payload" && name != "headers")
            return base::make_error("unexpected member \"" + name + "\"");

    IpcMessage message;
    const base::JsonValue* key = parsed->find("key");
    const base::JsonValue* command = parsed->find("cmd");
    if (!key || !key->as_string())
        return base::make_error("\"key\" is missing or not text");
    if (!command || !command->as_string())
        return base::make_error("\"cmd\" is missing or not text");
    const base::JsonValue* document = parsed->find("document");
    if (!document || !document->as_string())
        return base::make_error("\"document\" is missing or not text");
    message.key = *key->as_string();
    message.document = *document->as_string();
    message.command = *command->as_string();

    const base::JsonValue* callback = parsed->find("callback");
    const base::JsonValue* error = parsed->find("error");
    if (!callback || !error)
        return base::make_error("\"callback\" or \"error\" is missing");
    auto callback_id = read_id(*callback, "callback");
    if (!callback_id)
        return callback_id.error();
    auto error_id = read_id(*error, "error");
    if (!error_id)
        return error_id.error();
    message.callback = *callback_id;
    message.error = *error_id;

    // A missing payload and an explicit null both end up as the text null, so payload_json always
    // holds a JSON value on success.
    if (const base::JsonValue* payload = parsed->find("payload"))
        write_json(*payload, message.payload_json);
    else
        message.payload_json = "null";

    if (const base::JsonValue* headers = parsed->find("headers")) {
        const base::JsonObject* fields = headers->as_object();
        if (!fields)
            return base::make_error("\"headers\" is not an object");
        // One header value that is not text rejects the message; leaving out "headers" altogether
        // just gives an empty list.
        for (const auto& [name, value] : *fields) {
            if (!value.as_string())
                return base::make_error("header \"" + name + "\" is not text");
            message.headers.emplace_back(name, *value.as_string());
        }
    }
    return message;
}

std::string settle_script(std::string_view document, std::uint32_t id, std::string_view value_json)
{
    // The document name comes from the page, so it is quoted to stay a single string argument.
    // value_json is inserted as it is and must already be JSON, as the text from
    // InvokeAnswer::failure is.
    return "window.__DESKTOP_SHELL__.settle(" + base::json_quote(document) + ", " + std::to_string(id) + ", " +
           std::string(value_json) + ");";
}

} // namespace shell
