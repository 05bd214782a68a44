/*
 * Loads the WebView2 loader from the executable's folder, asks it for the runtime's version, and
 * can show a dialog when the runtime is missing. A WebViewLoader is the single owner of its
 * module: moves empty the source, and the destructor frees what is left. The dialog shares no
 * state with it and looks up its own entry point at run time, giving up quietly if that is not
 * found.
 */
#include "shell/win32/web_view_runtime.hpp"

#include "shell/win32/portable/runtime_missing_dialog.hpp"
#include "shell/win32/text.hpp"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <WebView2.h>

#include <utility>

namespace shell::win32 {

namespace {

std::wstring executable_folder()
{
    // The loop doubles the buffer until the returned length is below its size, the sign that
    // nothing was cut off: 260, 520, 1040 and so on.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // The folder comes without its final separator, which load() adds: C:\app\shell.exe gives
    // C:\app.
    const auto separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

HRESULT CALLBACK dialog_callback(HWND, UINT notification, WPARAM, LPARAM lparam, LONG_PTR)
{
    if (notification == TDN_HYPERLINK_CLICKED) {
        ShellExecuteW(nullptr, nullptr, reinterpret_cast<const wchar_t*>(lparam), nullptr, nullptr, SW_SHOWNORMAL);
        // The dialog stays open.
    }
    // S_OK also lets a click on the OK button close the dialog.
    return S_OK;
}

} // namespace

WebViewLoader WebViewLoader::load()
{
    const std::wstring folder = executable_folder();
    // The altered search path used below is defined for absolute paths only, so an unknown folder
    // ends the attempt instead of leaving a bare file name.
    if (folder.empty())
        return {};
    const std::wstring path = folder + L"\\WebView2Loader.dll";
    // The flag makes the search for the library's own dependencies start in its folder. A failed
    // load gives a null handle and so an empty loader.
    return WebViewLoader(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

WebViewLoader::WebViewLoader(WebViewLoader&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}

WebViewLoader& WebViewLoader::operator=(WebViewLoader&& other) noexcept
{
    if (this != &other) {
        // The module held so far is released first, as its handle is overwritten next. Function
        // pointers taken from it are dead from here on.
        if (module_ != nullptr)
            FreeLibrary(module_);
        module_ = std::exchange(other.module_, nullptr);
    }
    return *this;
}

WebViewLoader::~WebViewLoader()
{
    if (module_ != nullptr)
        FreeLibrary(module_);
}

std::optional<std::string> WebViewLoader::available_runtime_version() const
{
    if (module_ == nullptr)
        return std::nullopt;
    auto get_version = reinterpret_cast<decltype(&GetAvailableCoreWebView2BrowserVersionString)>(
        reinterpret_cast<void*>(GetProcAddress(module_, "GetAvailableCoreWebView2BrowserVersionString")));
    // A library without this export is treated like a missing runtime: no version.
    if (get_version == nullptr)
        return std::nullopt;
    wchar_t* version = nullptr;
    // No browser folder of our own: the installed runtime, or the one the environment names.
    const HRESULT result = get_version(nullptr, &version);
    std::optional<std::string> text;
    // The text is copied out before the string is freed below.
    if (SUCCEEDED(result) && version != nullptr)
        text = to_utf8(version);
    CoTaskMemFree(version);
    return text;
}

FARPROC WebViewLoader::function(const char* name) const
{
    return module_ != nullptr ? GetProcAddress(module_, name) : nullptr;
}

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
    // The configuration keeps bare pointers into these strings, so they must outlive the call,
    // which returns only once the dialog is closed.
    const std::wstring title = to_utf16(dialog.title);
    const std::wstring content = to_utf16(dialog.content);

    TASKDIALOGCONFIG config{};
    // The size tells the library which layout of the structure it is given; a wrong one makes the
    // call fail.
    config.cbSize = sizeof config;
    config.hwndParent = nullptr;
    // The first flag turns anchors in the content into links that reach dialog_callback; the
    // second lets Escape and the title bar's close button end the dialog although it has no Cancel
    // button.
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
