/*
 * Splits command texts into views that are valid only as long as the text passed in, reads channel
 * numbers strictly, and words the failures that name a command.
 */
#include "shell/page/bridge/command.hpp"

#include <limits>

namespace shell {

CommandName split_command(std::string_view text)
{
    if (!text.starts_with(service_command_prefix))
        return {};
    std::string_view rest = text.substr(service_command_prefix.size());
    CommandName name;
    name.is_service = true;
    std::size_t bar = rest.find('|');
    if (bar == std::string_view::npos) {
        name.service = rest;
        return name;
    }
    name.service = rest.substr(0, bar);
    std::string_view after = rest.substr(bar + 1);
    // "plugin:a|b|c" gives service "a" and command "b"; without a second bar, find returns npos
    // and substr takes all that is left.
    name.command = after.substr(0, after.find('|'));
    return name;
}

std::optional<std::uint32_t> parse_channel_id(std::string_view value)
{
    for (char c : value)
        if (c < 0x20 || c > 0x7E)
            return std::nullopt;
    // One sign at most: "+7" reads as 7, while "+" and "++7" give nothing.
    if (value.starts_with('+'))
        value.remove_prefix(1);
    if (value.empty())
        return std::nullopt;
    std::uint64_t number = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after each digit, so number is below 2^32 before the next multiplication and
        // cannot overflow its 64 bits.
        if (number > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(number);
}

std::string not_allowed_answer(std::string_view command_text)
{
    return "Command " + std::string(command_text) + " not allowed by ACL";
}

std::string not_found_answer(std::string_view name) { return "Command " + std::string(name) + " not found"; }

} // namespace shell
