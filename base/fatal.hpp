// Fatal errors: a fixed message plus a diagnostic description, reported on standard error as
// "message: description", after which the process ends with status 101.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace base {

inline constexpr int fatal_exit_status = 101;

class FatalError : public std::exception {
public:
    FatalError(std::string message, std::string description);

    const std::string& message() const { return message_; }
    const std::string& description() const { return description_; }
    // The report line without a line break: "message: description", or the message alone.
    const std::string& report() const { return report_; }
    const char* what() const noexcept override { return report_.c_str(); }

private:
    std::string message_;
    std::string description_;
    std::string report_;
};

// Raises a fatal error; a guard further up reports it and ends the process.
[[noreturn]] void raise_fatal(std::string message, std::string description);

// Writes one line to standard error at once, unbuffered.
void write_error_line(std::string_view line);

// Writes the error's report to standard error and ends the process at once with status 101.
[[noreturn]] void exit_fatal(const FatalError& error);

// Ends the process at once with the given status, after flushing standard output and error.
[[noreturn]] void exit_now(int status);

} // namespace base
