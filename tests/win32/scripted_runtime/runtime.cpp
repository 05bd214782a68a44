/*
 * Plays the part of the WebView2 Runtime towards a client under test, records the client's calls
 * and raises events on demand. An Environment makes a Controller, which owns a content window and
 * a WebView; the WebView holds the client's handlers and request filters. Completions and
 * navigations go through post to a message-only window, so they reach the client from its message
 * loop after the call has returned. Queue, timers and counters have no locks and belong to that
 * one thread. The first Navigate also starts the scripted steps, and Controller::Close drops the
 * handlers.
 */
#include "runtime.hpp"

#include "script.hpp"

#include <ole2.h>
#include <shlwapi.h>

#include <deque>
#include <wctype.h>

namespace scripted {

// Leaves a record besides the error code, so the call shows up even if the client ignores the
// result.
HRESULT unimplemented(const char* method)
{
    Record(method).flag("unimplemented", true);
    return E_NOTIMPL;
}

// The copy comes from CoTaskMemAlloc and belongs to the caller, who frees it with CoTaskMemFree.
// Room for the terminator is included: "abc" takes four wide characters, 8 bytes on Windows, and
// empty text still gives an allocated string.
HRESULT hand_out(const std::wstring& text, LPWSTR* out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (*out == nullptr)
        return E_OUTOFMEMORY;
    // copy writes no terminator, so the next line has to add it.
    text.copy(*out, text.size());
    (*out)[text.size()] = L'\0';
    return S_OK;
}

namespace {

HRESULT hand_out_flag(BOOL flag, BOOL* out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = flag;
    return S_OK;
}

// ---- the client's thread: work posted to a message-only window ----------------------------------

constexpr UINT run_message = WM_APP + 1;

// Work without a delay, oldest first. post sends one run_message for each entry, so each message
// takes one entry off the front.
std::deque<std::function<void()>>& queue()
{
    static std::deque<std::function<void()>> work;
    return work;
}

// Delayed work by timer ID; an entry leaves the map when its timer fires.
std::map<UINT_PTR, std::function<void()>>& timers()
{
    static std::map<UINT_PTR, std::function<void()>> work;
    return work;
}

LRESULT CALLBACK post_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == run_message && !queue().empty()) {
        // Taken off the queue before it runs, because the work may pump messages and re-enter this
        // procedure; left at the front, it would be run again.
        auto work = std::move(queue().front());
        queue().pop_front();
        work();
        return 0;
    }
    if (message == WM_TIMER) {
        // Windows timers repeat until killed. Stopping this one before its work runs makes it fire
        // once, even when the work pumps messages for longer than the delay.
        KillTimer(hwnd, wparam);
        auto found = timers().find(wparam);
        // KillTimer leaves a WM_TIMER that is already in the message queue, so a message without
        // an entry is simply ignored.
        if (found != timers().end()) {
            auto work = std::move(found->second);
            timers().erase(found);
            work();
        }
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

HWND post_window()
{
    // Made on the thread that first asks the runtime for anything: the client's thread.
    static const HWND window = [] {
        HINSTANCE module = nullptr;
        // Looks up the module that contains this procedure, which need not be the program's
        // executable, so that the window class is registered to the code that serves it. The flag
        // leaves the module's reference count alone, so no FreeLibrary is due.
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&post_procedure), &module);
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = &post_procedure;
        window_class.hInstance = module;
        window_class.lpszClassName = L"ScriptedRuntimeMessages";
        RegisterClassW(&window_class);
        // A child of HWND_MESSAGE is never shown and receives no broadcasts; it exists to have
        // messages dispatched to it.
        return CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module,
                               nullptr);
    }();
    return window;
}

// ---- the runtime's own content window and drop target -------------------------------------------

LRESULT CALLBACK content_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

HWND make_content_window(HWND parent, const RECT& bounds)
{
    HINSTANCE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&content_procedure), &module);
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = &content_procedure;
    window_class.hInstance = module;
    window_class.lpszClassName = L"ScriptedRuntimeContent";
    // For a second controller the class exists already and this call fails; the window is then
    // created from the class registered earlier, so the result is not looked at.
    RegisterClassW(&window_class);
    // The rectangle holds edges while the window call wants a size: left 10 and right 110 give a
    // width of 100.
    return CreateWindowExW(0, window_class.lpszClassName, L"", WS_CHILD | WS_VISIBLE, bounds.left, bounds.top,
                           bounds.right - bounds.left, bounds.bottom - bounds.top, parent, nullptr, module, nullptr);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// The runtime's drop target on its content window, which the client is to replace with its own.
class OwnDropTarget final : public OneInterface<IDropTarget, IID_IDropTarget> {
public:
    // OneInterface does not touch live_objects, unlike Object, so this class does its own
    // counting.
    OwnDropTarget() { ++live_objects; }
    virtual ~OwnDropTarget() { --live_objects; }
    // Accepts whatever is dragged as a copy and records the call. Such a record shows that the
    // drag reached this target and not one the client registered in its place.
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override
    {
        Record("runtime drop target: DragEnter");
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override
    {
        Record("runtime drop target: DragOver");
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        Record("runtime drop target: DragLeave");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override
    {
        Record("runtime drop target: Drop");
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }

private:
};
#pragma GCC diagnostic pop

std::wstring lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towlower(c));
    return text;
}

