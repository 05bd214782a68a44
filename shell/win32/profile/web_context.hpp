// The options the runtime's environment is created with, as the object the loader reads them from.
#pragma once

#include "shell/win32/system/com.hpp"

#include <WebView2.h>

#include <optional>
#include <string>

namespace shell::win32 {

class EnvironmentOptions final : public ComObject<EnvironmentOptions, ICoreWebView2EnvironmentOptions> {
public:
    // Extra runtime arguments and the language of the runtime's own texts (nothing: the runtime's
    // default). The compatible runtime version is the one the SDK was made for; single sign-on with
    // the system's primary account stays off.
    static ComPtr<ICoreWebView2EnvironmentOptions> make(const std::string& arguments,
                                                        const std::optional<std::string>& language);

    HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override;
    HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override;

private:
    friend class ComObject<EnvironmentOptions, ICoreWebView2EnvironmentOptions>;
    EnvironmentOptions();
    ~EnvironmentOptions() = default;

    // Nothing stands for a value never set, which the loader reads as null.
    std::optional<std::wstring> arguments_;
    std::optional<std::wstring> language_;
    std::optional<std::wstring> target_version_;
    BOOL single_sign_on_ = FALSE;
};

} // namespace shell::win32
