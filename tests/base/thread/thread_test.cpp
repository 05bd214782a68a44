/*
 * Runs real threads and checks what join brings back: the value the callable returned, or the
 * error text when the thread ended in a fatal error. The new thread looks up its own stack size
 * and name in look_at_current_thread, and they travel home as its result. Each test checks that
 * the spawn succeeded before it uses the handle.
 */
#include "base/thread/thread.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <fstream>
#include <memory>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Seen {
    std::size_t stack_size = 0;
    std::string name;
};

// What the OS says about the calling thread: its stack size and its name.
Seen look_at_current_thread()
{
    Seen seen;
    pthread_attr_t attributes;
    // On failure stack_size stays 0, which no expectation accepts, so the test cannot pass by
    // accident.
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &seen.stack_size);
        pthread_attr_destroy(&attributes);
    }
    // The comm file belongs to one thread, so its path needs the kernel's thread id, not the
    // pthread_t value.
    auto tid = static_cast<long>(syscall(SYS_gettid));
    std::ifstream comm("/proc/self/task/" + std::to_string(tid) + "/comm");
    std::getline(comm, seen.name);
    return seen;
}

TEST(Thread, RunsWithTheRequestedStackSizeAndName)
{
    auto thread = base::spawn_thread({.name = "stack-probe", .stack_size = 8 * 1024 * 1024},
                                     [] { return look_at_current_thread(); });
    ASSERT_TRUE(thread.ok()) << thread.error().text;
    auto seen = thread->join();
    ASSERT_TRUE(seen.ok());
    EXPECT_EQ(seen->stack_size, 8u * 1024 * 1024);
    EXPECT_EQ(seen->name, "stack-probe");
}

TEST(Thread, LongNamesAreCutToWhatTheKernelKeeps)
{
    auto thread = base::spawn_thread({.name = "a-rather-long-thread-name", .stack_size = 1024 * 1024},
                                     [] { return look_at_current_thread().name; });
    ASSERT_TRUE(thread.ok());
    // Linux keeps 16 bytes for a thread name including the final NUL, so 15 characters survive.
    EXPECT_EQ(*thread->join(), "a-rather-long-t");
}

TEST(Thread, MovesAMoveOnlyResultOut)
{
    // The lambda is mutable because a const capture could not be moved from.
    auto thread = base::spawn_thread({.name = "mover", .stack_size = 1024 * 1024},
                                     [value = std::make_unique<int>(7)]() mutable { return std::move(value); });
    ASSERT_TRUE(thread.ok());
    auto result = thread->join();
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(**result, 7);
}

TEST(Thread, AFatalErrorEndsTheThreadWithItsReport)
{
    // Capture starts before the spawn, since the thread may write at any moment, and ends after
    // join, when its report is complete.
    testing::internal::CaptureStderr();
    auto thread = base::spawn_thread({.name = "doomed", .stack_size = 1024 * 1024},
                                     []() -> int { base::raise_fatal("could not build", "the reason"); });
    ASSERT_TRUE(thread.ok());
    auto result = thread->join();
    std::string written = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().text, "could not build: the reason");
    EXPECT_EQ(written, "thread 'doomed' failed: could not build: the reason\n");
}

TEST(Thread, AStackTheSystemCannotGiveIsAnErrorWithTheSystemsText)
{
    // 2^50 bytes is 1 PiB, beyond the 128 TiB of user address space usual on x86-64, so the spawn
    // itself must fail.
    auto thread = base::spawn_thread({.name = "huge", .stack_size = std::size_t{1} << 50}, [] { return 0; });
    ASSERT_FALSE(thread.ok());
    EXPECT_FALSE(thread.error().text.empty());
}

} // namespace
