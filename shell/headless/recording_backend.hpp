// A backend with no screen: it records what the program asked of it. Used by tests and by builds
// made before a real backend existed; its event loop ends as soon as the ready step has run.
#pragma once

#include "shell/backend.hpp"

#include <optional>
#include <string>
#include <vector>

namespace shell {

class RecordingBackend final : public Backend {
public:
    // With `start_failure` set, start() fails with that text, as a toolkit that cannot start would.
    explicit RecordingBackend(std::optional<std::string> start_failure = std::nullopt)
        : start_failure_(std::move(start_failure))
    {
    }

    base::Result<void> start(const ApplicationContext& context) override;
    int run_loop(std::function<void()> ready) override;
    base::Result<void> create_window(const WindowSettings& settings, const App& app) override;

    // With `window_failure` set, create_window() fails with that text.
    void fail_window_creation(std::string text) { window_failure_ = std::move(text); }

    const std::vector<WindowSettings>& windows() const { return windows_; }
    bool started() const { return started_; }

private:
    std::optional<std::string> start_failure_;
    std::optional<std::string> window_failure_;
    std::vector<WindowSettings> windows_;
    bool started_ = false;
};

} // namespace shell