// The runtime's wildcard match: "*" stands for any run of characters, letter case aside.
bool wildcard_match(std::wstring_view pattern, std::wstring_view text)
{
    // A used-up pattern matches only used-up text, so a match must cover the whole text and not
    // just its beginning.
    if (pattern.empty())
        return text.empty();
    if (pattern.front() == L'*') {
        // Tries the star at every length, from nothing up to the whole rest: "a*c" matches "abbc"
        // once the star has taken "bb". The bound includes text.size(), which lets a star at the
        // end match everything or nothing.
        for (std::size_t skip = 0; skip <= text.size(); ++skip)
            if (wildcard_match(pattern.substr(1), text.substr(skip)))
                return true;
        return false;
    }
    return !text.empty() && towlower(pattern.front()) == towlower(text.front()) &&
           wildcard_match(pattern.substr(1), text.substr(1));
}

// The position is the interface version minus one: entry 0 is ICoreWebView2 and entry 21 is
// ICoreWebView2_22. The WebView constructor counts on this order.
const IID* web_view_ids[] = {&IID_ICoreWebView2,    &IID_ICoreWebView2_2,  &IID_ICoreWebView2_3,  &IID_ICoreWebView2_4,
                             &IID_ICoreWebView2_5,  &IID_ICoreWebView2_6,  &IID_ICoreWebView2_7,  &IID_ICoreWebView2_8,
                             &IID_ICoreWebView2_9,  &IID_ICoreWebView2_10, &IID_ICoreWebView2_11, &IID_ICoreWebView2_12,
                             &IID_ICoreWebView2_13, &IID_ICoreWebView2_14, &IID_ICoreWebView2_15, &IID_ICoreWebView2_16,
                             &IID_ICoreWebView2_17, &IID_ICoreWebView2_18, &IID_ICoreWebView2_19, &IID_ICoreWebView2_20,
                             &IID_ICoreWebView2_21, &IID_ICoreWebView2_22};

} // namespace

// Runs the work later from the thread's message loop, not inside this call. Without a delay,
// pieces of work run in the order they were posted; delayed work waits for its own timer and may
// be overtaken by work posted after it.
void post(std::function<void()> work, unsigned delay_ms)
{
    const HWND window = post_window();
    if (delay_ms == 0) {
        queue().push_back(std::move(work));
        PostMessageW(window, run_message, 0, 0);
        return;
    }
    static UINT_PTR next_timer = 1;
    // Each delayed piece of work gets a new ID, since SetTimer with an ID already in use on this
    // window would replace the earlier timer.
    const UINT_PTR id = next_timer++;
    timers()[id] = std::move(work);
    SetTimer(window, id, delay_ms, nullptr);
}

// ---- small objects -----------------------------------------------------------------------------

Deferral::Deferral(std::string owner) : Object({IID_ICoreWebView2Deferral}), owner_(std::move(owner)) {}

// Completing twice succeeds both times; the second call is told apart by the "again" flag in its
// record.
HRESULT Deferral::Complete()
{
    Record("ICoreWebView2Deferral::Complete").text("of", owner_).flag("again", completed_);
    completed_ = true;
    return S_OK;
}

HeaderIterator::HeaderIterator(HeaderPairs headers)
    : Object({IID_ICoreWebView2HttpHeadersCollectionIterator}), headers_(std::move(headers))
{
}

// Past the last header this fails and leaves both out parameters alone. Otherwise the name is
// handed out first, then the value, each as a string the caller frees.
HRESULT HeaderIterator::GetCurrentHeader(LPWSTR* name, LPWSTR* value)
{
    if (at_ >= headers_.size())
        return HRESULT_FROM_WIN32(ERROR_INVALID_INDEX);
    if (HRESULT got = hand_out(headers_[at_].first, name); FAILED(got))
        return got;
    return hand_out(headers_[at_].second, value);
}

HRESULT HeaderIterator::get_HasCurrentHeader(BOOL* has_current)
{
    return hand_out_flag(at_ < headers_.size(), has_current);
}

// Stops one past the end and stays there. With two headers the first call moves to 1 and reports
// true, the second moves to 2 and reports false, and so do later calls.
HRESULT HeaderIterator::MoveNext(BOOL* has_next)
{
    if (at_ < headers_.size())
        ++at_;
    return hand_out_flag(at_ < headers_.size(), has_next);
}

RequestHeaders::RequestHeaders(HeaderPairs headers)
    : Object({IID_ICoreWebView2HttpRequestHeaders}), headers_(std::move(headers))
{
}

