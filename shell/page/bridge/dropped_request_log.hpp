// The lines about bridge requests dropped for a wrong bridge key. Every such request would otherwise
// write one, and a page can send a hundred thousand in a second: the first few each get their line,
// then one line now and then counts those dropped since.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace shell {

class DroppedRequestLog {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Write = std::function<void(std::string_view line)>;

    // How many drops get a line each, and how often at most a count follows them.
    static constexpr unsigned lines_in_full = 5;
    static constexpr std::chrono::seconds count_interval{10};

    explicit DroppedRequestLog(Write write, Clock clock = std::chrono::steady_clock::now);

    // Notes one dropped request, writing a line when one is due. Safe to call from any thread.
    void dropped();

private:
    Write write_;
    Clock clock_;
    std::mutex mutex_;
    unsigned written_in_full_ = 0;
    std::uint64_t unwritten_ = 0;
    std::chrono::steady_clock::time_point last_line_{};
};

// The line for one dropped request; it names neither key.
inline constexpr std::string_view dropped_request_line = "a bridge request was dropped: its bridge key did not match";

// The line that counts `count` drops not written one by one.
std::string dropped_requests_count_line(std::uint64_t count);

} // namespace shell
