/*
 * Builds the runtime's argument text and turns a POSIX locale name into a language tag; the two
 * functions share no state.
 */
#include "shell/webview_options.hpp"

namespace shell {

std::string runtime_arguments(const RuntimeArgumentOptions& options)
{
    // An explicit text, even an empty one, makes the autoplay and proxy options count for nothing.
    if (options.explicit_arguments)
        return *options.explicit_arguments;
    std::string text = "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
    if (options.autoplay)
        text += " --autoplay-policy=no-user-gesture-required";
    if (options.proxy) {
        text += options.proxy->kind == ProxyConfig::Kind::http ? " --proxy-server=http://" : " --proxy-server=socks5://";
        text += options.proxy->host + ":" + std::to_string(options.proxy->port);
    }
    return text;
}

std::optional<std::string> posix_locale_language(std::string_view name)
{
    // The cut comes before the comparison, so "C.UTF-8" becomes "C" and gives nothing.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return std::nullopt;
    std::string tag;
    // One character other than an ASCII letter, a digit, "_" or "-" rejects the whole name.
    for (char c : name) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if (c == '_' || c == '-')
            tag.push_back('-');
        else if (letter || digit)
            tag.push_back(c);
        else
            return std::nullopt;
    }
    return tag;
}

} // namespace shell