// Names compare without regard to letter case. If a name occurs more than once, the value of the
// first one is returned.
HRESULT RequestHeaders::GetHeader(LPCWSTR name, LPWSTR* value)
{
    for (const auto& [header, text] : headers_)
        if (lower(header) == lower(name))
            return hand_out(text, value);
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

HRESULT RequestHeaders::Contains(LPCWSTR name, BOOL* value)
{
    for (const auto& header : headers_)
        if (lower(header.first) == lower(name))
            return hand_out_flag(TRUE, value);
    return hand_out_flag(FALSE, value);
}

// The new iterator starts with one reference, which passes to the caller, so there is no AddRef.
// It walks its own copy of the headers and can outlive this object.
HRESULT RequestHeaders::GetIterator(ICoreWebView2HttpHeadersCollectionIterator** value)
{
    if (value == nullptr)
        return E_POINTER;
    *value = new HeaderIterator(headers_);
    return S_OK;
}

Request::Request(std::wstring method, std::wstring uri, HeaderPairs headers, std::string body)
    : Object({IID_ICoreWebView2WebResourceRequest}), method_(std::move(method)), uri_(std::move(uri)),
      headers_(std::move(headers)), body_(std::move(body))
{
}

HRESULT Request::get_Uri(LPWSTR* uri) { return hand_out(uri_, uri); }
HRESULT Request::get_Method(LPWSTR* method) { return hand_out(method_, method); }

// Each call gives the caller a new stream over a copy of the body, positioned at the start, so
// reading one does not advance another.
HRESULT Request::get_Content(IStream** content)
{
    if (content == nullptr)
        return E_POINTER;
    // A request without a body has no stream.
    *content = body_.empty()
                   ? nullptr
                   : SHCreateMemStream(reinterpret_cast<const BYTE*>(body_.data()), static_cast<UINT>(body_.size()));
    return S_OK;
}

// As in GetIterator, the reference the new object is born with goes to the caller, along with a
// copy of the headers.
HRESULT Request::get_Headers(ICoreWebView2HttpRequestHeaders** headers)
{
    if (headers == nullptr)
        return E_POINTER;
    *headers = new RequestHeaders(headers_);
    return S_OK;
}

// Adds a reference to the stream instead of copying its bytes, so the client can release its own
// pointer after creating the response.
Response::Response(IStream* content, int status, std::wstring reason, std::wstring headers)
    : Object({IID_ICoreWebView2WebResourceResponse}), content_(content, true), status_(status),
      reason_(std::move(reason)), headers_(std::move(headers))
{
}

// Hands out the same stream the client supplied, so its read position is shared. Without content
// the result is S_OK and a null pointer.
HRESULT Response::get_Content(IStream** content) { return content_.copy_to(content); }

HRESULT Response::get_StatusCode(int* status)
{
    if (status == nullptr)
        return E_POINTER;
    *status = status_;
    return S_OK;
}

HRESULT Response::get_ReasonPhrase(LPWSTR* reason) { return hand_out(reason_, reason); }

std::string Response::body() const
{
    std::string body;
    if (!content_)
        return body;
    LARGE_INTEGER start{};
    // Goes back to the start because the position is shared with whoever used the stream before;
    // this also lets body be called more than once.
    content_->Seek(start, STREAM_SEEK_SET, nullptr);
    char buffer[4096];
    ULONG got = 0;
    // A short read is no sign of the end, so the loop goes on until a read fails or brings
    // nothing.
    while (SUCCEEDED(content_->Read(buffer, sizeof buffer, &got)) && got > 0)
        body.append(buffer, got);
    return body;
}

ResourceRequestedArgs::ResourceRequestedArgs(Ref<Request> request)
    : Object({IID_ICoreWebView2WebResourceRequestedEventArgs}), request_(std::move(request))
{
}

// The caller gets a reference of its own to release. request_ is used without a check, so these
// arguments must be built with a request.
HRESULT ResourceRequestedArgs::get_Request(ICoreWebView2WebResourceRequest** request)
{
    if (request == nullptr)
        return E_POINTER;
    *request = request_.get();
    request_->AddRef();
    return S_OK;
}

HRESULT ResourceRequestedArgs::get_Response(ICoreWebView2WebResourceResponse** response)
{
    return response_.copy_to(response);
}

// A later response replaces an earlier one, whose reference is dropped, and null takes the
// response away again.
HRESULT ResourceRequestedArgs::put_Response(ICoreWebView2WebResourceResponse* response)
{
    Record("ICoreWebView2WebResourceRequestedEventArgs::put_Response").flag("null", response == nullptr);
    response_ = Ref<ICoreWebView2WebResourceResponse>(response, true);
    return S_OK;
}

// The deferral is made on the first call and handed out again on later ones. All of them therefore
// share one completed state, and completing it twice is noticed.
HRESULT ResourceRequestedArgs::GetDeferral(ICoreWebView2Deferral** deferral)
{
    Record("ICoreWebView2WebResourceRequestedEventArgs::GetDeferral");
    if (!deferral_)
        deferral_ = make<Deferral>("WebResourceRequested");
    // The temporary Ref turns the concrete type into the interface type. copy_to adds the caller's
    // reference, and the temporary then releases its own.
    return Ref<ICoreWebView2Deferral>(deferral_.get(), true).copy_to(deferral);
}

// Requests here count as fetches, in step with WebView::request, which passes over filters for
// other contexts.
HRESULT ResourceRequestedArgs::get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context)
{
    if (context == nullptr)
        return E_POINTER;
    *context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH;
    return S_OK;
}

NavigationStartingArgs::NavigationStartingArgs(std::wstring uri, UINT64 id)
    : Object({IID_ICoreWebView2NavigationStartingEventArgs}), uri_(std::move(uri)), id_(id)
{
}

HRESULT NavigationStartingArgs::get_Uri(LPWSTR* uri) { return hand_out(uri_, uri); }
HRESULT NavigationStartingArgs::get_IsUserInitiated(BOOL* value) { return hand_out_flag(FALSE, value); }
HRESULT NavigationStartingArgs::get_IsRedirected(BOOL* value) { return hand_out_flag(FALSE, value); }
HRESULT NavigationStartingArgs::get_Cancel(BOOL* cancel) { return hand_out_flag(cancel_, cancel); }

// navigate_now looks at the outcome after the handlers have run, so the last value put here
// decides.
HRESULT NavigationStartingArgs::put_Cancel(BOOL cancel)
{
    Record("ICoreWebView2NavigationStartingEventArgs::put_Cancel").flag("value", cancel != FALSE);
    cancel_ = cancel;
    return S_OK;
}

