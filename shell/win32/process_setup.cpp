/*
 * Prepares the process and its calling thread: switch variables are dropped, OLE is initialised
 * and DPI awareness is chosen. The OLE step binds the calling thread alone, while the other two
 * act on the whole process. Failures come back as a Result whose text ends in what describe_error
 * makes of the code.
 */
#include "shell/win32/process_setup.hpp"

#include "shell/win32/system_function.hpp"
#include "shell/win32/text.hpp"

#include <ole2.h>
#include <shellscalingapi.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace shell::win32 {

std::string describe_error(long code)
{
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system writes the address of its own block here,
    // hence the cast below and LocalFree rather than delete.
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length != 0)
        text = to_utf8(std::wstring_view(buffer, length));
    if (buffer != nullptr)
        LocalFree(buffer);
    // System messages usually end in a line break, which would split the text from the number
    // added below.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    char number[16];
    std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(code));
    return text.empty() ? std::string("error ") + number : text + " (" + number + ")";
}

void clear_runtime_switch_variables()
{
    // A null value deletes the variable. One that is not set makes the call fail, which changes
    // nothing, so the result is ignored. It must run before the runtime reads the environment.
    for (const wchar_t* name : {L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L"WEBVIEW2_PIPE_FOR_SCRIPT_DEBUGGER",
                                L"WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER"})
        SetEnvironmentVariableW(name, nullptr);
}

base::Result<void> enter_single_threaded_apartment()
{
    // OLE enters the single-threaded apartment and adds what drag and drop needs. S_FALSE: this
    // thread has done so already.
    const HRESULT result = OleInitialize(nullptr);
    // S_FALSE passes as success. A thread already in the multithreaded apartment ends up here,
    // since its mode cannot be changed.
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
        // Denied means that the awareness is already set, which counts as success. The error has
        // to be read before another system call replaces it.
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
