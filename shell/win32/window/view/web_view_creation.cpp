/*
 * Carries out on the WebView2 runtime the steps that make a web view: environment, controller,
 * settings, events, page script and first page. Starting the environment, the controller or the
 * page script clears completion_ and returns at once; success then says only that the operation
 * began, and its outcome reaches completion_ from a callback while run_one_message() dispatches
 * the thread's messages. The environment has to be there before the controller, and the controller
 * before the steps that use web_view_ or settings_. Callbacks hold a weak pointer to alive_, so
 * that one arriving after close() leaves this object alone.
 */
#include "shell/win32/window/view/web_view.hpp"

#include "shell/app.hpp"
#include "shell/win32/profile/web_context.hpp"
#include "shell/win32/system/system_error.hpp"
#include "shell/win32/system/text.hpp"
#include "shell/win32/window/identity/band_layout.hpp"

#include <string>

namespace shell::win32 {

// A failed result is described as it is. With S_OK but no object, without_object is described
// instead, as the text for S_OK would report a success as the error.
base::Result<void> WebView::runtime_failure(HRESULT result, HRESULT without_object)
{
    return base::make_error(describe_error(FAILED(result) ? result : without_object));
}

// On success completion_ stays unset, because the caller may have more to do before the operation
// counts as complete, as on_controller_created() has. On failure the error is already in
// completion_ and the caller just returns.
template <class Interface>
bool WebView::keep_delivered(HRESULT result, Interface* delivered, ComPtr<Interface>& kept)
{
    if (FAILED(result) || delivered == nullptr) {
        completion_ = runtime_failure(result, E_POINTER);
        return false;
    }
    // COM lends an argument only for the length of the call, so keeping the object takes a
    // reference of its own.
    kept = ComPtr<Interface>::share(delivered);
    return true;
}

base::Result<void> WebView::start_environment(const WebViewEnvironmentRequest& request)
{
    // Cleared before the operation starts: an outcome left by an earlier step would otherwise end
    // the wait for this one at once.
    completion_.reset();
    // The function is looked up by name at run time; decltype takes only its signature from the
    // SDK's declaration, which needs no link to the function itself.
    auto create = reinterpret_cast<decltype(&CreateCoreWebView2EnvironmentWithOptions)>(
        reinterpret_cast<void*>(loader_.function("CreateCoreWebView2EnvironmentWithOptions")));
    if (create == nullptr)
        return base::make_error("the runtime's loader has no function to create its environment");

    auto options = EnvironmentOptions::make(request.arguments, request.language);
    // Weak, so that the handler does not keep alive_ going by itself. Once close() has replaced
    // it, or the object is destroyed, the pointer is expired and `this` is not touched.
    std::weak_ptr<int> alive = alive_;
    auto handler = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        [this, alive](HRESULT result, ICoreWebView2Environment* environment) {
            return alive.expired() ? S_OK : on_environment_created(result, environment);
        });
    // No browser folder: the installed runtime, or the one WEBVIEW2_BROWSER_EXECUTABLE_FOLDER names.
    const std::wstring folder = request.user_data_folder.wstring();
    return check(create(nullptr, folder.c_str(), options.get(), handler.get()),
                 "the runtime's environment could not be started");
}

HRESULT WebView::on_environment_created(HRESULT result, ICoreWebView2Environment* environment)
{
    // The empty success ends the wait; after a failure keep_delivered() has already ended it with
    // the error.
    if (keep_delivered(result, environment, environment_))
        completion_.emplace();
    return S_OK;
}

base::Result<void> WebView::start_controller()
{
    completion_.reset();
    if (host_ == nullptr || !environment_)
        return window_closed();
    std::weak_ptr<int> alive = alive_;
    auto handler = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
        [this, alive](HRESULT result, ICoreWebView2Controller* controller) {
            if (!alive.expired())
                return on_controller_created(result, controller);
            // Nobody is left to show it.
            if (controller != nullptr)
                controller->Close();
            return S_OK;
        });
    // A controller without options: the profile is the environment's default, not a private one.
    return check(environment_->CreateCoreWebView2Controller(host_, handler.get()),
                 "the web view's controller could not be started");
}

