/*
 * Plays scripted events against the prompt queue and compares a log of what was settled and shown.
 * An added request waits its turn; when that comes, answers in the SitePermissions store settle it
 * silently, or else its prompt goes up. The user's answer settles the shown request and, if the
 * wish is remembered, goes into the store, which is how it reaches later requests. With a null
 * store, each request is therefore asked.
 */
#include "shell/gtk/portable/permissions/permission_prompt_queue.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using shell::PermissionAnswer;
using shell::PermissionPromptQueue;
using shell::PermissionWish;
using shell::SitePermission;
using shell::SitePermissions;

constexpr const char* a = "https://a.example";
constexpr const char* b = "https://b.example";

// One thing that happens to the queue. Requests are numbered; what follows each step is written as
// "allow 1", "block 2" (settled) and "show 3" (the prompt that is up afterwards, when it changed).
struct Step {
    // add uses the request, origin and wish, answer uses given, and close and refuse need none of
    // these.
    enum class Kind { add, answer, close, refuse } kind;
    // Numbered from 1, because play uses 0 for "no prompt up".
    int request = 0;
    std::string origin;
    PermissionWish wish;
    PermissionAnswer given = PermissionAnswer::block;
};

// With remembered false, the answer is not stored, and stored answers do not settle the request
// either.
Step add(int request, const char* origin, std::vector<SitePermission> kinds, bool remembered = true)
{
    return Step{Step::Kind::add, request, origin, PermissionWish{std::move(kinds), remembered}};
}
Step answer(PermissionAnswer given) { return Step{Step::Kind::answer, 0, {}, {}, given}; }
Step close() { return Step{Step::Kind::close}; }
Step refuse() { return Step{Step::Kind::refuse}; }

// Plays the steps as the prompt does and writes down what the user and the page would see.
std::vector<std::string> play(const std::vector<Step>& steps, SitePermissions* kept)
{
    PermissionPromptQueue<int> queue;
    std::vector<std::string> seen;
    // Logs in the order the queue returns the requests, so the expected lists fix that order too.
    auto write = [&](const auto& settled) {
        for (const auto& one : settled)
            seen.push_back((one.allow ? "allow " : "block ") + std::to_string(one.request));
    };
    for (const auto& step : steps) {
        // The number and the flag are copied out before the step runs, since the step may remove
        // this request and the pointer must not be read after that.
        const auto* before = queue.shown();
        int shown_before = before ? before->request : 0;
        bool remembered = before && before->wish.remembered;
        switch (step.kind) {
        case Step::Kind::add:
            queue.add(step.request, step.origin, step.wish);
            // A request added while another prompt is up logs nothing here, even if the store
            // already decides it; it is settled when its turn comes.
            write(queue.advance(kept));
            break;
        case Step::Kind::answer:
        case Step::Kind::close: {
            // Closing passes no answer, which blocks the shown request but stores nothing, so the
            // next request of the same site and kind is asked.
            auto given = step.kind == Step::Kind::answer ? std::optional(step.given) : std::nullopt;
            auto answered = queue.answer(given, kept);
            // The store changes only if there is one, a real answer was given and the shown wish
            // is remembered. With no prompt up, remembered is false, so no change is expected.
            EXPECT_EQ(answered.kept_changed, kept && given && remembered);
            write(answered.settled);
            // Makes any prompt that is up after an answer count as new, so a request that wrongly
            // stayed up would appear in the log a second time.
            shown_before = 0;
            break;
        }
        // The store is not passed, so refusing everything cannot leave a kept block behind.
        case Step::Kind::refuse: write(queue.refuse_all()); break;
        }
        if (const auto* now = queue.shown(); now && now->request != shown_before)
            seen.push_back("show " + std::to_string(now->request));
    }
    return seen;
}

