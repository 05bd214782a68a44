/*
 * Walks one DropTracker through whole drags in turn, then checks how a DropNotice of each kind is
 * turned into the event a page receives. The tracker carries state from call to call: an entry
 * with files opens a drag, moves keep it open, and a drop or a leave closes it. Outside an open
 * drag its calls return nothing.
 */
#include "shell/page/bridge/drop_notice.hpp"

#include <gtest/gtest.h>

namespace {

using Kind = shell::DropNotice::Kind;

TEST(DropTracker, ReportsOnlyADragThatEnteredWithFiles)
{
    shell::DropTracker tracker;
    auto entered = tracker.entered({"/home/ada/a.txt", "/tmp/b c.png"}, {10, 20});
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->kind, Kind::entered);
    EXPECT_EQ(entered->paths.size(), 2u);
    EXPECT_EQ(entered->position, (shell::PhysicalPoint{10, 20}));

    auto over = tracker.moved({11, 21});
    ASSERT_TRUE(over);
    EXPECT_EQ(over->kind, Kind::over);
    EXPECT_TRUE(over->paths.empty());

    // The drop call is given a position only, so the paths expected here are the ones kept from
    // the entry.
    auto dropped = tracker.dropped({12, 22});
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->kind, Kind::dropped);
    EXPECT_EQ(dropped->paths, (std::vector<std::string>{"/home/ada/a.txt", "/tmp/b c.png"}));
    // The drag is over: nothing more to report.
    EXPECT_FALSE(tracker.moved({0, 0}));
    EXPECT_FALSE(tracker.left());

    // A drag without files is not reported at all, now or later.
    EXPECT_FALSE(tracker.entered({}, {1, 1}));
    EXPECT_FALSE(tracker.moved({2, 2}));
    EXPECT_FALSE(tracker.dropped({3, 3}));

    ASSERT_TRUE(tracker.entered({"/x"}, {1, 1}));
    auto left = tracker.left();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->kind, Kind::left);
    EXPECT_FALSE(tracker.dropped({1, 1}));
}

TEST(DropTracker, NoticesBecomePageEvents)
{
    struct Case {
        shell::DropNotice notice;
        std::string name;
        std::string payload;
    };
    // A move's payload has a position but no paths, a leave's is the JSON null, and a quote inside
    // a path must arrive escaped.
    const Case cases[] = {
        {{Kind::entered, {"/tmp/a \"b\".txt"}, {3, 4}},
         "shell://drag-enter",
         R"({"paths":["/tmp/a \"b\".txt"],"position":{"x":3,"y":4}})"},
        {{Kind::over, {}, {-5, 6}}, "shell://drag-over", R"({"position":{"x":-5,"y":6}})"},
        {{Kind::dropped, {"/a", "/b"}, {7, 8}},
         "shell://drag-drop",
         R"({"paths":["/a","/b"],"position":{"x":7,"y":8}})"},
        {{Kind::left, {}, {}}, "shell://drag-leave", "null"},
    };
    for (const auto& c : cases) {
        auto event = shell::drop_page_event(c.notice);
        EXPECT_EQ(event.name, c.name);
        EXPECT_EQ(event.payload_json, c.payload);
    }
}

} // namespace
