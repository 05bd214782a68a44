// The scripted runtime's objects: environment, controller, web view, settings, profile, the events'
// arguments, requests, responses, headers and deferrals. Each records the calls it gets; what the
// runtime does by itself (navigating, raising events) follows the script (script.hpp) and always
// happens on the client's thread, through messages posted to it, as the real runtime does.
#pragma once

#include "object.hpp"
#include "record.hpp"
#include "stubs.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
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

// What a client takes from an event's arguments to answer later. Requests, new windows and
// downloads can each hand one out. It carries a flag and a callback: whoever raised the event
// looks at completed() afterwards and, if the client is not done yet, leaves the rest of the work
// with when_completed.
class Deferral final : public Object<ICoreWebView2Deferral_stubs> {
public:
    explicit Deferral(std::string owner);
    HRESULT STDMETHODCALLTYPE do_Complete() override;
    // Lets request_step tell a deferral completed inside the handler, whose response can be read
    // at once, from one that is still open and has to be waited for.
    bool completed() const { return completed_; }
    // What the runtime does once the client completes the deferral.
    void when_completed(std::function<void()> then) { then_ = std::move(then); }

private:
    std::string owner_;
    bool completed_ = false;
    // There is room for one callback, so a second when_completed replaces the first. The callback
    // request_step leaves here captures the event's arguments, so that they outlive the step that
    // raised the event.
    std::function<void()> then_;
};

// The client's handlers of one event. Raising it walks a copy of the list, so that a handler may
// remove itself or another, or close the web view, while the event runs: a handler removed meanwhile
// is not called, and none is once the web view is closed.
template <class Handler>
class EventHandlers {
public:
    // A null handler or token is refused with E_POINTER, but only after the call has been
    // recorded, so a refused registration shows up in the record too. On success the list keeps a
    // reference to the handler, and the token is what remove needs to find it again.
    HRESULT add(const char* call, Handler* handler, EventRegistrationToken* token)
    {
        Record(call).flag("handler", handler != nullptr);
        if (handler == nullptr || token == nullptr)
            return E_POINTER;
        // A static in a class template exists once per instantiation, so the web views share one
        // counter for each handler type and two of them do not hand out the same token for the
        // same event. The first token is 1, so a token still at zero matches no entry.
        static INT64 tokens = 0;
        token->value = ++tokens;
        list_.emplace_back(token->value, Ref<Handler>(handler, true));
        return S_OK;
    }
    // An unknown token, or one removed before, erases nothing and still gives S_OK. Erasing is
    // allowed while raise is running because raise walks its own copy.
    HRESULT remove(const char* call, EventRegistrationToken token)
    {
        Record(call).number("token", token.value);
        std::erase_if(list_, [&](const auto& entry) { return entry.first == token.value; });
        return S_OK;
    }
    template <class Sender, class Args>
    void raise(Sender* sender, Args* args, const Lifetime& lifetime)
    {
        // The copy holds references of its own, so a handler that removes itself stays alive until
        // its Invoke returns. A handler added meanwhile is not in the copy and first hears the
        // next event.
        const auto handlers = list_;
        for (const auto& [token, handler] : handlers) {
            // Checked before each call rather than once: with three handlers, if the first closes
            // the web view, the other two are skipped. The lifetime comes by reference, so it has
            // to outlive the walk.
            if (lifetime.closed)
                return;
            // Looks for the token and not the handler pointer, since the same handler may be
            // registered twice; removing one registration must leave the other one working.
            if (std::any_of(list_.begin(), list_.end(), [&](const auto& entry) { return entry.first == token; }))
                handler->Invoke(sender, args);
        }
    }
    std::size_t size() const { return list_.size(); }
    // Also quiets a raise that is under way: it goes on through its copy, but finds no token in
    // the emptied list and calls nobody else.
    void clear() { list_.clear(); }

private:
    // In order of registration, which is therefore the order in which raise calls the handlers.
    std::vector<std::pair<INT64, Ref<Handler>>> list_;
};