// The controller is kept first, so that close() lets it go too when a later part fails.
// completion_ is written last on each path here: whoever waits finds either the controller, web
// view and settings all in place, or an error after the clean-up.
HRESULT WebView::on_controller_created(HRESULT result, ICoreWebView2Controller* controller)
{
    if (!keep_delivered(result, controller, controller_))
        return S_OK;
    // Messages went on being dispatched while the runtime worked, so the host window may have been
    // destroyed since start_controller() checked it.
    if (host_ == nullptr) {
        close();
        completion_ = window_closed();
        return S_OK;
    }
    const HRESULT got = controller_->get_CoreWebView2(web_view_.put());
    // Evaluated from left to right: the settings are asked only of a web view that was really
    // delivered.
    if (FAILED(got) || !web_view_ || FAILED(web_view_->get_Settings(settings_.put())) || !settings_) {
        close();
        completion_ = runtime_failure(got, E_NOINTERFACE);
        return S_OK;
    }
    lay_out();
    completion_.emplace();
    return S_OK;
}

// Blocks until the thread has a message. The null window takes messages for any window of the
// thread, so the application's windows keep responding during a wait and the runtime's callbacks
// can arrive.
MessageTurn WebView::run_one_message()
{
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // GetMessageW has three kinds of answer despite its BOOL: -1 for an error, 0 for WM_QUIT,
    // anything else for a message. Tested as a plain truth value, -1 would dispatch a message that
    // was never filled in.
    if (got == -1)
        return {MessageTurn::Kind::unreadable};
    // After PostQuitMessage(3), wParam is 3 and the turn comes back as quit with 3.
    if (got == 0)
        return {MessageTurn::Kind::quit, static_cast<int>(message.wParam)};
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return {MessageTurn::Kind::dispatched};
}

// Reading WM_QUIT in run_one_message() takes it off the queue. Posting it again with its exit code
// lets the thread's outer message loop end too, and quitting_ keeps the fact for quitting() to
// answer.
void WebView::post_quit(int exit_code)
{
    quitting_ = true;
    PostQuitMessage(exit_code);
}

base::Result<void> WebView::set_colour_scheme(Theme scheme)
{
    if (!web_view_)
        return window_closed();
    auto with_profile = web_view_.as<ICoreWebView2_13>(IID_ICoreWebView2_13);
    // A runtime older than profiles follows the system's colours by itself.
    if (!with_profile)
        return {};
    ComPtr<ICoreWebView2Profile> profile;
    if (auto got = check(with_profile->get_Profile(profile.put()), "the web view's profile could not be read"); !got)
        return got;
    // The preference belongs to the profile, so it holds for every web view that shares it. Any
    // theme but dark is set as light; the runtime's automatic choice is not used, since that would
    // follow the system and not the theme given.
    return check(profile->put_PreferredColorScheme(scheme == Theme::dark ? COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK
                                                                         : COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT),
                 "the preferred colour scheme could not be set");
}

// result starts as S_OK, so a setting whose interface the runtime lacks counts as applied:
// pinch_zoom without ICoreWebView2Settings5 skips the call and returns success. A call that is
// made and fails gives an error naming the setting.
base::Result<void> WebView::apply(const WebViewSetting& setting)
{
    if (!settings_)
        return window_closed();
    using Kind = WebViewSetting::Kind;
    const BOOL on = setting.on ? TRUE : FALSE;
    HRESULT result = S_OK;
    // Settings of later interfaces are left alone on a runtime that has not got them.
    switch (setting.kind) {
    case Kind::status_bar: result = settings_->put_IsStatusBarEnabled(on); break;
    case Kind::default_context_menus: result = settings_->put_AreDefaultContextMenusEnabled(on); break;
    case Kind::zoom_control: result = settings_->put_IsZoomControlEnabled(on); break;
    case Kind::developer_tools: result = settings_->put_AreDevToolsEnabled(on); break;
    case Kind::scripts: result = settings_->put_IsScriptEnabled(on); break;
    case Kind::user_agent:
        if (auto settings2 = settings_.as<ICoreWebView2Settings2>(IID_ICoreWebView2Settings2))
            result = settings2->put_UserAgent(to_utf16(setting.text).c_str());
        break;
    case Kind::general_autofill:
        if (auto settings4 = settings_.as<ICoreWebView2Settings4>(IID_ICoreWebView2Settings4))
            result = settings4->put_IsGeneralAutofillEnabled(on);
        break;
    case Kind::pinch_zoom:
        if (auto settings5 = settings_.as<ICoreWebView2Settings5>(IID_ICoreWebView2Settings5))
            result = settings5->put_IsPinchZoomEnabled(on);
        break;
    case Kind::swipe_navigation:
        if (auto settings6 = settings_.as<ICoreWebView2Settings6>(IID_ICoreWebView2Settings6))
            result = settings6->put_IsSwipeNavigationEnabled(on);
        break;
    // Built with an SDK that does not declare the interface, this kind is accepted and changes
    // nothing.
    case Kind::non_client_region_support:
#ifdef __ICoreWebView2Settings9_INTERFACE_DEFINED__
        if (auto settings9 = settings_.as<ICoreWebView2Settings9>(IID_ICoreWebView2Settings9))
            result = settings9->put_IsNonClientRegionSupportEnabled(on);
#endif
        break;
    }
    return check(result,
                 "the web view's setting \"" + std::string(setting_name(setting.kind)) + "\" could not be applied");
}

