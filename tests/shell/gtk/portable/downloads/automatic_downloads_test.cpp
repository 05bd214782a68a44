// Which of a page's downloads need the site's permission.
#include "shell/gtk/portable/downloads/automatic_downloads.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using shell::DownloadStart;
using shell::PermissionAnswer;

TEST(AutomaticDownloads, OnlyOneFollowingTheUsersActionGoesUnasked)
{
    constexpr auto allow = PermissionAnswer::allow;
    constexpr auto block = PermissionAnswer::block;
    constexpr auto none = std::nullopt;
    struct Step {
        bool dismiss; // the user closes the question, else a download starts
        std::uint64_t user_actions;
        std::uint64_t at_document;
        std::chrono::milliseconds since_last_action;
        std::optional<PermissionAnswer> kept;
        DownloadStart start;
    };
    const std::vector<Step> steps = {
        // With no action at all, even the first download asks; so does every one after it.
        {false, 0, 0, 0ms, none, DownloadStart::ask},
        {false, 0, 0, 0ms, none, DownloadStart::ask},
        // The user pressed on the page: one download goes, the next asks.
        {false, 1, 0, 200ms, none, DownloadStart::go},
        {false, 1, 0, 300ms, none, DownloadStart::ask},
        // A press long ago lets nothing through.
        {false, 2, 0, 6s, none, DownloadStart::ask},
        // The click that led to a new document starts none of its downloads.
        {false, 3, 3, 500ms, none, DownloadStart::ask},
        // An answer kept for the site decides for the downloads the page starts itself...
        {false, 3, 3, 500ms, block, DownloadStart::refuse},
        {false, 3, 3, 500ms, allow, DownloadStart::go},
        // ...not for the one that follows the user's action.
        {false, 4, 3, 100ms, block, DownloadStart::go},
        {false, 4, 3, 100ms, block, DownloadStart::refuse},
        // Escape on the question: the burst is refused unasked until the user acts again.
        {true, 4, 3, 0ms, none, DownloadStart::refuse},
        {false, 4, 3, 1s, none, DownloadStart::refuse},
        {false, 4, 3, 2s, none, DownloadStart::refuse},
        {false, 5, 3, 100ms, none, DownloadStart::go},
        {false, 5, 3, 200ms, none, DownloadStart::ask},
    };
    shell::AutomaticDownloads downloads;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.dismiss)
            downloads.question_dismissed(step.user_actions);
        else
            EXPECT_EQ(downloads.start(step.user_actions, step.at_document, step.since_last_action, step.kept),
                      step.start)
                << "step " << i;
    }
}

} // namespace