// Walks its own copy of the headers, so it depends neither on the life of the object that made it
// nor on the position of another iterator over the same request.
class HeaderIterator final : public Object<ICoreWebView2HttpHeadersCollectionIterator_stubs> {
public:
    explicit HeaderIterator(HeaderPairs headers);
    HRESULT STDMETHODCALLTYPE do_GetCurrentHeader(LPWSTR* name, LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE do_get_HasCurrentHeader(BOOL* has_current) override;
    HRESULT STDMETHODCALLTYPE do_MoveNext(BOOL* has_next) override;

private:
    HeaderPairs headers_;
    // Index into headers_. For an empty list the starting value 0 already equals the size, so
    // there is no current header from the beginning.
    std::size_t at_ = 0;
};

// Overrides the reading methods alone, so the pairs stay as the script gave them. They are a
// vector and not a map because a request may carry the same name twice and their order counts.
class RequestHeaders final : public Object<ICoreWebView2HttpRequestHeaders_stubs> {
public:
    explicit RequestHeaders(HeaderPairs headers);
    HRESULT STDMETHODCALLTYPE do_GetHeader(LPCWSTR name, LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE do_Contains(LPCWSTR name, BOOL* value) override;
    HRESULT STDMETHODCALLTYPE do_GetIterator(ICoreWebView2HttpHeadersCollectionIterator** value) override;

private:
    HeaderPairs headers_;
};

// Built by request_step from one step of the script and shown to the client through
// ResourceRequestedArgs. Nothing here changes a member after construction, so the client reads
// just what the step described, even when it does so late, under a deferral.
class Request final : public Object<ICoreWebView2WebResourceRequest_stubs> {
public:
    Request(std::wstring method, std::wstring uri, HeaderPairs headers, std::string body);
    HRESULT STDMETHODCALLTYPE do_get_Uri(LPWSTR* uri) override;
    HRESULT STDMETHODCALLTYPE do_get_Method(LPWSTR* method) override;
    HRESULT STDMETHODCALLTYPE do_get_Content(IStream** content) override;
    HRESULT STDMETHODCALLTYPE do_get_Headers(ICoreWebView2HttpRequestHeaders** headers) override;

private:
    std::wstring method_;
    std::wstring uri_;
    HeaderPairs headers_;
    // Bytes, unlike the other texts, which are wide: a body is not necessarily text, and
    // request_step may pad it to a given size.
    std::string body_;
};

// The client's answer to a request. record_answer casts the interface pointer found in the
// arguments straight to this class to reach status(), reason(), headers() and body(), so a
// response put there has to be one of these and not the client's own implementation of the
// interface.
class Response final : public Object<ICoreWebView2WebResourceResponse_stubs> {
public:
    Response(IStream* content, int status, std::wstring reason, std::wstring headers);
    HRESULT STDMETHODCALLTYPE do_get_Content(IStream** content) override;
    HRESULT STDMETHODCALLTYPE do_get_StatusCode(int* status) override;
    HRESULT STDMETHODCALLTYPE do_get_ReasonPhrase(LPWSTR* reason) override;

    int status() const { return status_; }
    const std::wstring& reason() const { return reason_; }
    const std::wstring& headers() const { return headers_; }
    // The whole content, read from its start.
    std::string body() const;

private:
    // A stream and not its bytes: the content is read when body() is called, which for a deferred
    // request is after the client has completed the deferral.
    Ref<IStream> content_;
    int status_;
    std::wstring reason_;
    std::wstring headers_;
};

// Carries the request to the client and the response back. WebView::request returns these
// arguments after raising the event, and request_step then reads response() at once or, if a
// deferral is open, from its callback. It does not check them for null, so they must exist even
// when no filter took the request.
class ResourceRequestedArgs final : public Object<ICoreWebView2WebResourceRequestedEventArgs_stubs> {
public:
    ResourceRequestedArgs(Ref<Request> request, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context);
    HRESULT STDMETHODCALLTYPE do_get_Request(ICoreWebView2WebResourceRequest** request) override;
    HRESULT STDMETHODCALLTYPE do_get_Response(ICoreWebView2WebResourceResponse** response) override;
    HRESULT STDMETHODCALLTYPE do_put_Response(ICoreWebView2WebResourceResponse* response) override;
    HRESULT STDMETHODCALLTYPE do_GetDeferral(ICoreWebView2Deferral** deferral) override;
    HRESULT STDMETHODCALLTYPE do_get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override;

