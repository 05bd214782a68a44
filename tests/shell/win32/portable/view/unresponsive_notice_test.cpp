#include "shell/win32/portable/view/unresponsive_notice.hpp"

#include <gtest/gtest.h>

namespace {

using shell::UnresponsiveNotice;
using namespace std::chrono_literals;

const UnresponsiveNotice::Clock::time_point start{};

TEST(UnresponsiveNotice, TheFirstReportShowsItAndTheRepeatsDoNotAgain)
{
    UnresponsiveNotice notice;
    EXPECT_FALSE(notice.hanging());
    EXPECT_TRUE(notice.reported(start));
    EXPECT_TRUE(notice.shown());
    EXPECT_FALSE(notice.reported(start + 3s));
    EXPECT_TRUE(notice.shown());
    EXPECT_TRUE(notice.hanging());
}

TEST(UnresponsiveNotice, WaitingHoldsForAWhileThenTheNoticeComesBack)
{
    UnresponsiveNotice notice;
    notice.reported(start);
    notice.wait(start + 1s);
    EXPECT_FALSE(notice.shown());
    // Still hanging: the strip's way back ends the page too.
    EXPECT_TRUE(notice.hanging());
    EXPECT_FALSE(notice.reported(start + 4s));
    EXPECT_FALSE(notice.reported(start + 1s + UnresponsiveNotice::wait_holds - 1ms));
    EXPECT_TRUE(notice.reported(start + 1s + UnresponsiveNotice::wait_holds));
    EXPECT_TRUE(notice.shown());
}

TEST(UnresponsiveNotice, ANewDocumentOrLeavingEndsTheHang)
{
    UnresponsiveNotice notice;
    notice.reported(start);
    notice.ended();
    EXPECT_FALSE(notice.shown());
    EXPECT_FALSE(notice.hanging());
    // A later hang shows the notice at once, even within a wait chosen for the page before.
    notice.reported(start + 1s);
    notice.wait(start + 2s);
    notice.ended();
    EXPECT_TRUE(notice.reported(start + 3s));
}

} // namespace
