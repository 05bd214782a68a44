#include "shell/page/bridge/dropped_request_log.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using shell::DroppedRequestLog;

struct Recorder {
    std::vector<std::string> lines;
    std::chrono::steady_clock::time_point now{};
    DroppedRequestLog log{[this](std::string_view line) { lines.emplace_back(line); }, [this] { return now; }};

    void drop(unsigned times)
    {
        for (unsigned i = 0; i < times; ++i)
            log.dropped();
    }
};

const std::string one(shell::dropped_request_line);

TEST(DroppedRequestLog, TheFirstFewGetALineEachThenACountNowAndThen)
{
    Recorder r;
    r.drop(100'000);
    // A flood in an instant: the first few lines only.
    EXPECT_EQ(r.lines, std::vector<std::string>(DroppedRequestLog::lines_in_full, one));

    // Within the interval of the last line nothing more; the next drop after it writes the count of
    // all those since, itself included.
    r.now += DroppedRequestLog::count_interval - 1ms;
    r.drop(1);
    EXPECT_EQ(r.lines.size(), DroppedRequestLog::lines_in_full);
    r.now += 1ms;
    r.drop(1);
    ASSERT_EQ(r.lines.size(), DroppedRequestLog::lines_in_full + 1);
    EXPECT_EQ(r.lines.back(), "99997 more bridge requests were dropped: their bridge keys did not match");

    // The count starts again from that line.
    r.now += 1s;
    r.drop(2);
    r.now += DroppedRequestLog::count_interval;
    r.drop(1);
    ASSERT_EQ(r.lines.size(), DroppedRequestLog::lines_in_full + 2);
    EXPECT_EQ(r.lines.back(), "3 more bridge requests were dropped: their bridge keys did not match");

    // After a quiet while, a single drop is written at once.
    r.now += 1h;
    r.drop(1);
    EXPECT_EQ(r.lines.back(), "1 more bridge request was dropped: its bridge key did not match");
    EXPECT_EQ(r.lines.size(), DroppedRequestLog::lines_in_full + 3);
}

TEST(DroppedRequestLog, AFewDropsAreWrittenOneByOne)
{
    Recorder r;
    for (unsigned i = 0; i < DroppedRequestLog::lines_in_full; ++i) {
        r.drop(1);
        r.now += 1ms;
    }
    EXPECT_EQ(r.lines, std::vector<std::string>(DroppedRequestLog::lines_in_full, one));
}

} // namespace