// Handler is deduced from the add_ method and Args from on_event, but handler_id is passed by
// hand: it must be the IID of that same Handler, since the runtime asks for the interface by it.
template <class Handler, class Source, class Args>
base::Result<void> WebView::follow(Source& source,
                                   HRESULT (STDMETHODCALLTYPE Source::*add)(Handler*, EventRegistrationToken*),
                                   const IID& handler_id, HRESULT (WebView::*on_event)(Args*), std::string_view what)
{
    // The handler acts only while the web view is alive; close() ends the events before it goes.
    std::weak_ptr<int> alive = alive_;
    auto handler = make_handler<Handler>(handler_id, [this, alive, on_event](ICoreWebView2*, Args* args) {
        return alive.expired() ? S_OK : (this->*on_event)(args);
    });
    // The token would serve to remove this one handler later. It is dropped here, as the
    // subscription lasts as long as the object it was made on.
    EventRegistrationToken token{};
    return check((source.*add)(handler.get(), &token), std::string(what) + " could not be followed");
}

base::Result<void> WebView::subscribe(WebViewEvent event)
{
    if (!web_view_)
        return window_closed();
    ICoreWebView2& web_view = *web_view_.get();
    switch (event) {
    case WebViewEvent::window_close_requested:
        return follow(web_view, &ICoreWebView2::add_WindowCloseRequested,
                      IID_ICoreWebView2WindowCloseRequestedEventHandler, &WebView::on_window_close_requested,
                      "the web view's close requests");
    case WebViewEvent::navigation_starting:
        return follow(web_view, &ICoreWebView2::add_NavigationStarting, IID_ICoreWebView2NavigationStartingEventHandler,
                      &WebView::on_navigation_starting, "the web view's navigations");
    case WebViewEvent::new_window_requested:
        return follow(web_view, &ICoreWebView2::add_NewWindowRequested, IID_ICoreWebView2NewWindowRequestedEventHandler,
                      &WebView::on_new_window_requested, "the web view's new-window requests");
    case WebViewEvent::download_starting: {
        // The event is declared on the later interface, so the subscription is made through that
        // one and not through web_view.
        auto web_view4 = web_view_.as<ICoreWebView2_4>(IID_ICoreWebView2_4);
        // A runtime older than the event keeps its own handling of downloads.
        if (!web_view4)
            return {};
        return follow(*web_view4.get(), &ICoreWebView2_4::add_DownloadStarting,
                      IID_ICoreWebView2DownloadStartingEventHandler, &WebView::on_download_starting,
                      "the web view's downloads");
    }
    case WebViewEvent::web_message_received:
        return follow(web_view, &ICoreWebView2::add_WebMessageReceived, IID_ICoreWebView2WebMessageReceivedEventHandler,
                      &WebView::on_web_message_received, "the web view's messages");
    case WebViewEvent::web_resource_requested:
        return follow(web_view, &ICoreWebView2::add_WebResourceRequested,
                      IID_ICoreWebView2WebResourceRequestedEventHandler, &WebView::on_web_resource_requested,
                      "the web view's requests");
    case WebViewEvent::process_failed:
        return follow(web_view, &ICoreWebView2::add_ProcessFailed, IID_ICoreWebView2ProcessFailedEventHandler,
                      &WebView::on_process_failed, "the web view's process failures");
    // Keys are reported by the controller, whose handlers get an ICoreWebView2Controller as
    // sender. follow() makes handlers with an ICoreWebView2 sender, so the same steps are written
    // out here.
    case WebViewEvent::accelerator_key_pressed: {
        if (!controller_)
            return window_closed();
        std::weak_ptr<int> alive = alive_;
        auto handler = make_handler<ICoreWebView2AcceleratorKeyPressedEventHandler>(
            IID_ICoreWebView2AcceleratorKeyPressedEventHandler,
            [this, alive](ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
                return alive.expired() ? S_OK : on_accelerator_key_pressed(args);
            });
        EventRegistrationToken token{};
        return check(controller_->add_AcceleratorKeyPressed(handler.get(), &token),
                     "the web view's keys could not be followed");
    }
    case WebViewEvent::source_changed:
        return follow(web_view, &ICoreWebView2::add_SourceChanged, IID_ICoreWebView2SourceChangedEventHandler,
                      &WebView::on_source_changed, "the address of the web view's document");
    }
    return {};
}

