// The options a web view is created with that a backend hands to its engine: the runtime's extra
// arguments and the language.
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

// The language tag of a POSIX locale name, as the engine takes it: "de_DE.UTF-8" gives "de-DE",
// "pt_BR@euro" "pt-BR", "fr" "fr". Nothing for "C", "POSIX" or an empty name; the engine's default
// applies then.
std::optional<std::string> posix_locale_language(std::string_view locale_name);

} // namespace shell