    // Null until the client puts a response. Still null at the end, it means that nobody answered
    // and the request is left to the network.
    ICoreWebView2WebResourceResponse* response() const { return response_.get(); }
    // Empty unless the client asked for a deferral, so test it before calling completed() on it.
    const Ref<Deferral>& deferral() const { return deferral_; }

private:
    Ref<Request> request_;
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
    Ref<ICoreWebView2WebResourceResponse> response_;
    Ref<Deferral> deferral_;
};

// The client's chance to stop a navigation: it puts Cancel while the event runs, and cancelled()
// hands that answer back to whoever raised the event.
class NavigationStartingArgs final : public Object<ICoreWebView2NavigationStartingEventArgs_stubs> {
public:
    NavigationStartingArgs(std::wstring uri, UINT64 id, bool user_initiated, bool redirected);
    HRESULT STDMETHODCALLTYPE do_get_Uri(LPWSTR* uri) override;
    HRESULT STDMETHODCALLTYPE do_get_IsUserInitiated(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE do_get_IsRedirected(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE do_get_Cancel(BOOL* cancel) override;
    HRESULT STDMETHODCALLTYPE do_put_Cancel(BOOL cancel) override;
    HRESULT STDMETHODCALLTYPE do_get_NavigationId(UINT64* id) override;
    // BOOL is an int in which any nonzero value counts as true, hence the comparison with FALSE
    // and not with TRUE.
    bool cancelled() const { return cancel_ != FALSE; }

private:
    std::wstring uri_;
    // NavigationCompletedArgs carries an id too; the same number in both is how a client pairs the
    // events of one navigation when several overlap.
    UINT64 id_;
    bool user_initiated_;
    bool redirected_;
    BOOL cancel_ = FALSE;
};

// Keeps one status and no separate success flag, so IsSuccess has nothing but the status to go by
// and there are no two members to hold in step.
class NavigationCompletedArgs final : public Object<ICoreWebView2NavigationCompletedEventArgs_stubs> {
public:
    NavigationCompletedArgs(UINT64 id, COREWEBVIEW2_WEB_ERROR_STATUS status);
    HRESULT STDMETHODCALLTYPE do_get_IsSuccess(BOOL* success) override;
    HRESULT STDMETHODCALLTYPE do_get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) override;
    HRESULT STDMETHODCALLTYPE do_get_NavigationId(UINT64* id) override;

private:
    UINT64 id_;
    COREWEBVIEW2_WEB_ERROR_STATUS status_;
};

// The flag separates an address that came with a new document from one that changed within the
// same document, such as a jump to a fragment.
class SourceChangedArgs final : public Object<ICoreWebView2SourceChangedEventArgs_stubs> {
public:
    explicit SourceChangedArgs(bool new_document);
    HRESULT STDMETHODCALLTYPE do_get_IsNewDocument(BOOL* new_document) override;

private:
    bool new_document_;
};

// Carries a key press to the client and the verdict back through handled(). It starts as false, so
// a key that no handler claims goes on to the page.
class AcceleratorKeyArgs final : public Object<ICoreWebView2AcceleratorKeyPressedEventArgs_stubs> {
public:
    AcceleratorKeyArgs(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT key);
    HRESULT STDMETHODCALLTYPE do_get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) override;
    HRESULT STDMETHODCALLTYPE do_get_VirtualKey(UINT* key) override;
    HRESULT STDMETHODCALLTYPE do_get_Handled(BOOL* handled) override;
    HRESULT STDMETHODCALLTYPE do_put_Handled(BOOL handled) override;
    bool handled() const { return handled_; }

private:
    COREWEBVIEW2_KEY_EVENT_KIND kind_;
    UINT key_;
    bool handled_ = false;
};

// Has no setter, which lets process_failed_step raise the event with one and the same object on
// several web views: no client handler can change what the next one reads.
class ProcessFailedArgs final : public Object<ICoreWebView2ProcessFailedEventArgs_stubs> {
public:
    ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind, COREWEBVIEW2_PROCESS_FAILED_REASON reason, int exit_code);
    HRESULT STDMETHODCALLTYPE do_get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override;
    HRESULT STDMETHODCALLTYPE do_get_Reason(COREWEBVIEW2_PROCESS_FAILED_REASON* reason) override;
    HRESULT STDMETHODCALLTYPE do_get_ExitCode(int* exit_code) override;
    HRESULT STDMETHODCALLTYPE do_get_ProcessDescription(LPWSTR* description) override;
    HRESULT STDMETHODCALLTYPE do_get_FrameInfosForFailedProcess(ICoreWebView2FrameInfoCollection** frames) override;

private:
    COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
    COREWEBVIEW2_PROCESS_FAILED_REASON reason_;
    int exit_code_;
};

// Holds no state of its own. It belongs to an event of the environment and not of a web view,
// because by then the web views are closed.
class BrowserProcessExitedArgs final : public Object<ICoreWebView2BrowserProcessExitedEventArgs_stubs> {
public:
    BrowserProcessExitedArgs();
    HRESULT STDMETHODCALLTYPE do_get_BrowserProcessExitKind(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND* kind) override;
    HRESULT STDMETHODCALLTYPE do_get_BrowserProcessId(UINT32* id) override;
};

// Keeps two answers apart, since a client may mark the request as handled without supplying a
// window, for example because it opens the address elsewhere. The script's new_window step records
// both as soon as the event has been raised.
class NewWindowArgs final : public Object<ICoreWebView2NewWindowRequestedEventArgs_stubs> {
public:
    NewWindowArgs(std::wstring uri, bool user_initiated);
    HRESULT STDMETHODCALLTYPE do_get_Uri(LPWSTR* uri) override;
    HRESULT STDMETHODCALLTYPE do_put_NewWindow(ICoreWebView2* window) override;
    HRESULT STDMETHODCALLTYPE do_get_NewWindow(ICoreWebView2** window) override;
    HRESULT STDMETHODCALLTYPE do_put_Handled(BOOL handled) override;
    HRESULT STDMETHODCALLTYPE do_get_Handled(BOOL* handled) override;
    HRESULT STDMETHODCALLTYPE do_get_IsUserInitiated(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE do_GetDeferral(ICoreWebView2Deferral** deferral) override;
    bool handled() const { return handled_ != FALSE; }
    bool window_supplied() const { return static_cast<bool>(window_); }

private:
    std::wstring uri_;
    bool user_initiated_;
    BOOL handled_ = FALSE;
    // Held by reference, because the client may let go of the window right after putting it here.
    Ref<ICoreWebView2> window_;
    Ref<Deferral> deferral_;
};

// Offers the client a path and takes back its decisions. After the event download_step reads
// cancelled() first: a cancelled download writes no file, and otherwise the file goes to path().
class DownloadStartingArgs final : public Object<ICoreWebView2DownloadStartingEventArgs_stubs> {
public:
    explicit DownloadStartingArgs(std::wstring proposed_path);
    HRESULT STDMETHODCALLTYPE do_get_Cancel(BOOL* cancel) override;
    HRESULT STDMETHODCALLTYPE do_put_Cancel(BOOL cancel) override;
    HRESULT STDMETHODCALLTYPE do_get_ResultFilePath(LPWSTR* path) override;
    HRESULT STDMETHODCALLTYPE do_put_ResultFilePath(LPCWSTR path) override;
    HRESULT STDMETHODCALLTYPE do_get_Handled(BOOL* handled) override;
    HRESULT STDMETHODCALLTYPE do_put_Handled(BOOL handled) override;
    HRESULT STDMETHODCALLTYPE do_GetDeferral(ICoreWebView2Deferral** deferral) override;
    bool cancelled() const { return cancel_ != FALSE; }
    bool handled() const { return handled_ != FALSE; }
    const std::wstring& path() const { return path_; }

private:
    // Begins as the proposed path and is what the client replaces by putting another, so an
    // untouched download ends up where it was proposed.
    std::wstring path_;
    BOOL cancel_ = FALSE;
    BOOL handled_ = FALSE;
    Ref<Deferral> deferral_;
};

class WebMessageArgs final : public Object<ICoreWebView2WebMessageReceivedEventArgs_stubs> {
public:
    // A message is a text, or, with `as_json`, any other JSON value.
    WebMessageArgs(std::wstring source, std::wstring message, bool as_json);
    HRESULT STDMETHODCALLTYPE do_get_Source(LPWSTR* source) override;
    HRESULT STDMETHODCALLTYPE do_get_WebMessageAsJson(LPWSTR* json) override;
    HRESULT STDMETHODCALLTYPE do_TryGetWebMessageAsString(LPWSTR* message) override;

private:
    std::wstring source_;
    std::wstring message_;
    // Says how to read message_: the text 5 and the number 5 have the same characters there and
    // differ only in this flag. A plain text has to be quoted before it can be given out as JSON.
    bool as_json_;
};

class Profile final : public Object<ICoreWebView2Profile_stubs> {
public:
    // The lifetime is shared because a client may keep the profile longer than the controller, and
    // const because the profile may see that the web view was closed but not close it.
    explicit Profile(std::shared_ptr<const Lifetime> lifetime);
    HRESULT STDMETHODCALLTYPE do_get_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME* value) override;
    HRESULT STDMETHODCALLTYPE do_put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME value) override;

private:
    COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme_ = COREWEBVIEW2_PREFERRED_COLOR_SCHEME_AUTO;
};

