// Runs test builds of the client as real processes and reads their standard error and exit status.
#include "base/url/url.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>

namespace {

// The status stays -1 when no process could be started, a value that neither an exit code nor a
// signal produces below.
struct Outcome {
    int status = -1;
    std::string standard_error;
};

Outcome run_program(const std::string& path)
{
    // Redirections apply from left to right: standard error takes over the pipe first, then
    // standard output is discarded. In the other order both would be discarded.
    std::string command = "'" + path + "' 2>&1 >/dev/null </dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    Outcome outcome;
    if (!pipe)
        return outcome;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        outcome.standard_error.append(buffer.data(), n);
    int raw = pclose(pipe);
    // A signal is reported as 128 plus its number, so an abort, signal 6, gives 134.
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return outcome;
}

// Asks the parser itself for the expected wording, so the cases below need no copy of its
// messages.
std::string parse_error(const char* text)
{
    auto url = base::parse_url(text);
    return url.ok() ? "(parsed)" : url.error().text;
}

struct Case {
    const char* name;
    const char* program;
    int status;
    std::string standard_error;
};

TEST(StartFailures, EachEndsWithItsReportAndStatus)
{
    // The two bad-address cases differ: the context build is expected to parse the address with
    // "/" appended, the setup hook the address alone.
    const Case cases[] = {
        {"normal run", KORVELLE_PROGRAM_OK, 0, ""},
        {"context thread cannot be created", KORVELLE_PROGRAM_NO_THREAD, 101,
         "unable to create thread with 8MiB stack: " + std::string(std::strerror(EAGAIN)) + "\n"},
        {"context build fails", KORVELLE_PROGRAM_BAD_CONTEXT, 101,
         "thread 'context-builder' failed: failed to parse the dashboard address: " +
             parse_error(KORVELLE_BAD_ADDRESS "/") +
             "\nthe generated application context failed with a fatal error during its creation\n"},
        {"shell cannot start", KORVELLE_PROGRAM_NO_SHELL, 101,
         "failed to run Korvelle desktop application: " KORVELLE_SHELL_FAILURE "\n"},
        {"setup hook fails", KORVELLE_PROGRAM_BAD_SETUP, 101,
         "Failed to setup app: error encountered during setup hook: " + parse_error(KORVELLE_BAD_ADDRESS) + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = run_program(c.program);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.standard_error, c.standard_error);
    }
}

} // namespace
