#include "shell/win32/process/process_setup.hpp"

#include "shell/win32/system/system_error.hpp"
#include "shell/win32/system/system_function.hpp"

#include <windows.h>
#include <ole2.h>
#include <shellscalingapi.h>

namespace shell::win32 {

void clear_runtime_switch_variables()
{
    for (const wchar_t* name : {L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L"WEBVIEW2_PIPE_FOR_SCRIPT_DEBUGGER",
                                L"WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER"})
        SetEnvironmentVariableW(name, nullptr);
}

base::Result<void> enter_single_threaded_apartment()
{
    // OLE enters the single-threaded apartment and adds what drag and drop needs. S_FALSE: this
    // thread has done so already.
    const HRESULT result = OleInitialize(nullptr);
    if (FAILED(result))
        return base::make_error("could not initialise COM and OLE on the main thread: " + describe_error(result));
    return {};
}

base::Result<void> become_per_monitor_dpi_aware()
{
    // Windows 10 version 1703 and later.
    if (auto set_context =
            loaded_function<decltype(&SetProcessDpiAwarenessContext)>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
        if (set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
            return {};
        if (GetLastError() == ERROR_ACCESS_DENIED)
            return {};
        // Systems that know the function but not the v2 context fall through to per-monitor v1.
    }
    // Windows 8.1 and later.
    if (auto set_awareness =
            system_function<decltype(&SetProcessDpiAwareness)>(L"shcore.dll", "SetProcessDpiAwareness")) {
        const HRESULT result = set_awareness(PROCESS_PER_MONITOR_DPI_AWARE);
        if (SUCCEEDED(result) || result == E_ACCESSDENIED)
            return {};
        return base::make_error("could not make the process DPI aware: " + describe_error(result));
    }
    return {};
}

} // namespace shell::win32