class Settings final : public Object<ICoreWebView2Settings_stubs> {
public:
    explicit Settings(std::shared_ptr<const Lifetime> lifetime);

// Writes the getter and setter of one BOOL property. The interface's name serves only for the
// recorded call: for ICoreWebView2Settings4 and IsGeneralAutofillEnabled the setter passes
// "ICoreWebView2Settings4::put_IsGeneralAutofillEnabled" as the call and
// "IsGeneralAutofillEnabled" as the key. A new property needs one more line below, with the
// interface that declares it.
#define SCRIPTED_FLAG(Interface, Name)                                                                                 \
    HRESULT STDMETHODCALLTYPE do_get_##Name(BOOL* value) override { return get_flag(#Name, value); }                   \
    HRESULT STDMETHODCALLTYPE do_put_##Name(BOOL value) override                                                       \
    {                                                                                                                  \
        return put_flag(#Interface "::put_" #Name, #Name, value);                                                      \
    }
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
    HRESULT STDMETHODCALLTYPE do_get_UserAgent(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE do_put_UserAgent(LPCWSTR value) override;

private:
    HRESULT get_flag(const char* name, BOOL* value) const;
    // `call` is the full name of the method, for the record; `name` is the key in flags_ and has
    // to be the one the getter uses.
    HRESULT put_flag(const char* call, const char* name, BOOL value);

    // Keyed by the property's bare name, without interface or prefix, so that a getter and its
    // setter meet at the same entry.
    std::map<std::string, BOOL> flags_;
    std::wstring user_agent_ = L"Mozilla/5.0 (Windows NT 10.0; Win64; x64) ScriptedRuntime";
};

// Declared ahead because the two classes need each other: a controller holds its web view, and a
// web view is constructed from its controller.
class WebView;

// Owns what belongs to one web view: the content window, the web view object, the runtime's drop
// target and the flag that says it is closed. Other objects share that flag, so closing here is
// what ends the web view's events too.
class Controller final : public Object<ICoreWebView2Controller_stubs> {
public:
    explicit Controller(HWND parent);
    ~Controller() override;

    HRESULT STDMETHODCALLTYPE do_get_IsVisible(BOOL* visible) override;
    HRESULT STDMETHODCALLTYPE do_put_IsVisible(BOOL visible) override;
    HRESULT STDMETHODCALLTYPE do_get_Bounds(RECT* bounds) override;
    HRESULT STDMETHODCALLTYPE do_put_Bounds(RECT bounds) override;
    HRESULT STDMETHODCALLTYPE do_MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
    HRESULT STDMETHODCALLTYPE do_get_ParentWindow(HWND* parent) override;
    HRESULT STDMETHODCALLTYPE do_NotifyParentWindowPositionChanged() override;
    HRESULT STDMETHODCALLTYPE do_Close() override;
    HRESULT STDMETHODCALLTYPE do_get_CoreWebView2(ICoreWebView2** web_view) override;
    HRESULT STDMETHODCALLTYPE do_add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                                                           EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE do_remove_AcceleratorKeyPressed(EventRegistrationToken token) override;

    // A key the user presses while the web view has the focus, before the page has it: whether the
    // client handled it (the page then never sees it).
    bool accelerator_key(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT key);

    HWND parent() const { return parent_; }
    // The window the runtime draws the page in, inside the parent; gone once closed.
    HWND content() const { return content_; }
    bool closed() const { return lifetime_->closed; }
    // Lets drop_step tell whether the target registered on the content window is the runtime's or
    // one the client has put in its place.
    IDropTarget* own_drop_target() const { return own_drop_target_.get(); }
    // The browser process ended: the web view closes as by Close, its events raised no more.
    void end(const char* why);

private:
    bool allowed_when_closed(const char* method) const override;

    HWND parent_;
    // Null while there is no window to draw in, which the script's steps check before they use it.
    HWND content_ = nullptr;
    RECT bounds_{};
    BOOL visible_ = TRUE;
    bool close_called_ = false;
    // The writable end of the flag; the web view receives it as a pointer to const. Shared
    // ownership keeps it readable for objects the client still holds after the controller is gone.
    std::shared_ptr<Lifetime> lifetime_ = std::make_shared<Lifetime>();
    // The owning direction. The web view points back with a plain pointer, so the two do not keep
    // each other alive.
    Ref<WebView> web_view_;
    Ref<IDropTarget> own_drop_target_;
    EventHandlers<ICoreWebView2AcceleratorKeyPressedEventHandler> accelerator_key_pressed_;
};

// How a navigation the page or the runtime starts goes.
struct Navigation {
    // The defaults describe a navigation that the page starts without a user's gesture, that is
    // not redirected and that succeeds, so navigate_now needs no second argument for the plain
    // case.
    bool user_initiated = false;
    bool redirected = false;
    // The navigation fails with this status; the runtime shows its own error page.
    std::optional<COREWEBVIEW2_WEB_ERROR_STATUS> error;
    // Text of a document the client handed over itself, in place of an address.
    bool from_text = false;
};

// The page as the client sees it, and the script's handle on it. The interface methods keep what
// the client asks for (handlers, filters, scripts, settings), and the methods further down are
// called by the script's steps to raise events against that state. Those that return arguments do
// so after the handlers ran, for the step to read the client's answer.
class WebView final : public Object<ICoreWebView2_stubs> {
public:
    // Taken by reference because there must be a controller at the start, yet stored as a pointer,
    // because there may be none later.
    WebView(Controller& controller, std::shared_ptr<const Lifetime> lifetime);
    ~WebView() override;

    HRESULT STDMETHODCALLTYPE do_get_Settings(ICoreWebView2Settings** settings) override;
    HRESULT STDMETHODCALLTYPE do_get_Source(LPWSTR* uri) override;
    HRESULT STDMETHODCALLTYPE do_Navigate(LPCWSTR uri) override;
    HRESULT STDMETHODCALLTYPE do_add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                        EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE do_remove_NavigationStarting(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE do_add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                        EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE do_remove_NewWindowRequested(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE do_add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                        EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE do_remove_WebMessageReceived(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE do_add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                          EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE do_remove_WebResourceRequested(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE do_add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                                                          EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE do_remove_WindowCloseRequested(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE do_add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* handler,
                                                      EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE do_remove_DownloadStarting(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE do_AddScriptToExecuteOnDocumentCreated(
        LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE do_ExecuteScript(LPCWSTR script,
                                               ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE
    do_AddWebResourceRequestedFilter(const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
    HRESULT STDMETHODCALLTYPE do_AddWebResourceRequestedFilterWithRequestSourceKinds(
        LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) override;
    HRESULT STDMETHODCALLTYPE do_get_Profile(ICoreWebView2Profile** profile) override;
    HRESULT STDMETHODCALLTYPE do_NavigateToString(LPCWSTR html) override;
    HRESULT STDMETHODCALLTYPE do_add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                                         EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE do_remove_NavigationCompleted(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE do_add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                                   EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE do_remove_ProcessFailed(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE do_add_SourceChanged(ICoreWebView2SourceChangedEventHandler* handler,
                                                   EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE do_remove_SourceChanged(EventRegistrationToken token) override;

    // ---- what the script makes happen -------------------------------------------------------
    // The page goes to `uri`, as if it had asked: NavigationStarting, then a new document (or the
    // runtime's error page) and NavigationCompleted.
    void navigate_now(const std::wstring& uri, const Navigation& how = {});
    // Raises WebResourceRequested when a filter takes the request; nothing when none does (it would
    // go to the network). The arguments, to read the response from.
    Ref<ResourceRequestedArgs> request(const Ref<Request>& request, const std::wstring& uri, RequestSource source,
                                       COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, bool& intercepted);
    void web_message(const std::wstring& message, bool as_json);
    // The new_window step reads the returned arguments without a null check, so they must exist
    // even when no handler is registered. The same holds for download below.
    Ref<NewWindowArgs> new_window(const std::wstring& uri, bool user_initiated);
    Ref<DownloadStartingArgs> download(const std::wstring& proposed_path);
    void close_request();
    // Raises ProcessFailed; the handlers it reached.
    std::size_t process_failed(const Ref<ProcessFailedArgs>& args);
    // Ends the events: the controller was closed.
    void release_handlers();
    // The page's render process stops answering: no document comes any more, whatever the client asks.
    void hang() { hung_ = true; }
    bool hung() const { return hung_; }

    // play_steps searches this text for the key that the script's steps then put in place of
    // {key}.
    const std::string& page_script() const { return page_script_; }
    const std::wstring& source() const { return source_; }
    // await_document wants at least one here, so that a newly made web view without a document is
    // not taken for a loaded one.
    int documents() const { return documents_; }
    bool lifetime_closed() const { return lifetime_->closed; }
    // Nothing once the controller is gone.
    Controller* controller() { return controller_; }
    // To be called before the controller goes away, since the client may hold the web view for
    // longer. From then on controller() gives null, and the steps treat that as having no content
    // window.
    void controller_gone() { controller_ = nullptr; }

private:
    // One pattern the client asked to intercept. A request is raised as an event when a filter
    // takes it by address, context and source; otherwise the client hears nothing of it.
    struct Filter {
        std::wstring pattern;
        COREWEBVIEW2_WEB_RESOURCE_CONTEXT context;
        // Nothing for a filter without source kinds: requests of the top-level document only.
        std::optional<COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS> kinds;
    };

    // Not owning: a reference here would close a cycle with Controller::web_view_ and neither
    // object would be released.
    Controller* controller_;
    std::shared_ptr<const Lifetime> lifetime_;
    Ref<Settings> settings_;
    Ref<Profile> profile_;
    std::wstring source_ = L"about:blank";
    std::string page_script_;
    int scripts_added_ = 0;
    int scripts_ready_ = 0;
    // Counts this web view's documents; documents_so_far() counts across web views, including
    // closed ones.
    int documents_ = 0;
    bool hung_ = false;
    UINT64 navigation_ids_ = 0;
    // Empty at first, so a handler for WebResourceRequested alone hears nothing until the client
    // has also added a filter.
    std::vector<Filter> filters_;
    EventHandlers<ICoreWebView2NavigationStartingEventHandler> navigation_starting_;
    EventHandlers<ICoreWebView2NavigationCompletedEventHandler> navigation_completed_;
    EventHandlers<ICoreWebView2NewWindowRequestedEventHandler> new_window_requested_;
    EventHandlers<ICoreWebView2WebMessageReceivedEventHandler> web_message_received_;
    EventHandlers<ICoreWebView2WebResourceRequestedEventHandler> web_resource_requested_;
    EventHandlers<ICoreWebView2WindowCloseRequestedEventHandler> window_close_requested_;
    EventHandlers<ICoreWebView2DownloadStartingEventHandler> download_starting_;
    EventHandlers<ICoreWebView2ProcessFailedEventHandler> process_failed_;
    EventHandlers<ICoreWebView2SourceChangedEventHandler> source_changed_;
};

// The web view the page plays in now: the latest whose controller is not closed; nothing when none is.
WebView* live_web_view();
// How many documents every web view so far has had.
int documents_so_far();
// The window the controller made last was made in, whether or not it is still there.
HWND last_parent();

// The root object: the client gets its controllers and its response objects from here. It raises
// BrowserProcessExited itself, as that event comes when no web view is left to raise it.
class Environment final : public Object<ICoreWebView2Environment_stubs> {
public:
    Environment();
    // environments() hands out plain pointers, so an environment has to be off that list before it
    // is gone.
    ~Environment() override;
    HRESULT STDMETHODCALLTYPE do_CreateCoreWebView2Controller(
        HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
    // The source of the responses a client puts into ResourceRequestedArgs; record_answer relies
    // on their being Response objects.
    HRESULT STDMETHODCALLTYPE do_CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                                           LPCWSTR headers,
                                                           ICoreWebView2WebResourceResponse** response) override;
    HRESULT STDMETHODCALLTYPE do_get_BrowserVersionString(LPWSTR* version) override;
    HRESULT STDMETHODCALLTYPE do_add_BrowserProcessExited(ICoreWebView2BrowserProcessExitedEventHandler* handler,
                                                          EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE do_remove_BrowserProcessExited(EventRegistrationToken token) override;

    // The browser process ended: BrowserProcessExited, once every web view has been told and closed.
    void browser_process_exited();

private:
    EventHandlers<ICoreWebView2BrowserProcessExitedEventHandler> browser_process_exited_;
    // EventHandlers::raise needs a lifetime to check. The environment has its own because its
    // event follows the closing of the controllers, whose flags would silence it.
    Lifetime lifetime_;
};

// Every environment alive, the latest last.
const std::vector<Environment*>& environments();

// Text in CoTaskMem memory for an out parameter.
HRESULT hand_out(const std::wstring& text, LPWSTR* out);

} // namespace scripted
