#include "shell/win32/process/runtime_missing_dialog.hpp"

#include "shell/win32/portable/texts/runtime_missing_texts.hpp"
#include "shell/win32/system/text.hpp"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>

namespace shell::win32 {

namespace {

HRESULT CALLBACK dialog_callback(HWND, UINT notification, WPARAM, LPARAM lparam, LONG_PTR)
{
    if (notification == TDN_HYPERLINK_CLICKED) {
        ShellExecuteW(nullptr, nullptr, reinterpret_cast<const wchar_t*>(lparam), nullptr, nullptr, SW_SHOWNORMAL);
        // The dialog stays open.
    }
    return S_OK;
}

} // namespace

void show_runtime_missing_dialog()
{
    // comctl32 version 6, which has the task dialog, is the one the executable's manifest binds; a
    // plain load by name goes through that binding.
    HMODULE comctl32 = LoadLibraryW(L"comctl32.dll");
    if (comctl32 == nullptr)
        return;
    auto task_dialog = reinterpret_cast<decltype(&TaskDialogIndirect)>(
        reinterpret_cast<void*>(GetProcAddress(comctl32, "TaskDialogIndirect")));
    if (task_dialog == nullptr)
        return;

    const RuntimeMissingDialog dialog = runtime_missing_dialog();
    const std::wstring title = to_utf16(dialog.title);
    const std::wstring content = to_utf16(dialog.content);

    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = nullptr;
    config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
    config.dwCommonButtons = TDCBF_OK_BUTTON;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = TD_ERROR_ICON;
    config.pszContent = content.c_str();
    config.pfCallback = &dialog_callback;
    // The answer does not matter: the window build fails either way.
    task_dialog(&config, nullptr, nullptr, nullptr);
}

} // namespace shell::win32
