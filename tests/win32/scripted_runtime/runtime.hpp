// The scripted runtime's objects: environment, controller, web view, settings, profile, the events'
// arguments, requests, responses, headers and deferrals. Each records the calls it gets; what the
// runtime does by itself (navigating, raising events) follows the script (script.hpp) and always
// happens on the client's thread, through messages posted to it, as the real runtime does.
#pragma once

#include "object.hpp"
#include "record.hpp"
#include "stubs.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace scripted {

// Runs `work` on the client's thread once its message loop gets there; after `delay_ms` when given.
void post(std::function<void()> work, unsigned delay_ms = 0);

using HeaderPairs = std::vector<std::pair<std::wstring, std::wstring>>;

// The kinds of document or worker a request comes from.
enum class RequestSource { top_document, frame, shared_worker, service_worker };

// An event whose handler takes a deferral stays undecided after the handler returns, until
// Complete is called. completed() lets the raising side see that the answer is final.
class Deferral final : public Object<ICoreWebView2Deferral_stubs> {
public:
    explicit Deferral(std::string owner);
    HRESULT STDMETHODCALLTYPE Complete() override;
    bool completed() const { return completed_; }

private:
    std::string owner_;
    bool completed_ = false;
};

// Holds its own copy of the headers and its own position, so it stays usable after the collection
// it came from is released, and two iterators over the same headers do not disturb each other.
class HeaderIterator final : public Object<ICoreWebView2HttpHeadersCollectionIterator_stubs> {
public:
    explicit HeaderIterator(HeaderPairs headers);
    // Name and value are two separate CoTaskMem strings; the caller frees both with CoTaskMemFree.
    HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override;
    // Worth asking before the first GetCurrentHeader: with an empty list position 0 already has no
    // pair.
    HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has_current) override;
    HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has_next) override;

private:
    HeaderPairs headers_;
    // Index of the current pair in headers_, valid while below headers_.size(). With two headers,
    // 0 and 1 are pairs and 2 is past the end.
    std::size_t at_ = 0;
};

// The headers are a vector of pairs rather than a map, so their order is kept and the same name
// can occur twice.
class RequestHeaders final : public Object<ICoreWebView2HttpRequestHeaders_stubs> {
public:
    explicit RequestHeaders(HeaderPairs headers);
    HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) override;
    HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** value) override;

private:
    HeaderPairs headers_;
};

// The method, address and header text are wide because they are handed out as LPWSTR; the body
// stays a byte string because it leaves through an IStream, which deals in bytes.
class Request final : public Object<ICoreWebView2WebResourceRequest_stubs> {
public:
    Request(std::wstring method, std::wstring uri, HeaderPairs headers, std::string body);
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
    HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override;
    HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
    HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) override;

private:
    std::wstring method_;
    std::wstring uri_;
    HeaderPairs headers_;
    std::string body_;
};

// Has two faces: the COM getters for the client and the plain accessors below, which give the test
// the same values without out parameters or memory to free.
class Response final : public Object<ICoreWebView2WebResourceResponse_stubs> {
public:
    Response(IStream* content, int status, std::wstring reason, std::wstring headers);
    HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
    HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override;
    HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override;

    int status() const { return status_; }
    const std::wstring& reason() const { return reason_; }
    const std::wstring& headers() const { return headers_; }
    // The whole content, read from its start.
    std::string body() const;

private:
    // The object shares the stream with whoever else holds it. A const method such as body()
    // protects only this pointer: the read position belongs to the stream, so reading can move it
    // for the other holders too.
    Ref<IStream> content_;
    int status_;
    std::wstring reason_;
    // One raw block of header lines, as CreateWebResourceResponse receives it, not split into
    // pairs as a request's headers are.
    std::wstring headers_;
};

// The meeting point of one intercepted request: the handler reads the request here and puts its
// response here, or takes a deferral and puts the response later. WebView::request returns this
// object so that its caller can look at both results.
class ResourceRequestedArgs final : public Object<ICoreWebView2WebResourceRequestedEventArgs_stubs> {
public:
    explicit ResourceRequestedArgs(Ref<Request> request);
    HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override;
    HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override;
    HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override;
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
    HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override;

    // A borrowed pointer, valid only while these arguments hold the response. Null means no
    // response yet; if a deferral was taken, that is final only once the deferral is completed.
    ICoreWebView2WebResourceResponse* response() const { return response_.get(); }
    // Empty when the handler took no deferral, so test it before calling completed().
    const Ref<Deferral>& deferral() const { return deferral_; }

private:
    Ref<Request> request_;
    Ref<ICoreWebView2WebResourceResponse> response_;
    Ref<Deferral> deferral_;
};

