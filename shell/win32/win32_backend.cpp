#include "shell/win32/win32_backend.hpp"

#include "base/fatal.hpp"
#include "shell/app.hpp"
#include "shell/desktop/profile_folder.hpp"
#include "shell/desktop/web_view_language.hpp"
#include "shell/win32/portable/texts/runtime_missing_texts.hpp"
#include "shell/win32/process/process_setup.hpp"
#include "shell/win32/process/runtime_missing_dialog.hpp"
#include "shell/win32/process/shell_texts.hpp"
#include "shell/win32/system/system_error.hpp"
#include "shell/win32/system/system_theme.hpp"
#include "shell/win32/system/text.hpp"
#include "shell/win32/window/view/native_window.hpp"
#include "shell/win32/window/view/web_view.hpp"

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <algorithm>
#include <utility>

namespace shell::win32 {

namespace {

std::optional<std::filesystem::path> local_app_data()
{
    wchar_t* folder = nullptr;
    std::optional<std::filesystem::path> path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder)) && folder != nullptr)
        path = std::filesystem::path(folder);
    CoTaskMemFree(folder);
    return path;
}

// The name of the user's default UI language, e.g. "en-US", or a neutral one such as "fr"; empty when
// the system has none, and the runtime's own default applies.
std::string user_ui_locale_name()
{
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH,
                         LOCALE_ALLOW_NEUTRAL_NAMES) > 0)
        return to_utf8(name);
    return {};
}

WebViewEnvironment web_view_environment(const ApplicationContext& context)
{
    WebViewEnvironment environment;
    if (auto base = local_app_data())
        environment.profile_folder = join_profile_folder(*base, context.config.identifier);
    environment.language = windows_locale_language(user_ui_locale_name());
    return environment;
}

} // namespace

Win32Backend::Win32Backend(BackendOptions options) : options_(std::move(options)) {}

Win32Backend::~Win32Backend()
{
    windows_.clear();
    retired_.clear();
    if (in_apartment_)
        OleUninitialize();
}

base::Result<void> Win32Backend::start(const ApplicationContext& context)
{
    // Before any window or dialog shows a text of the shell's own.
    translate_shell_texts(user_ui_locale_name());
    if (auto entered = enter_single_threaded_apartment(); !entered)
        return entered;
    in_apartment_ = true;
    if (auto aware = become_per_monitor_dpi_aware(); !aware)
        return aware;
    // Before the loader reads them.
    clear_runtime_switch_variables();

    // Asked once; every window the application creates relies on this answer.
    if (options_.assume_runtime) {
        runtime_present_ = true;
    } else {
        loader_ = WebViewLoader::load();
        runtime_present_ = loader_.available_runtime_version().has_value();
    }
    environment_ = web_view_environment(context);
    if (options_.environment_ready)
        options_.environment_ready(environment_);

    window_class_ = to_utf16(context.package_info.name) + L"Window";
    return NativeWindow::register_class(window_class_);
}

int Win32Backend::run_loop(std::function<void()> ready)
{
    ready();
    // A start that left no window open has nothing to wait for.
    if (windows_.empty())
        return 0;
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        // -1: the queue cannot be read any more, so no window can be served either.
        if (got == -1)
            base::raise_fatal("the event loop ended",
                              "the thread's message queue could not be read: " +
                                  describe_error(static_cast<long>(HRESULT_FROM_WIN32(GetLastError()))));
        TranslateMessage(&message);
        DispatchMessageW(&message);
        // Out of every handler now, windows destroyed meanwhile can go.
        retired_.clear();
    }
    // Told to quit with windows still open: they go as a window the user closed does, each letting go
    // of its web view and the runtime's environment before the process ends.
    windows_.clear();
    retired_.clear();
    return static_cast<int>(message.wParam);
}

base::Result<void> Win32Backend::create_window(const WindowSettings& settings, const App& app)
{
    if (!runtime_present_) {
        show_runtime_missing_dialog();
        return base::make_error(std::string(web_view_runtime_missing_error));
    }
    const ApplicationContext& context = app.context();
    auto address = resolve_page_address(settings.url, context.config);
    if (!address)
        return address.error();

    auto window =
        NativeWindow::create(settings, window_class_, [this](const NativeWindow* gone) { window_destroyed(gone); });
    if (!window)
        return window.error();
    if (options_.web_view) {
        // The window is the backend's only once its web view exists. Should it be closed while the
        // creation waits for the runtime, it goes without ending the loop, and the creation fails.
        WebView& web_view =
            (*window)->attach_web_view(std::make_unique<WebView>(loader_, (*window)->handle(), app, settings));
        const WebViewSources sources{
            .address = address->href(),
            .bridge_key = app.bridge().key().text(),
            .freeze_prototype = context.config.app.security.freeze_prototype,
            .profile_folder = environment_.profile_folder,
            .language = environment_.language,
            .system_theme = system_app_theme(),
        };
        if (auto created = web_view.create(plan_web_view_creation(settings, sources)); !created)
            return created.error();
    }
    windows_.push_back(std::move(window).value());
    if (options_.window_created)
        options_.window_created(windows_.back()->handle());
    return {};
}

void Win32Backend::window_destroyed(const NativeWindow* window)
{
    auto found = std::find_if(windows_.begin(), windows_.end(), [&](const auto& kept) { return kept.get() == window; });
    if (found == windows_.end())
        return;
    // A window may be destroyed while its web view waits for the runtime inside one of its handlers
    // (made again after the browser process exited): it goes once the loop is back at the top.
    retired_.push_back(std::move(*found));
    windows_.erase(found);
    if (windows_.empty())
        PostQuitMessage(0);
}

} // namespace shell::win32
