// A window's WebView2 web view (web_view.cpp): the steps of shell/win32/portable/view/web_view_creation.hpp carried
// out on the runtime (web_view_creation.cpp), then the page's requests, new windows and dropped files handled
// as on Linux (web_view_events.cpp), its downloads (downloads.cpp) and the browser process's exit
// (web_process_recovery.cpp), in a child window of the main window that hosts it (web_view_host.cpp).
#pragma once

#include "shell/desktop/web_process_recovery.hpp"
#include "shell/win32/portable/view/unresponsive_notice.hpp"
#include "shell/win32/portable/view/web_process_recovery.hpp"
#include "shell/win32/portable/view/web_view_creation.hpp"
#include "shell/win32/process/web_view_loader.hpp"
#include "shell/win32/system/com.hpp"
#include "shell/win32/system/system_theme.hpp"
#include "shell/win32/window/handoff/file_drop.hpp"
#include "shell/win32/window/identity/site_strip.hpp"
#include "shell/win32/window/identity/unresponsive_page_notice.hpp"
#include "shell/win32/window/view/window_message.hpp"

#include <windows.h>
#include <WebView2.h>

#include <memory>
#include <optional>
#include <string>

namespace shell {
class App;
}

namespace shell::win32 {

class WebView final : public WebViewRecoveryRuntime {
public:
    // The web view fills the client area of `parent`; its page's commands go to the application's bridge.
    WebView(const WebViewLoader& loader, HWND parent, const App& app, const WindowSettings& settings);
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;
    ~WebView() override;

    // Creates the web view with `plan`, which it keeps: should the runtime's browser process exit, the
    // web view is made again with it in the same window (web_process_recovery.cpp).
    base::Result<void> create(WebViewCreation plan);

    base::Result<void> create_host_window() override;
    base::Result<void> start_environment(const WebViewEnvironmentRequest& request) override;
    base::Result<void> start_controller() override;
    std::optional<base::Result<void>> completion() const override { return completion_; }
    MessageTurn run_one_message() override;
    void post_quit(int exit_code) override;
    base::Result<void> set_colour_scheme(Theme scheme) override;
    Theme colour_scheme_now(Theme) const override { return current_colour_scheme(); }
    base::Result<void> apply(const WebViewSetting& setting) override;
    base::Result<void> subscribe(WebViewEvent event) override;
    base::Result<void> add_page_script(std::string_view script) override;
    base::Result<void> add_resource_filter(std::string_view pattern) override;
    base::Result<void> navigate(std::string_view address) override;
    base::Result<void> show_document(std::string_view html) override;
    base::Result<void> set_visible(bool visible) override;
    base::Result<void> focus() override;
    base::Result<void> take_file_drops() override;

    // What a recovery needs besides (web_process_recovery.cpp).
    void close_web_view() override;
    bool window_open() const override { return host_ != nullptr; }
    bool quitting() const override { return quitting_; }
    bool has_web_view() const override { return static_cast<bool>(web_view_); }
    Theme current_colour_scheme() const override;
    void show_window_message() override;
    void hide_window_message() override;
    void report(std::string_view line) override;

    // What the main window passes on. Minimized, the web view is hidden where it is; restored, shown
    // again as it was.
    void parent_resized();
    void parent_moved();
    void parent_focused();
    void system_colours_changed();
    // The session ends (the user logs off, say), and the process with it once this returns: the runtime
    // is let go of as when the window closes, so that it keeps the profile whole.
    void end_session();

private:
    // What every step and operation fails with once the host window is gone.
    static base::Result<void> window_closed();

    // The creation steps (web_view_creation.cpp).
    // What the runtime's callback delivered instead of an object: a failure code, or no object.
    static base::Result<void> runtime_failure(HRESULT result, HRESULT without_object);
    // Keeps the object a creation's callback delivered, or else makes its failure the completion.
    template <class Interface>
    bool keep_delivered(HRESULT result, Interface* delivered, ComPtr<Interface>& kept);
    HRESULT on_environment_created(HRESULT result, ICoreWebView2Environment* environment);
    HRESULT on_controller_created(HRESULT result, ICoreWebView2Controller* controller);
    // Follows one of the runtime's events through its add_ method: `on_event` gets the event's
    // arguments while the web view is alive.
    template <class Handler, class Source, class Args>
    base::Result<void> follow(Source& source,
                              HRESULT (STDMETHODCALLTYPE Source::*add)(Handler*, EventRegistrationToken*),
                              const IID& handler_id, HRESULT (WebView::*on_event)(Args*), std::string_view what);

