#include "shell/headless/recording_backend.hpp"

namespace shell {

base::Result<void> RecordingBackend::start(const ApplicationContext&)
{
    if (start_failure_)
        return base::make_error(*start_failure_);
    started_ = true;
    return {};
}

int RecordingBackend::run_loop(std::function<void()> ready)
{
    ready();
    // Nothing can be shown, so every window counts as closed at once and the loop ends normally.
    return 0;
}

base::Result<void> RecordingBackend::create_window(const WindowSettings& settings, const App&)
{
    if (window_failure_)
        return base::make_error(*window_failure_);
    windows_.push_back(settings);
    return {};
}

} // namespace shell
