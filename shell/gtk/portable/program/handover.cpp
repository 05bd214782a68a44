/*
 * Writes startup tokens as a tab-separated line, reads such lines back and merges them into one
 * pair. Values given to startup_tokens() and values read from a line both pass through token(), so
 * the same rule holds for both.
 */
#include "shell/gtk/portable/program/handover.hpp"

#include <algorithm>

namespace shell {

namespace {

constexpr std::size_t longest_token = 256;

std::string token(std::string_view value)
{
    // Space, tab and newline fail the first comparison, so no token can contain the separators of
    // handover_line().
    bool valid = value.size() <= longest_token &&
                 std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < 0x7f; });
    return valid ? std::string(value) : std::string();
}

StartupTokens parse_line(std::string_view line)
{
    auto tab = line.find('\t');
    if (tab == std::string_view::npos)
        return {};
    return {token(line.substr(0, tab)), token(line.substr(tab + 1))};
}

} // namespace

StartupTokens startup_tokens(const char* activation_token, const char* startup_id)
{
    return {token(activation_token ? activation_token : ""), token(startup_id ? startup_id : "")};
}

std::string handover_line(const StartupTokens& tokens)
{
    return tokens.activation_token + '\t' + tokens.startup_id + '\n';
}

std::vector<StartupTokens> read_handovers(std::string_view bytes)
{
    std::vector<StartupTokens> handovers;
    while (!bytes.empty()) {
        auto end = bytes.find('\n');
        handovers.push_back(parse_line(bytes.substr(0, end)));
        // Without a newline, end is npos and end + 1 would wrap to 0, removing nothing and looping
        // forever.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return handovers;
}

StartupTokens latest_handover(const std::vector<StartupTokens>& handovers)
{
    StartupTokens latest;
    for (const auto& tokens : handovers) {
        // Each token is merged on its own: {a, x} followed by {b, none} gives {b, x}.
        if (!tokens.activation_token.empty())
            latest.activation_token = tokens.activation_token;
        if (!tokens.startup_id.empty())
            latest.startup_id = tokens.startup_id;
    }
    return latest;
}

} // namespace shell