    // The web view at work (web_view_events.cpp).
    HRESULT on_window_close_requested(IUnknown* args);
    HRESULT on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args);
    HRESULT on_new_window_requested(ICoreWebView2NewWindowRequestedEventArgs* args);
    HRESULT on_web_message_received(ICoreWebView2WebMessageReceivedEventArgs* args);
    HRESULT on_web_resource_requested(ICoreWebView2WebResourceRequestedEventArgs* args);
    // The strip naming a site off the dashboard follows the document's address (site_strip.hpp).
    HRESULT on_source_changed(ICoreWebView2SourceChangedEventArgs* args);
    // Alt+Home brings the dashboard back while the strip shows, before the page sees the key.
    HRESULT on_accelerator_key_pressed(ICoreWebView2AcceleratorKeyPressedEventArgs* args);
    void run_script(const std::string& script);
    std::string source() const;

    // The host window (web_view_host.cpp).
    static LRESULT CALLBACK host_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_host_message(UINT message, WPARAM wparam, LPARAM lparam);
    // Places the page's notice and the strip, when shown, and the web view below them in the host
    // window; nothing while the window is minimized.
    void lay_out();
    // The strip's button and Alt+Home: the dashboard again, in a new web view should the page hang.
    void back_to_dashboard();
    // Lets the runtime go: the drop targets, the controller and every object of the runtime held.
    void close();

    // Downloads (downloads.cpp).
    HRESULT on_download_starting(ICoreWebView2DownloadStartingEventArgs* args);

    // Recovery from the browser process's exit (web_process_recovery.cpp): the event, then what is left of the web view
    // goes, and the web view is made again with the plan it was made with, to show the page again or,
    // when the process exited twice within a minute, the shell's page that says the page stopped.
    HRESULT on_process_failed(ICoreWebView2ProcessFailedEventArgs* args);
    void recover();
    // The window's own message's button: the web view is made again with the plan it was made with.
    void try_again();
    // Told by the runtime's event that the browser process exited.
    void browser_process_exited();
    // Told by the runtime's event that the page's render process does not answer: the notice shows.
    void page_unresponsive();
    // The notice's buttons: the page is left as it is, or it goes with its web view and a new one
    // shows the dashboard (which no navigation in the hung page would).
    void wait_for_page();
    void leave_hung_page();

    const WebViewLoader& loader_;
    const App& app_;
    HWND parent_;
    HWND host_ = nullptr;
    std::string label_;
    std::optional<Theme> window_theme_;

    // The outcome of the operation started last: the environment, the controller or the page script.
    std::optional<base::Result<void>> completion_;
    // Handlers of operations may outlive the web view; they act only while it is alive. close() makes
    // it anew: what the handlers of the runtime's objects let go would deliver belongs to a web view
    // that is gone (one the browser process took along, say), and is dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>();
    // The thread was told to quit while a step waited.
    bool quitting_ = false;

    ComPtr<ICoreWebView2Environment> environment_;
    ComPtr<ICoreWebView2Controller> controller_;
    ComPtr<ICoreWebView2> web_view_;
    ComPtr<ICoreWebView2Settings> settings_;
    ChildWindowDrops file_drops_;
    SiteStrip site_strip_;
    UnresponsivePageNotice page_notice_;
    UnresponsiveNotice unresponsive_;
    // What the creation asked of the web view's visibility last; and whether the main window is minimized.
    bool visible_asked_ = true;
    bool minimized_ = false;
    // Until the web view leaves the shell's own page (show_document), about:blank is that page.
    bool showing_own_document_ = false;

    std::optional<WebViewCreation> plan_;
    WebViewRecovery recovery_;
    WindowMessage window_message_;
};

// Posted to the host window when the runtime's browser process has exited.
inline constexpr UINT recover_web_view_message = WM_APP + 0x21;
// The command of the window's own message's button.
inline constexpr WORD try_again_command = 0x21;

} // namespace shell::win32