HRESULT NavigationStartingArgs::get_NavigationId(UINT64* id)
{
    if (id == nullptr)
        return E_POINTER;
    *id = id_;
    return S_OK;
}

NewWindowArgs::NewWindowArgs(std::wstring uri, bool user_initiated)
    : Object({IID_ICoreWebView2NewWindowRequestedEventArgs}), uri_(std::move(uri)), user_initiated_(user_initiated)
{
}

HRESULT NewWindowArgs::get_Uri(LPWSTR* uri) { return hand_out(uri_, uri); }

// The window is kept with a counted reference, and get_NewWindow hands out that same object; null
// clears it.
HRESULT NewWindowArgs::put_NewWindow(ICoreWebView2* window)
{
    Record("ICoreWebView2NewWindowRequestedEventArgs::put_NewWindow").flag("null", window == nullptr);
    window_ = Ref<ICoreWebView2>(window, true);
    return S_OK;
}

HRESULT NewWindowArgs::get_NewWindow(ICoreWebView2** window) { return window_.copy_to(window); }

HRESULT NewWindowArgs::put_Handled(BOOL handled)
{
    Record("ICoreWebView2NewWindowRequestedEventArgs::put_Handled").flag("value", handled != FALSE);
    handled_ = handled;
    return S_OK;
}

HRESULT NewWindowArgs::get_Handled(BOOL* handled) { return hand_out_flag(handled_, handled); }
HRESULT NewWindowArgs::get_IsUserInitiated(BOOL* value) { return hand_out_flag(user_initiated_, value); }

// One deferral serves this event too, so repeated calls lead to the same object.
HRESULT NewWindowArgs::GetDeferral(ICoreWebView2Deferral** deferral)
{
    Record("ICoreWebView2NewWindowRequestedEventArgs::GetDeferral");
    if (!deferral_)
        deferral_ = make<Deferral>("NewWindowRequested");
    return Ref<ICoreWebView2Deferral>(deferral_.get(), true).copy_to(deferral);
}

DownloadStartingArgs::DownloadStartingArgs(std::wstring proposed_path)
    : Object({IID_ICoreWebView2DownloadStartingEventArgs}), path_(std::move(proposed_path))
{
}

HRESULT DownloadStartingArgs::get_Cancel(BOOL* cancel) { return hand_out_flag(cancel_, cancel); }

HRESULT DownloadStartingArgs::put_Cancel(BOOL cancel)
{
    Record("ICoreWebView2DownloadStartingEventArgs::put_Cancel").flag("value", cancel != FALSE);
    cancel_ = cancel;
    return S_OK;
}

HRESULT DownloadStartingArgs::get_ResultFilePath(LPWSTR* path) { return hand_out(path_, path); }

// The call is recorded before the check, so a null path is refused but still leaves a trace, and
// the earlier path remains.
HRESULT DownloadStartingArgs::put_ResultFilePath(LPCWSTR path)
{
    Record("ICoreWebView2DownloadStartingEventArgs::put_ResultFilePath").text("value", path);
    if (path == nullptr)
        return E_INVALIDARG;
    path_ = path;
    return S_OK;
}

HRESULT DownloadStartingArgs::get_Handled(BOOL* handled) { return hand_out_flag(handled_, handled); }

HRESULT DownloadStartingArgs::put_Handled(BOOL handled)
{
    Record("ICoreWebView2DownloadStartingEventArgs::put_Handled").flag("value", handled != FALSE);
    handled_ = handled;
    return S_OK;
}

HRESULT DownloadStartingArgs::GetDeferral(ICoreWebView2Deferral** deferral)
{
    Record("ICoreWebView2DownloadStartingEventArgs::GetDeferral");
    if (!deferral_)
        deferral_ = make<Deferral>("DownloadStarting");
    return Ref<ICoreWebView2Deferral>(deferral_.get(), true).copy_to(deferral);
}

WebMessageArgs::WebMessageArgs(std::wstring source, std::wstring message)
    : Object({IID_ICoreWebView2WebMessageReceivedEventArgs}), source_(std::move(source)), message_(std::move(message))
{
}

HRESULT WebMessageArgs::get_Source(LPWSTR* source) { return hand_out(source_, source); }

// The message is text, so its JSON form is the quoted string: hi becomes "hi", quotes included.
// Quoting works on UTF-8, hence the conversion there and back.
HRESULT WebMessageArgs::get_WebMessageAsJson(LPWSTR* json)
{
    return hand_out(utf16(base::json_quote(utf8(message_))), json);
}

// Returns the bare text without JSON quotes. It does not fail for lack of a string, since messages
// here are built from one.
HRESULT WebMessageArgs::TryGetWebMessageAsString(LPWSTR* message) { return hand_out(message_, message); }

Profile::Profile() : Object({IID_ICoreWebView2Profile}) {}

HRESULT Profile::get_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME* value)
{
    if (value == nullptr)
        return E_POINTER;
    *value = scheme_;
    return S_OK;
}

HRESULT Profile::put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME value)
{
    // The order follows the enumeration: auto is 0, light 1, dark 2. The range test below guards
    // the index, as a caller can pass other numbers; such a value is recorded as "invalid" and
    // still stored.
    const char* names[] = {"auto", "light", "dark"};
    Record("ICoreWebView2Profile::put_PreferredColorScheme")
        .text("value", value >= 0 && value <= 2 ? names[value] : "invalid");
    scheme_ = value;
    return S_OK;
}

