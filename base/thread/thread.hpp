// Operating-system threads with a name and an explicit stack size, joined with their result or with
// the report of the fatal error that ended them. std::thread cannot set a stack size, hence this.
#pragma once

#include "base/fatal.hpp"
#include "base/result.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace base {

struct ThreadOptions {
    // The thread's name as the OS shows it. Linux keeps at most 15 bytes of it.
    std::string name;
    std::size_t stack_size = 0;
};

namespace detail {

// A started OS thread, joined exactly once.
class NativeThread {
public:
    NativeThread() = default;
    NativeThread(NativeThread&& other) noexcept;
    NativeThread& operator=(NativeThread&& other) noexcept;
    NativeThread(const NativeThread&) = delete;
    NativeThread& operator=(const NativeThread&) = delete;
    ~NativeThread();

    void join();
    std::uintptr_t handle = 0;
    bool joinable = false;
};

// Starts `entry(argument)` on a new thread; the error carries the OS's description.
Result<NativeThread> start_native_thread(const ThreadOptions& options, void (*entry)(void*), void* argument);

// Names the calling thread.
void name_current_thread(const std::string& name);

// Runs `body`; a fatal error (or any other exception) escaping it is written to standard error as
// "thread '<name>' failed: <report>" and returned as that report.
template <class Body>
std::optional<std::string> run_guarded(const std::string& name, Body&& body)
{
    std::string report;
    try {
        body();
        return std::nullopt;
    } catch (const FatalError& error) {
        report = error.report();
    } catch (const std::exception& error) {
        report = error.what();
    } catch (...) {
        report = "unknown fatal error";
    }
    write_error_line("thread '" + name + "' failed: " + report);
    return report;
}

} // namespace detail

// What a thread's function left behind: its value, or the report of the fatal error that ended it.
template <class T>
struct ThreadOutcome {
    virtual ~ThreadOutcome() = default;
    std::string name;
    std::optional<T> value;
    std::optional<std::string> failure;
};

// A thread started by spawn_thread; join() waits for it and gives its function's value, or an error
// holding the report of the fatal error that ended it (already written to standard error).
template <class T>
class JoinHandle {
public:
    JoinHandle(detail::NativeThread thread, std::unique_ptr<ThreadOutcome<T>> outcome)
        : thread_(std::move(thread)), outcome_(std::move(outcome))
    {
    }

    Result<T> join()
    {
        thread_.join();
        if (outcome_->failure)
            return make_error(*outcome_->failure);
        return std::move(*outcome_->value);
    }

private:
    detail::NativeThread thread_;
    std::unique_ptr<ThreadOutcome<T>> outcome_;
};

// Starts `work` on a new thread with the given name and stack size. Fails with the OS's error
// description when the thread cannot be created.
template <class Work, class T = std::invoke_result_t<Work&>>
Result<JoinHandle<T>> spawn_thread(const ThreadOptions& options, Work work)
{
    struct State : ThreadOutcome<T> {
        explicit State(Work w) : work(std::move(w)) {}
        Work work;
    };
    auto state = std::make_unique<State>(std::move(work));
    state->name = options.name;
    auto entry = [](void* argument) {
        auto& s = *static_cast<State*>(argument);
        detail::name_current_thread(s.name);
        s.failure = detail::run_guarded(s.name, [&] { s.value.emplace(s.work()); });
    };
    auto thread = detail::start_native_thread(options, entry, state.get());
    if (!thread)
        return thread.error();
    return JoinHandle<T>(std::move(thread).value(), std::unique_ptr<ThreadOutcome<T>>(std::move(state)));
}

} // namespace base
