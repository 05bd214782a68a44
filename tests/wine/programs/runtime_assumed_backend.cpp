// The window-test build's backend: windows open without asking the loader, bare, as no runtime is there
// to fill them, and what the tests cannot see from outside the process goes to standard error.
#include "shell/win32/win32_backend.hpp"
#include "tests/wine/test_report.hpp"

namespace shell {

std::unique_ptr<Backend> make_backend()
{
    return std::make_unique<win32::Win32Backend>(win32::BackendOptions{
        .assume_runtime = true,
        .web_view = false,
        .environment_ready = &win32::report_environment,
        .window_created = &win32::report_window_icons,
    });
}

} // namespace shell