// Answers for all nine settings interfaces, whatever interface version the script gives the web
// view.
Settings::Settings()
    : Object({IID_ICoreWebView2Settings, IID_ICoreWebView2Settings2, IID_ICoreWebView2Settings3,
              IID_ICoreWebView2Settings4, IID_ICoreWebView2Settings5, IID_ICoreWebView2Settings6,
              IID_ICoreWebView2Settings7, IID_ICoreWebView2Settings8, IID_ICoreWebView2Settings9})
{
}

// A flag that was never put reads as TRUE, so the map holds only what the client has set.
HRESULT Settings::get_flag(const char* name, BOOL* value) const
{
    auto found = flags_.find(name);
    return hand_out_flag(found == flags_.end() ? TRUE : found->second, value);
}

// The first name goes into the record and the second is the key in the map. The getter and the
// setter of a property must use the same key, or the getter goes on reporting TRUE.
HRESULT Settings::put_flag(const char* call, const char* name, BOOL value)
{
    Record(call).flag("value", value != FALSE);
    flags_[name] = value;
    return S_OK;
}

HRESULT Settings::get_UserAgent(LPWSTR* value) { return hand_out(user_agent_, value); }

HRESULT Settings::put_UserAgent(LPCWSTR value)
{
    Record("ICoreWebView2Settings2::put_UserAgent").text("value", value);
    if (value == nullptr)
        return E_INVALIDARG;
    user_agent_ = value;
    return S_OK;
}

// ---- controller ----------------------------------------------------------------------------------

Controller::Controller(HWND parent, int interface_version) : Object({IID_ICoreWebView2Controller}), parent_(parent)
{
    // The content starts out filling the parent's client area; put_Bounds changes that later.
    GetClientRect(parent_, &bounds_);
    content_ = make_content_window(parent_, bounds_);
    // A new object already carries one reference, so the Ref takes that one over instead of adding
    // another.
    own_drop_target_ = Ref<IDropTarget>(new OwnDropTarget(), false);
    // Needs OLE initialised on this thread. A failure does not stop construction but appears in
    // the record below; on success OLE holds a reference of its own to the target.
    const HRESULT registered = RegisterDragDrop(content_, own_drop_target_.get());
    Record("runtime: content window")
        .flag("created", content_ != nullptr)
        .text("drop_target", hresult_text(registered));
    // The web view refers back to the controller without counting a reference, so the two do not
    // keep each other alive.
    web_view_ = make<WebView>(*this, interface_version);
}

// The record tells whether the client called Close before letting go of its last reference.
Controller::~Controller() { Record("runtime: controller released").flag("closed", closed_); }

HRESULT Controller::get_IsVisible(BOOL* visible) { return hand_out_flag(visible_, visible); }

HRESULT Controller::put_IsVisible(BOOL visible)
{
    Record("ICoreWebView2Controller::put_IsVisible").flag("value", visible != FALSE);
    visible_ = visible;
    // SW_SHOWNA shows the window without activating it. After Close there is no window, and only
    // the flag changes.
    if (content_ != nullptr)
        ShowWindow(content_, visible ? SW_SHOWNA : SW_HIDE);
    return S_OK;
}

HRESULT Controller::get_Bounds(RECT* bounds)
{
    if (bounds == nullptr)
        return E_POINTER;
    *bounds = bounds_;
    return S_OK;
}

HRESULT Controller::put_Bounds(RECT bounds)
{
    Record("ICoreWebView2Controller::put_Bounds")
        .json("value", "[" + std::to_string(bounds.left) + ", " + std::to_string(bounds.top) + ", " +
                           std::to_string(bounds.right) + ", " + std::to_string(bounds.bottom) + "]");
    bounds_ = bounds;
    // Edges become position and size: [10, 20, 110, 220] is a window at 10, 20 that is 100 wide
    // and 200 high.
    if (content_ != nullptr)
        MoveWindow(content_, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
    return S_OK;
}

// Puts the keyboard focus on the content window for any reason given. After Close the window is
// gone, so the call fails, though it is still recorded.
HRESULT Controller::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason)
{
    Record("ICoreWebView2Controller::MoveFocus").number("reason", reason);
    if (closed_)
        return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    SetFocus(content_);
    return S_OK;
}

HRESULT Controller::get_ParentWindow(HWND* parent)
{
    if (parent == nullptr)
        return E_POINTER;
    *parent = parent_;
    return S_OK;
}

HRESULT Controller::NotifyParentWindowPositionChanged()
{
    Record("ICoreWebView2Controller::NotifyParentWindowPositionChanged");
    return S_OK;
}

// Takes things down in order: drop target and window first, then the web view with its handlers. A
// second call does nothing but leave a record marked "again".
HRESULT Controller::Close()
{
    Record("ICoreWebView2Controller::Close").flag("again", closed_);
    if (closed_)
        return S_OK;
    closed_ = true;
    if (content_ != nullptr) {
        // Destroying the parent destroys its child windows as well, so the handle may be dead by
        // now.
        if (IsWindow(content_)) {
            // Comes before DestroyWindow because revoking needs a live window; it also makes OLE
            // release its reference to whichever target is registered.
            RevokeDragDrop(content_);
            DestroyWindow(content_);
        }
        content_ = nullptr;
    }
    own_drop_target_.reset();
    // The web view's events end, and with them the client's handlers held here.
    if (web_view_) {
        // Letting go of the web view is not enough, since the client or posted work may still hold
        // it. Clearing the lists releases the handlers now, and with them anything they refer to.
        web_view_->release_handlers();
        web_view_.reset();
    }
    return S_OK;
}

