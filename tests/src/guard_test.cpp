// The guard around the run sequence, in a child process each: how a run ends and what it reports.
#include "base/fatal.hpp"
#include "src/lib/guard.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(GuardDeathTest, EveryKindOfFailureEndsWith101AndItsReport)
{
    EXPECT_EXIT(korvelle::run_guarded([] { base::raise_fatal("the shell failed", "no display"); }),
                testing::ExitedWithCode(101), "^the shell failed: no display\n$");
    EXPECT_EXIT(korvelle::run_guarded([] { throw std::runtime_error("out of order"); }), testing::ExitedWithCode(101),
                "^out of order\n$");
    // Something that is no exception at all still gets a report.
    EXPECT_EXIT(korvelle::run_guarded([] { throw 42; }), testing::ExitedWithCode(101),
                "^the program failed with an error of an unknown kind\n$");
}

TEST(Guard, AReturnIsStatus0)
{
    EXPECT_EQ(korvelle::run_guarded([] {}), 0);
}

} // namespace
