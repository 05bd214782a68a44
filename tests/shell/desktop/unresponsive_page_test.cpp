#include "shell/desktop/unresponsive_page.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using shell::LeaveAction;
using shell::UnresponsivePage;

TEST(UnresponsivePage, TheNoticeShowsWhileTheProcessDoesNotAnswerAndGoesWhenItDoes)
{
    UnresponsivePage page;
    EXPECT_FALSE(page.notice_shown());
    page.stopped_answering();
    EXPECT_TRUE(page.notice_shown());
    EXPECT_FALSE(page.end_process_now()); // nobody asked to leave
    page.started_answering();
    EXPECT_FALSE(page.notice_shown());
    // Each later stop shows it again.
    page.stopped_answering();
    EXPECT_TRUE(page.notice_shown());
    page.process_ended();
    EXPECT_FALSE(page.notice_shown());
}

TEST(UnresponsivePage, WaitHidesTheNoticeForAWhileOrUntilTheProcessAnswers)
{
    UnresponsivePage page;
    page.wait(); // nothing to wait for: no effect on the next stop
    page.stopped_answering();
    EXPECT_TRUE(page.notice_shown());
    page.wait();
    EXPECT_FALSE(page.notice_shown());
    page.waited_long_enough();
    EXPECT_TRUE(page.notice_shown()); // still stuck: asked again

    page.wait();
    page.started_answering();
    page.waited_long_enough(); // the wait's time runs out after the page answered
    EXPECT_FALSE(page.notice_shown());
    // A wait is for one stop: the next one shows the notice at once.
    page.wait();
    page.stopped_answering();
    EXPECT_TRUE(page.notice_shown());
}

TEST(UnresponsivePage, LeavingAProcessThatDoesNotAnswerEndsIt)
{
    struct Case {
        const char* what;
        bool stopped_before;   // the engine said so before the user asked
        bool stopped_after;    // the engine says so after the load was handed over
        bool committed_before; // a document committed before that
        LeaveAction action;
        bool end_after;
    };
    const Case cases[] = {
        {"answering all along", false, false, false, LeaveAction::load, false},
        {"known stuck: at once", true, false, false, LeaveAction::end_process_then_load, false},
        // Stuck, found out through the very load that leaves: ended then.
        {"found out through the load", false, true, false, LeaveAction::load, true},
        // The dashboard committed, then its own process stops answering: a new hang, no leave.
        {"stuck after the dashboard came", false, true, true, LeaveAction::load, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnresponsivePage page;
        if (c.stopped_before)
            page.stopped_answering();
        EXPECT_EQ(page.leave(), c.action);
        if (c.action == LeaveAction::end_process_then_load)
            page.process_ended();
        if (c.committed_before)
            page.document_committed();
        if (c.stopped_after)
            page.stopped_answering();
        EXPECT_EQ(page.end_process_now(), c.end_after);
        if (c.end_after) {
            page.process_ended();
            EXPECT_FALSE(page.end_process_now());
            EXPECT_FALSE(page.notice_shown());
        }
    }
}

TEST(UnresponsivePage, ALeaveTheProcessTookInTimeIsNotEndedLater)
{
    UnresponsivePage page;
    EXPECT_EQ(page.leave(), LeaveAction::load);
    page.stopped_answering(); // a stop a moment long, with the load waiting behind it ...
    EXPECT_TRUE(page.end_process_now());
    UnresponsivePage other;
    EXPECT_EQ(other.leave(), LeaveAction::load);
    other.document_committed(); // ... or the dashboard came: the later stop is the dashboard's own
    other.stopped_answering();
    EXPECT_FALSE(other.end_process_now());
    EXPECT_TRUE(other.notice_shown());
}

TEST(UnresponsivePageTexts, NameTheSiteAndTheWayBack)
{
    base::Origin dashboard = base::parse_url("https://app.korvelle.com/")->origin_tuple();
    struct Case {
        const char* document;
        const char* message;
        const char* leave;
    };
    const Case cases[] = {
        {"https://app.korvelle.com/reports", "The dashboard is not responding.", "Reload the dashboard"},
        {"https://example.com/", "example.com is not responding.", "Back to the dashboard"},
        {"http://app.korvelle.com:8080/", "app.korvelle.com:8080 is not responding.", "Back to the dashboard"},
        {"https://\xD0\xB0pp.korvelle.com/", "xn--pp-6kc.korvelle.com is not responding.", "Back to the dashboard"},
        {"data:text/html,<b>The dashboard</b>", "This page is not responding.", "Back to the dashboard"},
        {"about:blank", "This page is not responding.", "Back to the dashboard"},
        {"not an address", "This page is not responding.", "Back to the dashboard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        auto texts = shell::unresponsive_page_texts(c.document, dashboard);
        EXPECT_EQ(texts.message, c.message);
        EXPECT_EQ(texts.wait, "Wait");
        EXPECT_EQ(texts.leave, c.leave);
    }
}

} // namespace