// The out parameter is set to null first, so a call after Close leaves no stale pointer behind. On
// success the caller gets a counted reference.
HRESULT Controller::get_CoreWebView2(ICoreWebView2** web_view)
{
    Record("ICoreWebView2Controller::get_CoreWebView2");
    if (web_view == nullptr)
        return E_POINTER;
    *web_view = nullptr;
    if (!web_view_)
        return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    *web_view = web_view_.get();
    web_view_->AddRef();
    return S_OK;
}

// ---- web view ------------------------------------------------------------------------------------

WebView::WebView(Controller& controller, int interface_version)
    : Object({}), controller_(controller), settings_(make<Settings>()), profile_(make<Profile>())
{
    // The object starts without interface IDs and gains one for each version. With version 4 it
    // answers for ICoreWebView2 to ICoreWebView2_4, while asking for ICoreWebView2_5 gives
    // E_NOINTERFACE, as with an older runtime. The limit of 22 is the length of the table.
    for (int version = 1; version <= interface_version && version <= 22; ++version)
        answer_also(*web_view_ids[version - 1]);
}

// Returns the same settings object each time, so a value put through one pointer is seen through
// another.
HRESULT WebView::get_Settings(ICoreWebView2Settings** settings)
{
    Record("ICoreWebView2::get_Settings");
    return Ref<ICoreWebView2Settings>(settings_.get(), true).copy_to(settings);
}

HRESULT WebView::get_Source(LPWSTR* uri) { return hand_out(source_, uri); }

HRESULT WebView::get_Profile(ICoreWebView2Profile** profile)
{
    Record("ICoreWebView2_13::get_Profile");
    return Ref<ICoreWebView2Profile>(profile_.get(), true).copy_to(profile);
}

namespace {

// How long ago the client's process started, in milliseconds.
double since_process_start()
{
    FILETIME created{}, ended{}, kernel{}, user{}, now{};
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    // Joins the two 32-bit halves of a FILETIME; the cast must come before the shift, or the high
    // half would be shifted by its full width.
    auto ticks = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // Ticks last 100 nanoseconds, so 10000 make a millisecond: 25,000,000 ticks are 2500 ms.
    return static_cast<double>(ticks(now) - ticks(created)) / 10000.0;
}

} // namespace

HRESULT WebView::Navigate(LPCWSTR uri)
{
    // Recording both script counts shows whether the client waited for its scripts: 1 added and 0
    // ready means that it navigated too early.
    Record("ICoreWebView2::Navigate")
        .json("since_process_start_ms", std::to_string(since_process_start()))
        .text("uri", uri)
        .number("scripts_added", scripts_added_)
        .number("scripts_ready", scripts_ready_);
    if (uri == nullptr)
        return E_INVALIDARG;
    // Must be worked out before the counter goes up below. Both counters are zero only before the
    // first accepted Navigate, so the scripted steps are started once.
    const bool first = documents_ == 0 && navigation_ids_ == 0;
    // The posted work holds a reference to the web view and a copy of the address, since either
    // could be gone by the time it runs. The steps begin after the first navigation even if a
    // handler cancelled it.
    post([self = Ref<WebView>(this, true), target = std::wstring(uri), first] {
        self->navigate_now(target);
        if (first)
            play_steps(*self);
    });
    // Counting here as well keeps a second Navigate, made before the first one has run, from
    // passing as the first. navigate_now counts again, so a lone first navigation carries the ID
    // 2; IDs rise but are not consecutive.
    ++navigation_ids_;
    return S_OK;
}

// Asks the handlers first, in order of registration and with shared arguments. A cancelled
// navigation is recorded but leaves the source address and the number of documents as they were.
void WebView::navigate_now(const std::wstring& uri)
{
    auto args = make<NavigationStartingArgs>(uri, ++navigation_ids_);
    for (auto [token, handler] : navigation_starting_)
        handler->Invoke(this, args.get());
    Record("runtime: navigation").text("uri", uri).flag("cancelled", args->cancelled());
    if (args->cancelled())
        return;
    source_ = uri;
    ++documents_;
    // The document gets the scripts whose adding has completed by now.
    Record("runtime: document").text("uri", uri).number("scripts", scripts_ready_).number("number", documents_);
}

// Common part of the add methods. Tokens come from one counter for all events, so a token never
// stands for handlers in two lists. The list keeps its own reference to the handler until remove
// or release_handlers drops it. A null handler or token is recorded and refused.
template <class Handler>
HRESULT WebView::add(const char* call, Handlers<Handler>& list, Handler* handler, EventRegistrationToken* token)
{
    Record(call).flag("handler", handler != nullptr);
    if (handler == nullptr || token == nullptr)
        return E_POINTER;
    token->value = ++tokens_;
    list.emplace_back(token->value, Ref<Handler>(handler, true));
    return S_OK;
}

// Erasing the entry releases the handler's reference. A token that is not in the list changes
// nothing and still gives S_OK.
template <class Handler>
HRESULT WebView::remove(const char* call, Handlers<Handler>& list, EventRegistrationToken token)
{
    Record(call).number("token", token.value);
    std::erase_if(list, [&](const auto& entry) { return entry.first == token.value; });
    return S_OK;
}