class NavigationStartingArgs final : public Object<ICoreWebView2NavigationStartingEventArgs_stubs> {
public:
    NavigationStartingArgs(std::wstring uri, UINT64 id);
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
    // This getter and get_IsRedirected have no field behind them: the constructor takes only the
    // address and the id. A script that needs to vary either must first add the state, as
    // NewWindowArgs does for user_initiated_.
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override;
    // BOOL is an int, so the test is against FALSE: a stored 2 counts as cancelled here, while a
    // comparison with TRUE, which is 1, would miss it.
    bool cancelled() const { return cancel_ != FALSE; }

private:
    std::wstring uri_;
    UINT64 id_;
    BOOL cancel_ = FALSE;
};

// The handler has two independent answers: marking the event handled, and supplying a window.
// Handled without a window means that the popup is suppressed; neither means that the runtime
// would open a window of its own.
class NewWindowArgs final : public Object<ICoreWebView2NewWindowRequestedEventArgs_stubs> {
public:
    NewWindowArgs(std::wstring uri, bool user_initiated);
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
    HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* window) override;
    HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** window) override;
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
    bool handled() const { return handled_ != FALSE; }
    // Tells only whether a window was put, whatever handled() says, so a test can tell a
    // redirected popup from a suppressed one.
    bool window_supplied() const { return static_cast<bool>(window_); }

private:
    std::wstring uri_;
    bool user_initiated_;
    BOOL handled_ = FALSE;
    Ref<ICoreWebView2> window_;
    Ref<Deferral> deferral_;
};

// Cancel and handled are different answers: cancelling stops the download, while handled only
// hides the runtime's own download dialog and lets the download go on.
class DownloadStartingArgs final : public Object<ICoreWebView2DownloadStartingEventArgs_stubs> {
public:
    explicit DownloadStartingArgs(std::wstring proposed_path);
    HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
    HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override;
    HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) override;
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
    bool cancelled() const { return cancel_ != FALSE; }
    bool handled() const { return handled_ != FALSE; }
    const std::wstring& path() const { return path_; }

private:
    // Starts as the path the runtime proposes; put_ResultFilePath is the client's way to choose
    // another, so read path() after the handler has answered.
    std::wstring path_;
    BOOL cancel_ = FALSE;
    BOOL handled_ = FALSE;
    Ref<Deferral> deferral_;
};

// The two message getters follow different rules: for a page that posts the string hi, the string
// form is hi and the JSON form is the same text inside double quotes.
class WebMessageArgs final : public Object<ICoreWebView2WebMessageReceivedEventArgs_stubs> {
public:
    WebMessageArgs(std::wstring source, std::wstring message);
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override;
    HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override;
    HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* message) override;

private:
    std::wstring source_;
    std::wstring message_;
};

class Profile final : public Object<ICoreWebView2Profile_stubs> {
public:
    Profile();
    HRESULT STDMETHODCALLTYPE get_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME* value) override;
    HRESULT STDMETHODCALLTYPE put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME value) override;

private:
    // AUTO follows the system's colour scheme, the state of a profile whose preference has not
    // been set.
    COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme_ = COREWEBVIEW2_PREFERRED_COLOR_SCHEME_AUTO;
};

