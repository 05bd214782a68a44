// The extra arguments a web view's runtime is started with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

struct ProxyConfig {
    enum class Kind { http, socks5 };
    Kind kind = Kind::http;
    std::string host;
    std::uint16_t port = 0;
};

struct RuntimeArgumentOptions {
    bool autoplay = true;
    std::optional<ProxyConfig> proxy;
    // Arguments given explicitly replace the whole text.
    std::optional<std::string> explicit_arguments;
};

// The extra arguments the web-view runtime is started with on Windows.
std::string runtime_arguments(const RuntimeArgumentOptions& options);

} // namespace shell