HRESULT WebView::add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                        EventRegistrationToken* token)
{
    return add("ICoreWebView2::add_NavigationStarting", navigation_starting_, handler, token);
}
HRESULT WebView::remove_NavigationStarting(EventRegistrationToken token)
{
    return remove("ICoreWebView2::remove_NavigationStarting", navigation_starting_, token);
}
HRESULT WebView::add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                        EventRegistrationToken* token)
{
    return add("ICoreWebView2::add_NewWindowRequested", new_window_requested_, handler, token);
}
HRESULT WebView::remove_NewWindowRequested(EventRegistrationToken token)
{
    return remove("ICoreWebView2::remove_NewWindowRequested", new_window_requested_, token);
}
HRESULT WebView::add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                        EventRegistrationToken* token)
{
    return add("ICoreWebView2::add_WebMessageReceived", web_message_received_, handler, token);
}
HRESULT WebView::remove_WebMessageReceived(EventRegistrationToken token)
{
    return remove("ICoreWebView2::remove_WebMessageReceived", web_message_received_, token);
}
HRESULT WebView::add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                          EventRegistrationToken* token)
{
    return add("ICoreWebView2::add_WebResourceRequested", web_resource_requested_, handler, token);
}
HRESULT WebView::remove_WebResourceRequested(EventRegistrationToken token)
{
    return remove("ICoreWebView2::remove_WebResourceRequested", web_resource_requested_, token);
}
HRESULT WebView::add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                                          EventRegistrationToken* token)
{
    return add("ICoreWebView2::add_WindowCloseRequested", window_close_requested_, handler, token);
}
HRESULT WebView::remove_WindowCloseRequested(EventRegistrationToken token)
{
    return remove("ICoreWebView2::remove_WindowCloseRequested", window_close_requested_, token);
}
// The recorded name carries the interface that declares the method, here ICoreWebView2_4, while
// handlers and tokens are kept as for the other events.
HRESULT WebView::add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* handler, EventRegistrationToken* token)
{
    return add("ICoreWebView2_4::add_DownloadStarting", download_starting_, handler, token);
}
HRESULT WebView::remove_DownloadStarting(EventRegistrationToken token)
{
    return remove("ICoreWebView2_4::remove_DownloadStarting", download_starting_, token);
}

HRESULT
WebView::AddScriptToExecuteOnDocumentCreated(LPCWSTR script,
                                             ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler)
{
    // This counter rises at once, while scripts_ready_ rises when the posted work runs 150 ms
    // later. A document created in between is recorded with the smaller number.
    const int id = ++scripts_added_;
    Record("ICoreWebView2::AddScriptToExecuteOnDocumentCreated").number("id", id).text("script", script);
    if (script == nullptr)
        return E_INVALIDARG;
    // Gathers the texts in the order they were added, without waiting for the completion below.
    page_script_ += utf8(script);
    // Adding a script takes the runtime a while; documents created meanwhile go without it.
    post(
        [self = Ref<WebView>(this, true),
         done = Ref<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(handler, true), id] {
            // Counted before the handler is invoked, so a client that navigates from its
            // completion handler finds this script ready.
            ++self->scripts_ready_;
            Record("runtime: script added").number("id", id);
            if (done)
                done->Invoke(S_OK, std::to_wstring(id).c_str());
        },
        150);
    return S_OK;
}

// Runs no script: the text is recorded with the current document's address, and the handler, if
// there is one, later receives success and the JSON value null.
HRESULT WebView::ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler)
{
    Record("ICoreWebView2::ExecuteScript").text("script", script).text("document", source_);
    if (script == nullptr)
        return E_INVALIDARG;
    post([done = Ref<ICoreWebView2ExecuteScriptCompletedHandler>(handler, true)] {
        if (done)
            done->Invoke(S_OK, L"null");
    });
    return S_OK;
}