// ICoreWebView2Settings9 inherits from the earlier settings interfaces, so a single object can
// serve clients written against any of them.
class Settings final : public Object<ICoreWebView2Settings9_stubs> {
public:
    Settings();

// Defines a getter and a setter that meet in flags_ under the property's name. With
// ICoreWebView2Settings4 and IsGeneralAutofillEnabled, the setter calls put_flag with
// "ICoreWebView2Settings4::put_IsGeneralAutofillEnabled" as the call and
// "IsGeneralAutofillEnabled" as the key.
#define SCRIPTED_FLAG(Interface, Name)                                                                                 \
    HRESULT STDMETHODCALLTYPE get_##Name(BOOL* value) override { return get_flag(#Name, value); }                      \
    HRESULT STDMETHODCALLTYPE put_##Name(BOOL value) override                                                          \
    {                                                                                                                  \
        return put_flag(#Interface "::put_" #Name, #Name, value);                                                      \
    }
    // The compiler checks the second argument, through override, but not the first, which ends up
    // only in text. A wrong interface name still builds and gives a wrong call name, so take it
    // from the interface that declares the property.
    SCRIPTED_FLAG(ICoreWebView2Settings, IsScriptEnabled)
    SCRIPTED_FLAG(ICoreWebView2Settings, IsStatusBarEnabled)
    SCRIPTED_FLAG(ICoreWebView2Settings, AreDevToolsEnabled)
    SCRIPTED_FLAG(ICoreWebView2Settings, AreDefaultContextMenusEnabled)
    SCRIPTED_FLAG(ICoreWebView2Settings, IsZoomControlEnabled)
    SCRIPTED_FLAG(ICoreWebView2Settings4, IsGeneralAutofillEnabled)
    SCRIPTED_FLAG(ICoreWebView2Settings5, IsPinchZoomEnabled)
    SCRIPTED_FLAG(ICoreWebView2Settings6, IsSwipeNavigationEnabled)
    SCRIPTED_FLAG(ICoreWebView2Settings9, IsNonClientRegionSupportEnabled)
#undef SCRIPTED_FLAG
    HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) override;
    // Written out by hand because its value is text, which the BOOL macro and flags_ cannot hold.
    HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) override;

private:
    // Being const, it cannot use operator[] on flags_, which would insert a missing name; a lookup
    // has to leave the map as it is.
    HRESULT get_flag(const char* name, BOOL* value) const;
    HRESULT put_flag(const char* call, const char* name, BOOL value);

    // Keyed by the bare property name, without the interface, so both halves of a property find
    // the same entry.
    std::map<std::string, BOOL> flags_;
    std::wstring user_agent_ = L"Mozilla/5.0 (Windows NT 10.0; Win64; x64) ScriptedRuntime";
};

// Declared ahead because the two classes refer to each other: the controller holds a Ref to the
// web view, and the web view a reference to the controller.
class WebView;

// Owns the web view, which points back without counting a reference. That avoids a cycle that
// would keep both alive, but a web view the client holds longer than the controller must not reach
// back to it.
class Controller final : public Object<ICoreWebView2Controller_stubs> {
public:
    Controller(HWND parent, int interface_version);
    // Defined out of the class because WebView is still incomplete here, and letting go of
    // web_view_ needs the full type.
    ~Controller() override;

    HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override;
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override;
    HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override;
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
    HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
    HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override;
    HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
    // Closing is not destroying: references the client still holds keep the object alive
    // afterwards, which is why closed() exists and why the web view's handlers are released
    // separately.
    HRESULT STDMETHODCALLTYPE Close() override;
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web_view) override;

    HWND parent() const { return parent_; }
    // The window the runtime draws the page in, inside the parent; gone once closed.
    HWND content() const { return content_; }
    bool closed() const { return closed_; }
    // Borrowed, as the Ref keeps the ownership; do not release it or keep it beyond the
    // controller.
    IDropTarget* own_drop_target() const { return own_drop_target_.get(); }

private:
    HWND parent_;
    HWND content_ = nullptr;
    // All zero at first, so the page has an empty area until the client sets its bounds, even
    // though visible_ starts as TRUE.
    RECT bounds_{};
    BOOL visible_ = TRUE;
    bool closed_ = false;
    Ref<WebView> web_view_;
    Ref<IDropTarget> own_drop_target_;
};

