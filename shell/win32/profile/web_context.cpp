/*
 * Holds the options a web view environment is created with, as a COM object the runtime reads
 * through getters. The texts are optional wide strings that all pass through get_text and
 * put_text, so absent text is a null pointer in both directions. make fills the object before
 * handing it out.
 */
#include "shell/win32/profile/web_context.hpp"

#include "shell/win32/system/text.hpp"

namespace shell::win32 {

namespace {

// Absent text is a success with a null value; otherwise each call makes a new copy, which the
// caller has to free.
HRESULT get_text(const std::optional<std::wstring>& text, LPWSTR* value)
{
    if (value == nullptr)
        return E_POINTER;
    *value = nullptr;
    if (!text)
        return S_OK;
    *value = task_mem_copy(*text);
    return *value != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Null clears the text, while an empty string is kept as text that is present.
HRESULT put_text(std::optional<std::wstring>& text, LPCWSTR value)
{
    if (value == nullptr)
        text.reset();
    else
        text = value;
    return S_OK;
}

} // namespace

EnvironmentOptions::EnvironmentOptions()
    : ComObject(IID_ICoreWebView2EnvironmentOptions), target_version_(KORVELLE_WEBVIEW2_TARGET_VERSION)
{
}

ComPtr<ICoreWebView2EnvironmentOptions> EnvironmentOptions::make(const std::string& arguments,
                                                                 const std::optional<std::string>& language)
{
    auto* options = new EnvironmentOptions();
    options->arguments_ = to_utf16(arguments);
    // Without a language the member stays empty, and get_Language then answers null.
    if (language)
        options->language_ = to_utf16(*language);
    // The returned pointer takes the new object over, so nothing here deletes it.
    return ComPtr<ICoreWebView2EnvironmentOptions>::adopt(options);
}

HRESULT EnvironmentOptions::get_AdditionalBrowserArguments(LPWSTR* value) { return get_text(arguments_, value); }
HRESULT EnvironmentOptions::put_AdditionalBrowserArguments(LPCWSTR value) { return put_text(arguments_, value); }
HRESULT EnvironmentOptions::get_Language(LPWSTR* value) { return get_text(language_, value); }
HRESULT EnvironmentOptions::put_Language(LPCWSTR value) { return put_text(language_, value); }

HRESULT EnvironmentOptions::get_TargetCompatibleBrowserVersion(LPWSTR* value)
{
    return get_text(target_version_, value);
}

HRESULT EnvironmentOptions::put_TargetCompatibleBrowserVersion(LPCWSTR value)
{
    return put_text(target_version_, value);
}

HRESULT EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow)
{
    if (allow == nullptr)
        return E_POINTER;
    *allow = single_sign_on_;
    return S_OK;
}

HRESULT EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow)
{
    single_sign_on_ = allow;
    return S_OK;
}

} // namespace shell::win32