// The runtime runs the script in documents created after it was added, before their own scripts.
// The operation therefore has to complete before the page is opened, or the first document could
// miss it. The identifier the callback delivers, which would serve to remove the script, is
// ignored.
base::Result<void> WebView::add_page_script(std::string_view script)
{
    if (!web_view_)
        return window_closed();
    completion_.reset();
    std::weak_ptr<int> alive = alive_;
    const std::wstring text = to_utf16(script);
    auto handler = make_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
        IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, [this, alive](HRESULT result, LPCWSTR) {
            if (!alive.expired())
                completion_ = FAILED(result) ? base::Result<void>(base::make_error(describe_error(result)))
                                             : base::Result<void>();
            return S_OK;
        });
    return check(web_view_->AddScriptToExecuteOnDocumentCreated(text.c_str(), handler.get()),
                 "the page script could not be added");
}

// Works together with the web_resource_requested subscription: the runtime raises that event only
// for requests that match a filter, so neither has an effect without the other.
base::Result<void> WebView::add_resource_filter(std::string_view pattern)
{
    if (!web_view_)
        return window_closed();
    const std::wstring text = to_utf16(pattern);
    const std::string what = "the requests to " + std::string(pattern) + " could not be intercepted";
    // Where the runtime tells request sources apart, the filter takes the requests of every frame and
    // worker; an older runtime's filter sees those of the top-level document only.
    if (auto web_view22 = web_view_.as<ICoreWebView2_22>(IID_ICoreWebView2_22))
        return check(web_view22->AddWebResourceRequestedFilterWithRequestSourceKinds(
                         text.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
                         COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL),
                     what);
    return check(web_view_->AddWebResourceRequestedFilter(text.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL), what);
}

// Success means that the runtime accepted the address. A page that later fails to load is not
// reported through this result.
base::Result<void> WebView::navigate(std::string_view address)
{
    if (!web_view_)
        return window_closed();
    const std::wstring text = to_utf16(address);
    return check(web_view_->Navigate(text.c_str()), "the page " + std::string(address) + " could not be opened");
}

// The flag is raised before the navigation, so that on_source_changed() already finds it and gives
// the strip the plan's address in place of about:blank. It stays up until a source other than
// about:blank arrives.
base::Result<void> WebView::show_document(std::string_view html)
{
    if (!web_view_)
        return window_closed();
    const std::wstring text = to_utf16(html);
    // Shown under about:blank: the strip does not take the shell's own page for a site.
    showing_own_document_ = true;
    return check(web_view_->NavigateToString(text.c_str()), "the shell's page could not be shown");
}

base::Result<void> WebView::set_visible(bool visible)
{
    if (!controller_)
        return window_closed();
    // The wish is kept apart from what is set now: with the main window minimized the two can
    // differ, and restoring it has to bring back what was asked last.
    visible_asked_ = visible;
    const bool shown = web_view_shown(visible, IsIconic(parent_) != FALSE);
    return check(controller_->put_IsVisible(shown ? TRUE : FALSE), "the web view could not be shown");
}

base::Result<void> WebView::focus()
{
    if (!controller_)
        return window_closed();
    // Moves the keyboard focus into the page itself; focus on the host window alone would not give
    // the page the keys.
    return check(controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC),
                 "the web view could not take the focus");
}

base::Result<void> WebView::take_file_drops()
{
    if (host_ == nullptr || !web_view_)
        return window_closed();
    std::weak_ptr<int> alive = alive_;
    // Drops come long after this call returns, hence the check of alive in each notice. The bridge
    // turns the notice into a script addressed to this window's label; when it gives none, the
    // notice is dropped.
    return file_drops_.take(host_, [this, alive](const DropNotice& notice) {
        if (alive.expired())
            return;
        if (auto script = app_.bridge().event_delivery_script(label_, drop_page_event(notice)))
            run_script(*script);
    });
}

} // namespace shell::win32
