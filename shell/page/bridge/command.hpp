// Command texts as pages send them: "plugin:" + service + "|" + command for a service's command, any
// other text for a command of the application itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view service_command_prefix = "plugin:";

// The bridge's own channel service and its one command, which hands a page data queued on a channel.
inline constexpr std::string_view channel_service_name = "ipc-channels";
inline constexpr std::string_view channel_fetch_command = "plugin:ipc-channels|fetch-data";
// The request header that names the channel for the fetch command.
inline constexpr std::string_view channel_id_header = "Ipc-Channel-Id";

struct CommandName {
    bool is_service = false;
    // For a service command: the text between "plugin:" and the first "|", and the text after it up
    // to a second "|" (empty when there is no "|"). Views into the command text.
    std::string_view service;
    std::string_view command;
};

// Splits a command text. The prefix is matched exactly, letter case included.
CommandName split_command(std::string_view text);

// A channel number from its header value: printable characters holding a decimal number that fits in
// 32 bits, optionally preceded by "+". Nothing for anything else.
std::optional<std::uint32_t> parse_channel_id(std::string_view header_value);

// The fixed answers of the bridge.
std::string not_allowed_answer(std::string_view command_text);
std::string not_found_answer(std::string_view name);
inline constexpr std::string_view missing_channel_id_answer = "missing channel id header";
inline constexpr std::string_view channel_data_not_found_answer = "data not found";

} // namespace shell
