#include "shell/page/bridge/bridge_key.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <sys/random.h>
#endif

namespace shell {

namespace {

base::Result<void> fill_random(std::uint8_t* bytes, std::size_t size)
{
#ifdef _WIN32
    // Loaded from the system folder when first asked for, rather than imported: an imported library is
    // looked for beside the program before the program's first line can tell where to look.
    static const auto generate = reinterpret_cast<decltype(&BCryptGenRandom)>(reinterpret_cast<void*>(
        GetProcAddress(LoadLibraryExW(L"bcrypt.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32), "BCryptGenRandom")));
    if (generate == nullptr)
        return base::make_error("the system's random source is missing");
    if (!BCRYPT_SUCCESS(generate(nullptr, bytes, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        return base::make_error("the system's random source failed");
#else
    std::size_t filled = 0;
    while (filled < size) {
        ssize_t got = getrandom(bytes + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return base::make_error(std::string("the system's random source failed: ") + std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
#endif
    return {};
}

} // namespace

base::Result<BridgeKey> BridgeKey::generate()
{
    std::array<std::uint8_t, 16> bits{};
    if (auto filled = fill_random(bits.data(), bits.size()); !filled)
        return filled.error();
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bits) {
        text.push_back(hex[byte >> 4]);
        text.push_back(hex[byte & 0xF]);
    }
    return BridgeKey(std::move(text));
}

bool BridgeKey::matches(std::string_view candidate) const
{
    if (candidate.size() != text_.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < text_.size(); ++i)
        difference |= static_cast<unsigned char>(text_[i] ^ candidate[i]);
    // Read through a volatile so the loop is not turned into an early exit.
    volatile unsigned char result = difference;
    return result == 0;
}

} // namespace shell
