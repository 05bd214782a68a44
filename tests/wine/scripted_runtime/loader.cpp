// The loader's functions, as the client finds them by name in WebView2Loader.dll.
#include "record.hpp"
#include "runtime.hpp"
#include "script.hpp"

namespace scripted {

namespace {

// The loader's variables as the client's process has them now.
std::string webview2_variables()
{
    // The object is put together by hand, so a length above 1 means a member is already in and a
    // comma is due. With no matching variable the result is "{}".
    std::string json = "{";
    wchar_t* block = GetEnvironmentStringsW();
    // The block is a run of null-terminated strings closed by an empty one, so each step skips the
    // text and its terminator. A null block skips the loop.
    for (const wchar_t* entry = block; entry != nullptr && *entry != L'\0'; entry += wcslen(entry) + 1) {
        const std::wstring_view text(entry);
        // The prefix is nine characters long and compared with letter case. A shorter entry just
        // fails to match.
        if (text.substr(0, 9) != L"WEBVIEW2_")
            continue;
        // The first equals sign splits the entry, so WEBVIEW2_X=a=b gives the value a=b. An entry
        // without one becomes a key with an empty value.
        const auto equals = text.find(L'=');
        if (json.size() > 1)
            json += ", ";
        json += base::json_quote(utf8(text.substr(0, equals))) + ": " +
                base::json_quote(equals == std::wstring_view::npos ? "" : utf8(text.substr(equals + 1)));
    }
    FreeEnvironmentStringsW(block);
    return json + "}";
}

// The pointer to a getter lets one helper read several text options. The result is JSON text
// already, so callers pass it to json() and not to text(), which would quote it twice.
std::string option_text(HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*get)(LPWSTR*),
                        ICoreWebView2EnvironmentOptions* options)
{
    LPWSTR value = nullptr;
    if (FAILED((options->*get)(&value)))
        return "\"(failed)\"";
    std::string json = value == nullptr ? "null" : base::json_quote(utf8(value));
    // The getter's text belongs to the caller and is freed once copied. CoTaskMemFree takes null
    // too.
    CoTaskMemFree(value);
    return json;
}

// Which later versions of the options interface the client's object answers for.
std::string option_versions(ICoreWebView2EnvironmentOptions* options)
{
    // Position decides the number reported, so the list has to start at version 2 and leave no
    // gap.
    const IID* ids[] = {&IID_ICoreWebView2EnvironmentOptions2, &IID_ICoreWebView2EnvironmentOptions3,
                        &IID_ICoreWebView2EnvironmentOptions4, &IID_ICoreWebView2EnvironmentOptions5,
                        &IID_ICoreWebView2EnvironmentOptions6, &IID_ICoreWebView2EnvironmentOptions7,
                        &IID_ICoreWebView2EnvironmentOptions8};
    std::string json = "[";
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        IUnknown* other = nullptr;
        if (SUCCEEDED(options->QueryInterface(*ids[i], reinterpret_cast<void**>(&other))) && other != nullptr) {
            // Only the answer matters, so the reference gained by asking is given back at once.
            other->Release();
            if (json.size() > 1)
                json += ", ";
            // Index 0 stands for version 2. An object that answers for the first and fourth IDs
            // gives "[2, 5]".
            json += std::to_string(i + 2);
        }
    }
    return json + "]";
}

} // namespace

} // namespace scripted

using namespace scripted;

extern "C" {

HRESULT STDAPICALLTYPE GetAvailableCoreWebView2BrowserVersionString(PCWSTR browser_folder, LPWSTR* version)
{
    // This temporary Record is written at the end of the statement, so a call with a null out
    // parameter is logged too.
    Record("GetAvailableCoreWebView2BrowserVersionString")
        .text("browser_folder", browser_folder)
        .json("variables", webview2_variables());
    if (version == nullptr)
        return E_POINTER;
    *version = nullptr;
    // A script without a version plays a machine that has no runtime installed.
    if (!script().version)
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    return hand_out(*script().version, version);
}

HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler)
{
    // A named Record is written when the function returns, so lines logged before then come ahead
    // of it.
    Record record("CreateCoreWebView2EnvironmentWithOptions");
    record.text("browser_folder", browser_folder).text("user_data_folder", user_data_folder);
    if (options != nullptr) {
        // Starting from FALSE gives the log a definite value if the getter fails without writing.
        BOOL single_sign_on = FALSE;
        options->get_AllowSingleSignOnUsingOSPrimaryAccount(&single_sign_on);
        record
            .json("additional_browser_arguments",
                  option_text(&ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments, options))
            .json("language", option_text(&ICoreWebView2EnvironmentOptions::get_Language, options))
            .json("target_compatible_browser_version",
                  option_text(&ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion, options))
            .flag("single_sign_on", single_sign_on != FALSE)
            .json("option_versions", option_versions(options));
    } else {
        record.json("options", "null");
    }
    record.json("variables", webview2_variables());
    // The loader's override: a user data folder named in the environment takes the place of the one given.
    wchar_t named[MAX_PATH * 4];
    // The call returns 0 for a missing or empty variable and the needed size when the buffer is
    // too small. Both cases fall back to the argument. The result is only logged.
    const DWORD length = GetEnvironmentVariableW(L"WEBVIEW2_USER_DATA_FOLDER", named, MAX_PATH * 4);
    const std::wstring effective = length > 0 && length < MAX_PATH * 4
                                       ? std::wstring(named)
                                       : std::wstring(user_data_folder != nullptr ? user_data_folder : L"");
    record.text("effective_user_data_folder", effective);
    if (handler == nullptr)
        return E_POINTER;
    if (!script().version)
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    // Calls refused above do not count, so they use up none of the script's outcomes.
    static std::size_t made = 0;
    const Outcome& outcome = nth_outcome(script().environment, made++);
    if (play_outcome(outcome, main_window()))
        return S_OK;
    // The handler runs later, from the message loop. The work holds its own reference to it and
    // its own copy of the outcome.
    post(
        [done = Ref<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(handler, true), outcome] {
            if (outcome.kind == Outcome::Kind::fail) {
                Record("runtime: environment failed").text("result", hresult_text(outcome.error));
                done->Invoke(outcome.error, nullptr);
                return;
            }
            auto environment = make<Environment>();
            Record("runtime: environment created");
            // The local reference ends after this call, so the client has to add its own to keep
            // the environment.
            done->Invoke(S_OK, environment.get());
        },
        outcome.delay_ms);
    return S_OK;
}

HRESULT STDAPICALLTYPE
CreateCoreWebView2Environment(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler)
{
    return CreateCoreWebView2EnvironmentWithOptions(nullptr, nullptr, nullptr, handler);
}

HRESULT STDAPICALLTYPE GetAvailableCoreWebView2BrowserVersionStringWithOptions(PCWSTR, ICoreWebView2EnvironmentOptions*,
                                                                               LPWSTR* version)
{
    if (version != nullptr)
        *version = nullptr;
    return unimplemented("GetAvailableCoreWebView2BrowserVersionStringWithOptions");
}

HRESULT STDAPICALLTYPE CompareBrowserVersions(PCWSTR, PCWSTR, int*) { return unimplemented("CompareBrowserVersions"); }

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    // Windows passes a non-null reserved value when the process is ending and null when the
    // library is freed. A count above zero tells of objects still held.
    if (reason == DLL_PROCESS_DETACH)
        Record("runtime: unloaded")
            .number("live_objects", live_objects.load())
            .flag("process_ending", reserved != nullptr);
    return TRUE;
}

} // extern "C"
