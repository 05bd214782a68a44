/*
 * Builds the report text when the error is constructed, raises it as an exception, and ends the
 * process after writing it.
 */
#include "base/fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace base {

FatalError::FatalError(std::string message, std::string description)
    : message_(std::move(message)), description_(std::move(description))
{
    // Reads the members, since the parameters were moved from above.
    report_ = description_.empty() ? message_ : message_ + ": " + description_;
}

void raise_fatal(std::string message, std::string description)
{
    throw FatalError(std::move(message), std::move(description));
}

void write_error_line(std::string_view line)
{
    std::string text(line);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void exit_fatal(const FatalError& error)
{
    write_error_line(error.report());
    exit_now(fatal_exit_status);
}

void exit_now(int status)
{
    // _Exit runs no destructors or exit handlers and need not flush streams, so both are flushed
    // first.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

} // namespace base