// In the second case, blocking request 1 also decides request 3, but request 2 of the other site
// stands between them. The log therefore reads "block 1", "show 2", "allow 2", "block 3": a stored
// answer does not let a request overtake the queue.
TEST(PermissionPromptQueue, AsksOneAtATimeAndLetsAnAnswerSettleTheRequestsItDecides)
{
    using enum SitePermission;
    const auto allow = PermissionAnswer::allow;
    const auto block = PermissionAnswer::block;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"one prompt at a time, in the order asked",
         {add(1, a, {camera}), add(2, b, {geolocation}), answer(allow), answer(block)},
         {"show 1", "allow 1", "show 2", "block 2"}},
        {"an answer settles the waiting requests of that site and kind",
         {add(1, a, {notifications}), add(2, b, {notifications}), add(3, a, {notifications}), answer(block),
          answer(allow)},
         {"show 1", "block 1", "show 2", "allow 2", "block 3"}},
        {"...and only those",
         {add(1, a, {notifications}), add(2, a, {notifications}), add(3, a, {camera}), add(4, b, {notifications}),
          answer(allow)},
         {"show 1", "allow 1", "allow 2", "show 3"}},
        {"a request for two kinds is asked while one of them is unanswered",
         {add(1, a, {camera}), add(2, a, {camera, microphone}), answer(allow)},
         {"show 1", "allow 1", "show 2"}},
        {"...and refused once one of them is blocked",
         {add(1, a, {camera}), add(2, a, {camera, microphone}), answer(block)},
         {"show 1", "block 1", "block 2"}},
        {"closing the prompt blocks this time only",
         {add(1, a, {geolocation}), add(2, a, {geolocation}), close(), answer(allow)},
         {"show 1", "block 1", "show 2", "allow 2"}},
        {"an answer to a wish that is not remembered decides nothing else",
         {add(1, a, {camera}, false), add(2, a, {camera}), answer(allow)},
         {"show 1", "allow 1", "show 2"}},
        {"refusing all settles the shown request first, then the waiting ones; the next request is asked",
         {add(1, a, {camera}), add(2, b, {camera}), add(3, a, {clipboard}), refuse(), add(4, a, {camera})},
         {"show 1", "block 1", "block 2", "block 3", "show 4"}},
        {"an answer with no prompt up does nothing", {answer(allow), close(), add(1, a, {camera})}, {"show 1"}},
    };
    for (const auto& one : cases) {
        // A new store for each case, or an answer kept in one would settle requests in the next.
        SitePermissions kept;
        EXPECT_EQ(play(one.steps, &kept), one.seen) << one.name;
    }
}

TEST(PermissionPromptQueue, KeptAnswersSettleNewRequestsAndTakeTheUsersAnswers)
{
    using enum SitePermission;
    // Shared by the plays below while each play makes its own queue, so answers given in one are
    // still in force in the next.
    SitePermissions kept;
    kept.remember(a, geolocation, PermissionAnswer::allow);
    // Camera alone is enough to block request 3, which also wants the unanswered microphone.
    kept.remember(a, camera, PermissionAnswer::block);

    // Settled without a prompt when their turn comes; a wish that is not remembered is asked all the same.
    EXPECT_EQ(play({add(1, a, {geolocation}), add(2, b, {geolocation}), add(3, a, {camera, microphone}),
                    add(4, a, {geolocation}, false), answer(PermissionAnswer::allow), answer(PermissionAnswer::block)},
                   &kept),
              (std::vector<std::string>{"allow 1", "show 2", "allow 2", "block 3", "show 4", "block 4"}));
    EXPECT_EQ(kept.answer(b, geolocation), PermissionAnswer::allow);
    EXPECT_EQ(kept.answer(a, geolocation), PermissionAnswer::allow); // the unremembered block left it

    // Both kinds of one request are kept.
    play({add(1, b, {camera, microphone}), answer(PermissionAnswer::block)}, &kept);
    // One answer to a request for two kinds is stored under each kind separately, so either can
    // later be looked up alone.
    EXPECT_EQ(kept.answer(b, camera), PermissionAnswer::block);
    EXPECT_EQ(kept.answer(b, microphone), PermissionAnswer::block);

    // A program's answer is kept for its scheme: another program of the same site is asked about.
    auto program = [](int request, const char* origin, const char* scheme) {
        return Step{Step::Kind::add, request, origin, PermissionWish{{external_programs}, true, {}, scheme}};
    };
    // Request 2 has the scheme just allowed and passes silently; request 3 differs only in its
    // scheme and is asked; request 4 then takes over the block.
    EXPECT_EQ(play({program(1, a, "zoommtg"), answer(PermissionAnswer::allow), program(2, a, "zoommtg"),
                    program(3, a, "msteams"), answer(PermissionAnswer::block), program(4, a, "msteams")},
                   &kept),
              (std::vector<std::string>{"show 1", "allow 1", "allow 2", "show 3", "block 3", "block 4"}));
    EXPECT_EQ(kept.answer(a, external_programs, "zoommtg"), PermissionAnswer::allow);
    EXPECT_EQ(kept.answer(a, external_programs, "msteams"), PermissionAnswer::block);

    // Without kept answers every request is asked and nothing is remembered.
    EXPECT_EQ(play({add(1, a, {geolocation}), add(2, a, {geolocation}), answer(PermissionAnswer::allow)}, nullptr),
              (std::vector<std::string>{"show 1", "allow 1", "show 2"}));
}

} // namespace