HRESULT WebView::AddWebResourceRequestedFilter(const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
{
    Record("ICoreWebView2::AddWebResourceRequestedFilter").text("uri", uri).number("context", context);
    if (uri == nullptr)
        return E_INVALIDARG;
    // No source kinds are stored, which request tells apart from a filter that names some. Filters
    // add up, and one match is enough to intercept.
    filters_.push_back({uri, context, std::nullopt});
    return S_OK;
}

// Stores the source kinds along with the pattern, which lets the filter reach requests from frames
// and workers as well as from the top document.
HRESULT
WebView::AddWebResourceRequestedFilterWithRequestSourceKinds(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                                                             COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds)
{
    Record("ICoreWebView2_22::AddWebResourceRequestedFilterWithRequestSourceKinds")
        .text("uri", uri)
        .number("context", context)
        .number("source_kinds", kinds);
    if (uri == nullptr)
        return E_INVALIDARG;
    filters_.push_back({uri, context, kinds});
    return S_OK;
}

// Decides whether a filter catches the request and, if so, offers it to the handlers. The
// arguments are returned either way, so the caller can look for a response. A client that took a
// deferral may not have put one yet when this returns.
Ref<ResourceRequestedArgs> WebView::request(const Ref<Request>& request, const std::wstring& uri, RequestSource source,
                                            bool& intercepted)
{
    intercepted = false;
    for (const Filter& filter : filters_) {
        if (!wildcard_match(filter.pattern, uri))
            continue;
        // Requests here are fetches, so a filter for another context, such as images, cannot catch
        // them.
        if (filter.context != COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL &&
            filter.context != COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH)
            continue;
        if (!filter.kinds) {
            // Without source kinds the filter sees the top-level document's requests only.
            intercepted = intercepted || source == RequestSource::top_document;
            continue;
        }
        // The kinds are bits that can be combined, so each source tests its own bit. A frame's
        // request is missed by a filter without kinds but caught by one with the document bit.
        const auto kinds = static_cast<int>(*filter.kinds);
        switch (source) {
        case RequestSource::top_document:
        case RequestSource::frame:
            intercepted = intercepted || (kinds & COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT) != 0;
            break;
        case RequestSource::shared_worker:
            intercepted = intercepted || (kinds & COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_SHARED_WORKER) != 0;
            break;
        case RequestSource::service_worker:
            intercepted = intercepted || (kinds & COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_SERVICE_WORKER) != 0;
            break;
        }
    }
    auto args = make<ResourceRequestedArgs>(request);
    // Uncaught requests never reach the client, and their arguments come back without a response.
    if (!intercepted)
        return args;
    for (auto [token, handler] : web_resource_requested_)
        handler->Invoke(this, args.get());
    return args;
}

// The message is given the current document's address as its source, so it has to follow a
// navigation to carry one.
void WebView::web_message(const std::wstring& message)
{
    auto args = make<WebMessageArgs>(source_, message);
    for (auto [token, handler] : web_message_received_)
        handler->Invoke(this, args.get());
}

// Reports the request as started by the user. The returned arguments hold what the handlers
// decided, such as the handled flag or a replacement window.
Ref<NewWindowArgs> WebView::new_window(const std::wstring& uri)
{
    auto args = make<NewWindowArgs>(uri, true);
    for (auto [token, handler] : new_window_requested_)
        handler->Invoke(this, args.get());
    return args;
}

// Handlers can change the proposed path or cancel; the caller reads the outcome from the returned
// arguments.
Ref<DownloadStartingArgs> WebView::download(const std::wstring& proposed_path)
{
    auto args = make<DownloadStartingArgs>(proposed_path);
    for (auto [token, handler] : download_starting_)
        handler->Invoke(this, args.get());
    return args;
}

void WebView::close_request()
{
    // This event has no data, so handlers receive null for the arguments and must not use them.
    for (auto [token, handler] : window_close_requested_)
        handler->Invoke(this, nullptr);
}

// Empties the list of each event this class can raise; a new event's list has to be cleared here
// too, or its handlers would outlive Close.
void WebView::release_handlers()
{
    navigation_starting_.clear();
    new_window_requested_.clear();
    web_message_received_.clear();
    web_resource_requested_.clear();
    window_close_requested_.clear();
    download_starting_.clear();
}

// ---- environment ---------------------------------------------------------------------------------

Environment::Environment() : Object({IID_ICoreWebView2Environment}) {}

HRESULT Environment::CreateCoreWebView2Controller(HWND parent,
                                                  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler)
{
    wchar_t parent_class[256] = {};
    wchar_t root_title[256] = {};
    GetClassNameW(parent, parent_class, 256);
    // Climbs to the top-level window, whose title goes into the record. If the client passes that
    // window itself as the parent, the two are equal and parent_is_child is false.
    const HWND root = GetAncestor(parent, GA_ROOT);
    GetWindowTextW(root, root_title, 256);
    Record("ICoreWebView2Environment::CreateCoreWebView2Controller")
        .text("parent_class", parent_class)
        .text("window_title", root_title)
        .flag("parent_is_child", root != parent);
    if (handler == nullptr || !IsWindow(parent))
        return E_INVALIDARG;
    const Outcome& outcome = script().controller;
    // When play_outcome returns true the call counts as accepted, and no completion is posted from
    // here.
    if (play_outcome(outcome, root))
        return S_OK;
    // Copies the outcome and holds the handler, because this runs after the call has returned.
    post([done = Ref<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(handler, true), parent, outcome] {
        if (outcome.kind == Outcome::Kind::fail) {
            Record("runtime: controller failed").text("result", hresult_text(outcome.error));
            done->Invoke(outcome.error, nullptr);
            return;
        }
        // The client may have destroyed the parent between its call and this moment; it then gets
        // an error in place of a controller.
        if (!IsWindow(parent)) {
            done->Invoke(HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE), nullptr);
            return;
        }
        auto controller = make<Controller>(parent, script().interface_version);
        Record("runtime: controller created");
        // The local reference ends with this block, so the client must add its own in the handler
        // to keep the controller.
        done->Invoke(S_OK, controller.get());
    });
    return S_OK;
}

// Null reason or header text becomes empty, since a std::wstring must not be built from a null
// pointer. The caller takes over the new response's one reference.
HRESULT Environment::CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                               ICoreWebView2WebResourceResponse** response)
{
    Record("ICoreWebView2Environment::CreateWebResourceResponse")
        .number("status", status)
        .text("reason", reason)
        .text("headers", headers)
        .flag("content", content != nullptr);
    if (response == nullptr)
        return E_POINTER;
    *response = new Response(content, status, reason != nullptr ? reason : L"", headers != nullptr ? headers : L"");
    return S_OK;
}

// If the script names no version, the client gets an empty string and S_OK, not an error.
HRESULT Environment::get_BrowserVersionString(LPWSTR* version)
{
    return hand_out(script().version.value_or(L""), version);
}

} // namespace scripted
