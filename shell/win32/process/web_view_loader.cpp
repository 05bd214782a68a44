/*
 * Finds WebView2Loader.dll through the executable's own path, holds the module for as long as a
 * WebViewLoader owns it, and looks up its exports by name. load() may give back an empty object;
 * the version query and function() test for that and answer with nothing, so callers need not ask
 * loaded() first. A pointer from function() is good only while the owning object lives.
 */
#include "shell/win32/process/web_view_loader.hpp"

#include "shell/win32/system/text.hpp"

#include <objbase.h>

#include <WebView2.h>

#include <utility>

namespace shell::win32 {

namespace {

std::wstring executable_folder()
{
    // A path that does not fit is cut short and the returned length equals the buffer size, so
    // only a smaller length means a whole path. One of 300 characters fills the first 260 and is
    // read again with 520.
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
    const auto separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

} // namespace

WebViewLoader WebViewLoader::load()
{
    const std::wstring folder = executable_folder();
    if (folder.empty())
        return {};
    const std::wstring path = folder + L"\\WebView2Loader.dll";
    // By its full path; what it loads in turn comes from its own folder or the system folder.
    return WebViewLoader(
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
}

WebViewLoader::WebViewLoader(WebViewLoader&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}

WebViewLoader& WebViewLoader::operator=(WebViewLoader&& other) noexcept
{
    // Without this test, moving an object onto itself would free the module and then keep its
    // stale handle.
    if (this != &other) {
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
    if (get_version == nullptr)
        return std::nullopt;
    wchar_t* version = nullptr;
    // No browser folder of our own: the installed runtime, or the one the environment names.
    const HRESULT result = get_version(nullptr, &version);
    std::optional<std::string> text;
    if (SUCCEEDED(result) && version != nullptr)
        text = to_utf8(version);
    // The caller owns the version string; freeing null does nothing, so failure needs no branch.
    CoTaskMemFree(version);
    return text;
}

FARPROC WebViewLoader::function(const char* name) const
{
    return module_ != nullptr ? GetProcAddress(module_, name) : nullptr;
}

} // namespace shell::win32
