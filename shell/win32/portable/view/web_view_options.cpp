/*
 * Builds the runtime's argument text from a fixed start, to which the options append.
 */
#include "shell/win32/portable/view/web_view_options.hpp"

namespace shell {

std::string runtime_arguments(const RuntimeArgumentOptions& options)
{
    // Returns before autoplay and proxy are looked at, so neither adds to an explicit text, even
    // an empty one.
    if (options.explicit_arguments)
        return *options.explicit_arguments;
    std::string text = "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
    if (options.autoplay)
        text += " --autoplay-policy=no-user-gesture-required";
    if (options.proxy) {
        text +=
            options.proxy->kind == ProxyConfig::Kind::http ? " --proxy-server=http://" : " --proxy-server=socks5://";
        text += options.proxy->host + ":" + std::to_string(options.proxy->port);
    }
    return text;
}

} // namespace shell
