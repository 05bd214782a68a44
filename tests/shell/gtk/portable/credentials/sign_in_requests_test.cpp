#include "shell/gtk/portable/credentials/sign_in_requests.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using shell::SignInAnswer;
using shell::SignInRequest;
using shell::SignInRequests;

const std::string dashboard = "https://app.korvelle.test";
const std::string other = "https://intranet.example";

SignInRequest from(const std::string& origin, bool retry = false, std::string realm = "Staff")
{
    return {origin, std::move(realm), false, retry};
}

// Asks, then closes the dialog at once with `given`; the answer it got.
SignInAnswer asked(SignInRequests& requests, const SignInRequest& request, bool given, std::chrono::milliseconds at)
{
    SignInAnswer answer = requests.request(request, at);
    if (answer == SignInAnswer::ask)
        requests.closed(request, given, at);
    return answer;
}

TEST(SignInRequests, OnlyADocumentLoadOrThePageItselfIsAskedAbout)
{
    SignInRequests requests;
    requests.page_committed(dashboard);
    // A subresource of another site, of a frame's site, a proxy's question: with no load of theirs.
    EXPECT_EQ(asked(requests, from(other), false, 0ms), SignInAnswer::refuse);
    EXPECT_EQ(asked(requests, {"http://proxy.example:3128", "Proxy", true, false}, true, 0ms), SignInAnswer::ask);
    // The page in the window asking for its own.
    EXPECT_EQ(asked(requests, from(dashboard), true, 0ms), SignInAnswer::ask);

    // A frame of the other site loading: asked, until its response came.
    requests.document_load(other);
    EXPECT_EQ(asked(requests, from(other), true, 10ms), SignInAnswer::ask);
    EXPECT_EQ(asked(requests, from(other, true), true, 20ms), SignInAnswer::ask);
    requests.document_response(other);
    EXPECT_EQ(asked(requests, from(other), true, 30ms), SignInAnswer::refuse);

    // Two loads to the one site: the first response ends one wait only; the finished page ends all.
    requests.document_load(other);
    requests.document_load(other);
    requests.document_response(other);
    EXPECT_EQ(asked(requests, from(other), true, 40ms), SignInAnswer::ask);
    requests.page_loaded();
    EXPECT_EQ(asked(requests, from(other), true, 50ms), SignInAnswer::refuse);

    // Loads without end, none answered: the oldest waits no longer.
    requests.document_load(other);
    for (std::size_t i = 0; i < SignInRequests::waiting_limit; ++i)
        requests.document_load("https://frame" + std::to_string(i) + ".example");
    EXPECT_EQ(asked(requests, from(other), true, 55ms), SignInAnswer::refuse);
    EXPECT_EQ(asked(requests, from("https://frame0.example"), true, 56ms), SignInAnswer::ask);

    // Another page in the window: the dashboard is not the page any longer.
    requests.page_committed(other);
    EXPECT_EQ(asked(requests, from(dashboard), true, 60ms), SignInAnswer::refuse);
    requests.page_committed("");
    EXPECT_EQ(asked(requests, from(other), true, 70ms), SignInAnswer::refuse);
}

TEST(SignInRequests, OneDialogAtATime)
{
    SignInRequests requests;
    requests.page_committed(dashboard);
    requests.document_load(other);
    ASSERT_EQ(requests.request(from(dashboard), 0ms), SignInAnswer::ask);
    EXPECT_EQ(requests.request(from(other), 0ms), SignInAnswer::refuse);
    EXPECT_EQ(requests.request(from(dashboard, false, "Another"), 0ms), SignInAnswer::refuse);
    requests.closed(from(dashboard), true, 100ms);
    EXPECT_EQ(requests.request(from(other), 100ms), SignInAnswer::ask);
}

TEST(SignInRequests, ARefusedPasswordIsAskedForAFewTimesInARow)
{
    SignInRequests requests;
    requests.page_committed(dashboard);
    std::chrono::milliseconds at = 0ms;
    EXPECT_EQ(asked(requests, from(dashboard), true, at), SignInAnswer::ask);
    for (int retry = 1; retry < SignInRequests::tries; ++retry)
        EXPECT_EQ(asked(requests, from(dashboard, true), true, at += 1000ms), SignInAnswer::ask) << retry;
    EXPECT_EQ(asked(requests, from(dashboard, true), true, at += 1000ms), SignInAnswer::refuse);
    // The page asking at once again gets none; once the quiet time is over, a fresh count.
    EXPECT_EQ(asked(requests, from(dashboard), true, at + SignInRequests::quiet - 1ms), SignInAnswer::refuse);
    at += SignInRequests::quiet;
    for (int ask = 0; ask < SignInRequests::tries; ++ask)
        EXPECT_EQ(asked(requests, from(dashboard, ask > 0), true, at += 10ms), SignInAnswer::ask) << ask;
    // A sign-in that went through starts the count again at the next question.
    EXPECT_EQ(asked(requests, from(dashboard), true, at += 10ms), SignInAnswer::ask);
    EXPECT_EQ(asked(requests, from(dashboard, true), true, at += 10ms), SignInAnswer::ask);
}

TEST(SignInRequests, AfterCancelTheSameServerAndRealmAskingSoonGetsNone)
{
    SignInRequests requests;
    requests.page_committed(dashboard);
    requests.document_load(other);
    EXPECT_EQ(asked(requests, from(other), false, 0ms), SignInAnswer::ask);
    // A page that reloads its frame the moment the user cancels: no dialog again and again.
    requests.document_load(other);
    EXPECT_EQ(asked(requests, from(other), false, 200ms), SignInAnswer::refuse);
    EXPECT_EQ(asked(requests, from(other), false, SignInRequests::quiet - 1ms), SignInAnswer::refuse);
    // Another realm of the server, or another server, is its own question.
    EXPECT_EQ(asked(requests, from(other, false, "Another"), false, 300ms), SignInAnswer::ask);
    EXPECT_EQ(asked(requests, from(dashboard), false, 400ms), SignInAnswer::ask);
    // Later, the user may well want to try again.
    EXPECT_EQ(asked(requests, from(other), true, SignInRequests::quiet), SignInAnswer::ask);
}

} // namespace