// The client registers handlers and filters through the COM methods; the script then calls the
// plain methods further down, which raise the events to those handlers and return the arguments
// where a handler can answer.
class WebView final : public Object<ICoreWebView2_22_stubs> {
public:
    WebView(Controller& controller, int interface_version);

    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
    // The token given back here is the only key for the matching remove call, so the client must
    // keep it if it wants to unregister before the controller closes. The other events work the
    // same way.
    HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                     EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                     EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                     EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override;
    // A handler alone receives nothing: at least one filter must take the request before request()
    // raises the event.
    HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                       EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                                                       EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* handler,
                                                   EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken token) override;
    // Completes through the handler, not on return. The script is sure to run only in documents
    // created after that completion, so a client that navigates earlier can get a page without it.
    HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
    // Runs once in the current document, unlike the scripts above, which run again in each new
    // one. The result reaches the handler as JSON.
    HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                            ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
    // Has no source kinds to give, so its Filter has an empty kinds and leaves frames and workers
    // out.
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(const LPCWSTR uri,
                                                            const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
    // The kinds are bit flags and can be combined: document (1) and service worker (4) make 5,
    // which leaves shared workers (2) out.
    HRESULT STDMETHODCALLTYPE
    AddWebResourceRequestedFilterWithRequestSourceKinds(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                                                        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) override;
    HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile** profile) override;

    // ---- what the script makes happen -------------------------------------------------------
    // The page goes to `uri`, as if it had asked: NavigationStarting, then a new document.
    void navigate_now(const std::wstring& uri);
    // Raises WebResourceRequested when a filter takes the request; nothing when none does (it would
    // go to the network). The arguments, to read the response from.
    Ref<ResourceRequestedArgs> request(const Ref<Request>& request, const std::wstring& uri, RequestSource source,
                                       bool& intercepted);
    // Returns nothing because its arguments offer the handler no setter, so there is no answer to
    // read back.
    void web_message(const std::wstring& message);
    // The returned Ref keeps the arguments alive after the event. A handler that took a deferral
    // may still change its answer, so handled() read at once may not be the last word.
    Ref<NewWindowArgs> new_window(const std::wstring& uri);
    Ref<DownloadStartingArgs> download(const std::wstring& proposed_path);
    // Only asks: the event reports that the page wants its window closed, and closing the
    // controller is left to the client.
    void close_request();
    // Ends the events: the controller was closed.
    void release_handlers();

    // This and source() return references to live members, so copy the value to compare it across
    // a navigation.
    const std::string& page_script() const { return page_script_; }
    const std::wstring& source() const { return source_; }
    Controller& controller() { return controller_; }

private:
    struct Filter {
        // Matched with wildcards against the whole address: * stands for any run of characters and
        // ? for one, so *.js takes an address that ends in .js.
        std::wstring pattern;
        COREWEBVIEW2_WEB_RESOURCE_CONTEXT context;
        // Nothing for a filter without source kinds: requests of the top-level document only.
        std::optional<COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS> kinds;
    };
    // Pairs a token with a counted reference, which keeps the handler, and whatever it captured,
    // alive until it is removed or released. A handler may add or remove handlers while it runs,
    // and that invalidates iterators into the vector, so code that raises an event must allow for
    // it.
    template <class Handler>
    using Handlers = std::vector<std::pair<INT64, Ref<Handler>>>;

    // Shared by the add methods: the list selects the event, and call is the name of the method
    // that was used.
    template <class Handler>
    HRESULT add(const char* call, Handlers<Handler>& list, Handler* handler, EventRegistrationToken* token);
    // Finds the handler by the token's value, so the list must be the one the token was issued
    // for.
    template <class Handler>
    HRESULT remove(const char* call, Handlers<Handler>& list, EventRegistrationToken token);

    Controller& controller_;
    Ref<Settings> settings_;
    Ref<Profile> profile_;
    // The address a web view has before its first navigation.
    std::wstring source_ = L"about:blank";
    std::string page_script_;
    // Kept apart from scripts_ready_ because adding a script and its completion are separate
    // moments: with 2 added and 1 ready, one is still pending.
    int scripts_added_ = 0;
    int scripts_ready_ = 0;
    int documents_ = 0;
    UINT64 navigation_ids_ = 0;
    // One counter for all the handler lists, as wide as EventRegistrationToken's value, so tokens
    // need not repeat between events.
    INT64 tokens_ = 0;
    std::vector<Filter> filters_;
    Handlers<ICoreWebView2NavigationStartingEventHandler> navigation_starting_;
    Handlers<ICoreWebView2NewWindowRequestedEventHandler> new_window_requested_;
    Handlers<ICoreWebView2WebMessageReceivedEventHandler> web_message_received_;
    Handlers<ICoreWebView2WebResourceRequestedEventHandler> web_resource_requested_;
    Handlers<ICoreWebView2WindowCloseRequestedEventHandler> window_close_requested_;
    Handlers<ICoreWebView2DownloadStartingEventHandler> download_starting_;
};

// Where a client starts: it gets its controller here, and through that the web view. It also comes
// back here for each response it wants to put on a request's arguments.
class Environment final : public Object<ICoreWebView2Environment_stubs> {
public:
    Environment();
    // The controller arrives through the handler, not on return, so the client must keep its
    // message loop running until then.
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
    // Only creates the response; it takes effect once the client puts it on the event's arguments.
    HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                                        ICoreWebView2WebResourceResponse** response) override;
    HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override;
};

// Text in CoTaskMem memory for an out parameter.
HRESULT hand_out(const std::wstring& text, LPWSTR* out);

} // namespace scripted
