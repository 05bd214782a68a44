/*
 * Decides under a mutex which line, if any, a drop earns, and writes it after the lock is
 * released, so a slow writer does not hold up other threads.
 */
#include "shell/page/bridge/dropped_request_log.hpp"

#include <utility>

namespace shell {

DroppedRequestLog::DroppedRequestLog(Write write, Clock clock) : write_(std::move(write)), clock_(std::move(clock)) {}

void DroppedRequestLog::dropped()
{
    std::string line;
    {
        std::lock_guard lock(mutex_);
        const auto now = clock_();
        if (written_in_full_ < lines_in_full) {
            ++written_in_full_;
            line = dropped_request_line;
        } else {
            ++unwritten_;
            // The current drop is already counted: with the fifth line at 0 s, drops at 3 and 6 s
            // stay silent and one at 10 s writes a count of 3.
            if (now - last_line_ < count_interval)
                return;
            line = dropped_requests_count_line(unwritten_);
            unwritten_ = 0;
        }
        last_line_ = now;
    }
    write_(line);
}

std::string dropped_requests_count_line(std::uint64_t count)
{
    if (count == 1)
        return "1 more bridge request was dropped: its bridge key did not match";
    return std::to_string(count) + " more bridge requests were dropped: their bridge keys did not match";
}

} // namespace shell
