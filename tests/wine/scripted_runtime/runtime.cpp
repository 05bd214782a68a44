/*
 * Stands in for the WebView2 runtime in tests: it logs what the client asks, answers as the script
 * says and raises events on the client's handlers. Slow operations go through post to a
 * message-only window, so they complete from the client's own message loop and not inside its
 * call. A Controller holds the content window and the WebView and shares one Lifetime with them;
 * Controller::end marks it closed and takes them apart. A navigation or request builds an argument
 * object, raises the event and then reads the client's decision from it. The queue, timers and
 * lists are statics without locks, so they belong to one thread.
 */
#include "runtime.hpp"

#include "script.hpp"

#include <ole2.h>
#include <shlwapi.h>

#include <deque>
#include <wctype.h>

namespace scripted {

// The temporary Record writes its line as the statement ends, so the log names the method before
// the client sees E_NOTIMPL.
HRESULT unimplemented(const char* method)
{
    Record(method).flag("unimplemented", true);
    return E_NOTIMPL;
}

// The answer comes back unchanged, which lets Object::admit log a breach and refuse the call in
// one return statement.
HRESULT fault(const char* breach, const char* method, HRESULT answer)
{
    Record("runtime: fault").text("breach", breach).text("method", method).text("answer", hresult_text(answer));
    return answer;
}

std::string interface_name(REFIID id)
{
    // A linear search is enough for a test. IUnknown is looked up separately after the table, and
    // an ID found in neither place is logged as its GUID text.
    for (const InterfaceName& declared : declared_interfaces)
        if (IsEqualIID(id, *declared.id))
            return declared.name;
    if (IsEqualIID(id, IID_IUnknown))
        return "IUnknown";
    // A GUID in braces takes 38 characters and a terminator, so 64 leaves room.
    wchar_t text[64] = {};
    StringFromGUID2(id, text, 64);
    return utf8(text);
}

// Gives the caller a copy of its own, allocated with CoTaskMemAlloc because COM callers free such
// strings with CoTaskMemFree. The size counts the terminator: "ab" takes three wchar_t, six bytes
// on Windows. When the allocation fails, the out parameter is left null.
HRESULT hand_out(const std::wstring& text, LPWSTR* out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (*out == nullptr)
        return E_OUTOFMEMORY;
    // wstring::copy writes no terminator, so the next line has to add it.
    text.copy(*out, text.size());
    (*out)[text.size()] = L'\0';
    return S_OK;
}

namespace {

// Shared by the BOOL getters, so that a null out parameter gets the same E_POINTER from each of
// them.
HRESULT hand_out_flag(BOOL flag, BOOL* out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = flag;
    return S_OK;
}

// ---- the client's thread: work posted to a message-only window ----------------------------------

constexpr UINT run_message = WM_APP + 1;

// Work without a delay, oldest first. post adds one item and sends one run_message for it, and
// post_procedure takes one item per message, so the two stay in step. No lock guards it: post has
// to be called on the thread that owns the post window.
std::deque<std::function<void()>>& queue()
{
    static std::deque<std::function<void()>> work;
    return work;
}

// Delayed work by timer ID. An entry lives from post until its WM_TIMER arrives, and runs once.
std::map<UINT_PTR, std::function<void()>>& timers()
{
    static std::map<UINT_PTR, std::function<void()>> work;
    return work;
}

LRESULT CALLBACK post_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    // A message that finds the queue empty falls through to DefWindowProcW instead of reading the
    // front of an empty deque.
    if (message == run_message && !queue().empty()) {
        // The item leaves the queue before it runs. The work may call post, or run a message loop
        // of its own that comes back here; with the item still in front, that inner call would
        // take it a second time.
        auto work = std::move(queue().front());
        queue().pop_front();
        work();
        return 0;
    }
    if (message == WM_TIMER) {
        // Windows timers repeat until they are killed, while post promises a single run. Killing
        // the timer first also keeps it from firing again if the work pumps messages.
        KillTimer(hwnd, wparam);
        auto found = timers().find(wparam);
        if (found != timers().end()) {
            // Moved out and erased before the call, since the work may add timers or let others
            // fire, which changes the map while this entry would still be in use.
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
        // Finds the module from an address inside this code, because a null module name would give
        // the client's executable when the runtime is loaded as a DLL. The reference count stays
        // unchanged, so the lookup does not keep the library loaded.
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&post_procedure), &module);
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = &post_procedure;
        window_class.hInstance = module;
        window_class.lpszClassName = L"ScriptedRuntimeMessages";
        RegisterClassW(&window_class);
        // HWND_MESSAGE makes a message-only window: it is not shown, not enumerated with the
        // top-level windows and gets no broadcasts, so it stays out of the way of tests that look
        // at the client's windows.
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

// Makes the child window that takes the place of the page's area. The result is null when the
// window cannot be made, for instance because the parent is gone; the controller checks for that
// before it shows, moves or destroys the window.
HWND make_content_window(HWND parent, const RECT& bounds)
{
    HINSTANCE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&content_procedure), &module);
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = &content_procedure;
    window_class.hInstance = module;
    window_class.lpszClassName = L"ScriptedRuntimeContent";
    // From the second controller on, the class is already registered and this call fails. The
    // result is ignored, since CreateWindowExW then finds the class that exists.
    RegisterClassW(&window_class);
    // RECT holds edges while the call wants a size: left 10, top 20, right 410, bottom 320 gives a
    // window of 400 by 300 at (10, 20).
    return CreateWindowExW(0, window_class.lpszClassName, L"", WS_CHILD | WS_VISIBLE, bounds.left, bounds.top,
                           bounds.right - bounds.left, bounds.bottom - bounds.top, parent, nullptr, module, nullptr);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// The runtime's drop target on its content window, which the client is to replace with its own.
class OwnDropTarget final : public OneInterface<IDropTarget, IID_IDropTarget> {
public:
    // OneInterface does not count its objects, so this class does it itself; a drop target still
    // held somewhere then shows up in live_objects.
    OwnDropTarget() { ++live_objects; }
    virtual ~OwnDropTarget() { --live_objects; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override
    {
        // The unnamed Record is destroyed at the semicolon, which writes the line. Such a line in
        // the log means that a drag reached the runtime's own target and not one the client
        // registered.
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

// Works on one wchar_t at a time, which is enough for comparing header names, its use in
// RequestHeaders.
std::wstring lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towlower(c));
    return text;
}

// The runtime's wildcard match: "*" stands for any run of characters, letter case aside.
bool wildcard_match(std::wstring_view pattern, std::wstring_view text)
{
    // Both ends have to be used up together: an exhausted pattern matches only an exhausted text,
    // so "abc" does not match "abcd".
    if (pattern.empty())
        return text.empty();
    if (pattern.front() == L'*') {
        // Lets the star swallow 0, 1, 2 and so on characters and tries the rest of the pattern on
        // what remains. For "a*c" and "abc", the rest "c" fails against "bc" and matches after one
        // more character. The bound includes text.size(), so a star at the end of a pattern
        // matches an empty remainder.
        for (std::size_t skip = 0; skip <= text.size(); ++skip)
            if (wildcard_match(pattern.substr(1), text.substr(skip)))
                return true;
        return false;
    }
    // An ordinary character uses up one on each side; the check for an empty text comes first
    // because front() needs a character.
    return !text.empty() && towlower(pattern.front()) == towlower(text.front()) &&
           wildcard_match(pattern.substr(1), text.substr(1));
}

// Web views in the order they were made. The pointers own nothing: the constructor adds and the
// destructor removes, so an entry is valid but may belong to a web view that is already closed and
// still referenced by the client.
std::vector<WebView*>& web_views()
{
    static std::vector<WebView*> alive;
    return alive;
}

// Kept like web_views: Environment's constructor and destructor add and remove the entry, and the
// list holds no references.
std::vector<Environment*>& environment_list()
{
    static std::vector<Environment*> alive;
    return alive;
}

// Counts documents across all web views in the process, while WebView::documents_ counts those of
// one.
int documents_made = 0;
// The parent given to the newest controller. It is not cleared when that window is destroyed, so a
// user of last_parent may get a handle that is no longer a window.
HWND parent_made_last = nullptr;

} // namespace

// Runs work later from the client's message loop. With no delay, items run in the order posted;
// delayed ones run as their timers expire, so a later post with no delay can overtake them.
// Nothing runs while the client does not dispatch messages. Work that needs an object has to hold
// a reference to it, as the callers' lambdas do.
void post(std::function<void()> work, unsigned delay_ms)
{
    const HWND window = post_window();
    if (delay_ms == 0) {
        queue().push_back(std::move(work));
        PostMessageW(window, run_message, 0, 0);
        return;
    }
    static UINT_PTR next_timer = 1;
    // A fresh ID for each delayed item matters, because SetTimer with an ID already in use on the
    // window would replace the earlier timer.
    const UINT_PTR id = next_timer++;
    timers()[id] = std::move(work);
    SetTimer(window, id, delay_ms, nullptr);
}

// ---- small objects -----------------------------------------------------------------------------

Deferral::Deferral(std::string owner) : Object(ICoreWebView2Deferral_versions), owner_(std::move(owner)) {}

// Ends the wait that the client asked for with GetDeferral. The first call posts the continuation,
// if one is set, and empties then_, so it cannot be posted twice; a further call is logged with
// "again" and gets the invalid-state error.
HRESULT Deferral::do_Complete()
{
    Record("ICoreWebView2Deferral::Complete").text("of", owner_).flag("again", completed_);
    if (completed_)
        return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    completed_ = true;
    // The runtime goes on later, not inside the client's call.
    if (then_)
        post(std::exchange(then_, nullptr));
    return S_OK;
}

HeaderIterator::HeaderIterator(HeaderPairs headers)
    : Object(ICoreWebView2HttpHeadersCollectionIterator_versions), headers_(std::move(headers))
{
}

// Past the last header, or with no headers at all, the answer is an invalid-index error and both
// out parameters stay as they were.
HRESULT HeaderIterator::do_GetCurrentHeader(LPWSTR* name, LPWSTR* value)
{
    if (at_ >= headers_.size())
        return HRESULT_FROM_WIN32(ERROR_INVALID_INDEX);
    if (HRESULT got = hand_out(headers_[at_].first, name); FAILED(got))
        return got;
    return hand_out(headers_[at_].second, value);
}

HRESULT HeaderIterator::do_get_HasCurrentHeader(BOOL* has_current)
{
    return hand_out_flag(at_ < headers_.size(), has_current);
}

// Stops one past the last header, so further calls change nothing and keep answering FALSE. With
// two headers, the first call moves to the second and answers TRUE, the next one answers FALSE.
HRESULT HeaderIterator::do_MoveNext(BOOL* has_next)
{
    if (at_ < headers_.size())
        ++at_;
    return hand_out_flag(at_ < headers_.size(), has_next);
}

RequestHeaders::RequestHeaders(HeaderPairs headers)
    : Object(ICoreWebView2HttpRequestHeaders_versions), headers_(std::move(headers))
{
}

// HTTP header names ignore letter case, so both sides are lowered. When a name occurs more than
// once, the first in order is the one returned; a name that is absent gives ERROR_NOT_FOUND
// without touching the out parameter.
HRESULT RequestHeaders::do_GetHeader(LPCWSTR name, LPWSTR* value)
{
    for (const auto& [header, text] : headers_)
        if (lower(header) == lower(name))
            return hand_out(text, value);
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

HRESULT RequestHeaders::do_Contains(LPCWSTR name, BOOL* value)
{
    for (const auto& header : headers_)
        if (lower(header.first) == lower(name))
            return hand_out_flag(TRUE, value);
    return hand_out_flag(FALSE, value);
}

// The new iterator works on its own copy of the headers, so it stays usable after this object is
// released. Its initial reference goes to the caller.
HRESULT RequestHeaders::do_GetIterator(ICoreWebView2HttpHeadersCollectionIterator** value)
{
    if (value == nullptr)
        return E_POINTER;
    *value = new HeaderIterator(headers_);
    return S_OK;
}

Request::Request(std::wstring method, std::wstring uri, HeaderPairs headers, std::string body)
    : Object(ICoreWebView2WebResourceRequest_versions), method_(std::move(method)), uri_(std::move(uri)),
      headers_(std::move(headers)), body_(std::move(body))
{
}

HRESULT Request::do_get_Uri(LPWSTR* uri) { return hand_out(uri_, uri); }
HRESULT Request::do_get_Method(LPWSTR* method) { return hand_out(method_, method); }

// SHCreateMemStream copies the bytes, so the stream does not depend on the request staying alive.
// A second call gives a new stream, read from the start again.
HRESULT Request::do_get_Content(IStream** content)
{
    if (content == nullptr)
        return E_POINTER;
    // A request without a body has no stream.
    *content = body_.empty()
                   ? nullptr
                   : SHCreateMemStream(reinterpret_cast<const BYTE*>(body_.data()), static_cast<UINT>(body_.size()));
    return S_OK;
}

HRESULT Request::do_get_Headers(ICoreWebView2HttpRequestHeaders** headers)
{
    if (headers == nullptr)
        return E_POINTER;
    *headers = new RequestHeaders(headers_);
    return S_OK;
}

// Takes its own reference to the stream, as the client may release its own right after creating
// the response. A null stream is allowed and means a response without content.
Response::Response(IStream* content, int status, std::wstring reason, std::wstring headers)
    : Object(ICoreWebView2WebResourceResponse_versions), content_(content, true), status_(status),
      reason_(std::move(reason)), headers_(std::move(headers))
{
}

HRESULT Response::do_get_Content(IStream** content) { return content_.copy_to(content); }

HRESULT Response::do_get_StatusCode(int* status)
{
    if (status == nullptr)
        return E_POINTER;
    *status = status_;
    return S_OK;
}

HRESULT Response::do_get_ReasonPhrase(LPWSTR* reason) { return hand_out(reason_, reason); }

// Reads the whole content the client answered with, and gives an empty string when there is no
// stream.
std::string Response::body() const
{
    std::string body;
    if (!content_)
        return body;
    LARGE_INTEGER start{};
    // The client may have left the position anywhere after writing, and an earlier call of this
    // method leaves it at the end, so reading starts with a rewind.
    content_->Seek(start, STREAM_SEEK_SET, nullptr);
    char buffer[4096];
    ULONG got = 0;
    // A stream may return less than asked for, so the loop goes on until a read fails or yields no
    // bytes. A memory stream of 5000 bytes gives 4096, then 904, then 0.
    while (SUCCEEDED(content_->Read(buffer, sizeof buffer, &got)) && got > 0)
        body.append(buffer, got);
    return body;
}

ResourceRequestedArgs::ResourceRequestedArgs(Ref<Request> request, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
    : Object(ICoreWebView2WebResourceRequestedEventArgs_versions), request_(std::move(request)), context_(context)
{
}

HRESULT ResourceRequestedArgs::do_get_Request(ICoreWebView2WebResourceRequest** request)
{
    if (request == nullptr)
        return E_POINTER;
    *request = request_.get();
    // The pointer handed out needs a reference of its own for the client to release; request_
    // keeps the one it has.
    request_->AddRef();
    return S_OK;
}

HRESULT ResourceRequestedArgs::do_get_Response(ICoreWebView2WebResourceResponse** response)
{
    return response_.copy_to(response);
}

// Keeps a reference, because the client may let go of the response before the runtime reads it. A
// second call replaces the first response and releases it, and null takes the response away.
HRESULT ResourceRequestedArgs::do_put_Response(ICoreWebView2WebResourceResponse* response)
{
    Record("ICoreWebView2WebResourceRequestedEventArgs::put_Response").flag("null", response == nullptr);
    response_ = Ref<ICoreWebView2WebResourceResponse>(response, true);
    return S_OK;
}

HRESULT ResourceRequestedArgs::do_GetDeferral(ICoreWebView2Deferral** deferral)
{
    Record("ICoreWebView2WebResourceRequestedEventArgs::GetDeferral");
    // The deferral is made on the first request and kept, so asking again gives the same object
    // and one Complete ends the wait.
    if (!deferral_)
        deferral_ = make<Deferral>("WebResourceRequested");
    // The temporary Ref adds a reference and drops it at the end of the statement; the one added
    // by copy_to remains and belongs to the client.
    return Ref<ICoreWebView2Deferral>(deferral_.get(), true).copy_to(deferral);
}

HRESULT ResourceRequestedArgs::do_get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context)
{
    if (context == nullptr)
        return E_POINTER;
    *context = context_;
    return S_OK;
}

NavigationStartingArgs::NavigationStartingArgs(std::wstring uri, UINT64 id, bool user_initiated, bool redirected)
    : Object(ICoreWebView2NavigationStartingEventArgs_versions), uri_(std::move(uri)), id_(id),
      user_initiated_(user_initiated), redirected_(redirected)
{
}

HRESULT NavigationStartingArgs::do_get_Uri(LPWSTR* uri) { return hand_out(uri_, uri); }
HRESULT NavigationStartingArgs::do_get_IsUserInitiated(BOOL* value) { return hand_out_flag(user_initiated_, value); }
HRESULT NavigationStartingArgs::do_get_IsRedirected(BOOL* value) { return hand_out_flag(redirected_, value); }
HRESULT NavigationStartingArgs::do_get_Cancel(BOOL* cancel) { return hand_out_flag(cancel_, cancel); }

// Takes effect after the handlers have returned: navigate_now reads the value once the event has
// been raised. A later call can set it back to FALSE.
HRESULT NavigationStartingArgs::do_put_Cancel(BOOL cancel)
{
    Record("ICoreWebView2NavigationStartingEventArgs::put_Cancel").flag("value", cancel != FALSE);
    cancel_ = cancel;
    return S_OK;
}

HRESULT NavigationStartingArgs::do_get_NavigationId(UINT64* id)
{
    if (id == nullptr)
        return E_POINTER;
    *id = id_;
    return S_OK;
}

AcceleratorKeyArgs::AcceleratorKeyArgs(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT key)
    : Object(ICoreWebView2AcceleratorKeyPressedEventArgs_versions), kind_(kind), key_(key)
{
}

HRESULT AcceleratorKeyArgs::do_get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind)
{
    if (kind == nullptr)
        return E_POINTER;
    *kind = kind_;
    return S_OK;
}

HRESULT AcceleratorKeyArgs::do_get_VirtualKey(UINT* key)
{
    if (key == nullptr)
        return E_POINTER;
    *key = key_;
    return S_OK;
}

HRESULT AcceleratorKeyArgs::do_get_Handled(BOOL* handled) { return hand_out_flag(handled_, handled); }

// Controller::accelerator_key returns this value to its caller after the event, which is how a
// handler claims a key.
HRESULT AcceleratorKeyArgs::do_put_Handled(BOOL handled)
{
    handled_ = handled != FALSE;
    return S_OK;
}

SourceChangedArgs::SourceChangedArgs(bool new_document)
    : Object(ICoreWebView2SourceChangedEventArgs_versions), new_document_(new_document)
{
}

HRESULT SourceChangedArgs::do_get_IsNewDocument(BOOL* new_document)
{
    return hand_out_flag(new_document_, new_document);
}

NavigationCompletedArgs::NavigationCompletedArgs(UINT64 id, COREWEBVIEW2_WEB_ERROR_STATUS status)
    : Object(ICoreWebView2NavigationCompletedEventArgs_versions), id_(id), status_(status)
{
}

// Success is derived from the status instead of being stored: navigate_now passes UNKNOWN when the
// navigation has no error.
HRESULT NavigationCompletedArgs::do_get_IsSuccess(BOOL* success)
{
    return hand_out_flag(status_ == COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN, success);
}

HRESULT NavigationCompletedArgs::do_get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status)
{
    if (status == nullptr)
        return E_POINTER;
    *status = status_;
    return S_OK;
}

HRESULT NavigationCompletedArgs::do_get_NavigationId(UINT64* id)
{
    if (id == nullptr)
        return E_POINTER;
    *id = id_;
    return S_OK;
}

ProcessFailedArgs::ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind, COREWEBVIEW2_PROCESS_FAILED_REASON reason,
                                     int exit_code)
    : Object(ICoreWebView2ProcessFailedEventArgs_versions), kind_(kind), reason_(reason), exit_code_(exit_code)
{
}

HRESULT ProcessFailedArgs::do_get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind)
{
    if (kind == nullptr)
        return E_POINTER;
    *kind = kind_;
    return S_OK;
}

HRESULT ProcessFailedArgs::do_get_Reason(COREWEBVIEW2_PROCESS_FAILED_REASON* reason)
{
    if (reason == nullptr)
        return E_POINTER;
    *reason = reason_;
    return S_OK;
}

HRESULT ProcessFailedArgs::do_get_ExitCode(int* exit_code)
{
    if (exit_code == nullptr)
        return E_POINTER;
    *exit_code = exit_code_;
    return S_OK;
}

HRESULT ProcessFailedArgs::do_get_ProcessDescription(LPWSTR* description) { return hand_out(L"", description); }

HRESULT ProcessFailedArgs::do_get_FrameInfosForFailedProcess(ICoreWebView2FrameInfoCollection** frames)
{
    if (frames == nullptr)
        return E_POINTER;
    // No frame of the page had a process of its own.
    *frames = nullptr;
    return S_OK;
}

BrowserProcessExitedArgs::BrowserProcessExitedArgs() : Object(ICoreWebView2BrowserProcessExitedEventArgs_versions) {}

HRESULT BrowserProcessExitedArgs::do_get_BrowserProcessExitKind(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND* kind)
{
    if (kind == nullptr)
        return E_POINTER;
    *kind = COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_FAILED;
    return S_OK;
}

HRESULT BrowserProcessExitedArgs::do_get_BrowserProcessId(UINT32* id)
{
    if (id == nullptr)
        return E_POINTER;
    *id = 4242;
    return S_OK;
}

NewWindowArgs::NewWindowArgs(std::wstring uri, bool user_initiated)
    : Object(ICoreWebView2NewWindowRequestedEventArgs_versions), uri_(std::move(uri)), user_initiated_(user_initiated)
{
}

HRESULT NewWindowArgs::do_get_Uri(LPWSTR* uri) { return hand_out(uri_, uri); }

HRESULT NewWindowArgs::do_put_NewWindow(ICoreWebView2* window)
{
    Record("ICoreWebView2NewWindowRequestedEventArgs::put_NewWindow").flag("null", window == nullptr);
    window_ = Ref<ICoreWebView2>(window, true);
    return S_OK;
}

// Gives S_OK with a null pointer when the client has set no window.
HRESULT NewWindowArgs::do_get_NewWindow(ICoreWebView2** window) { return window_.copy_to(window); }

HRESULT NewWindowArgs::do_put_Handled(BOOL handled)
{
    Record("ICoreWebView2NewWindowRequestedEventArgs::put_Handled").flag("value", handled != FALSE);
    handled_ = handled;
    return S_OK;
}

HRESULT NewWindowArgs::do_get_Handled(BOOL* handled) { return hand_out_flag(handled_, handled); }
HRESULT NewWindowArgs::do_get_IsUserInitiated(BOOL* value) { return hand_out_flag(user_initiated_, value); }

HRESULT NewWindowArgs::do_GetDeferral(ICoreWebView2Deferral** deferral)
{
    Record("ICoreWebView2NewWindowRequestedEventArgs::GetDeferral");
    if (!deferral_)
        deferral_ = make<Deferral>("NewWindowRequested");
    return Ref<ICoreWebView2Deferral>(deferral_.get(), true).copy_to(deferral);
}

DownloadStartingArgs::DownloadStartingArgs(std::wstring proposed_path)
    : Object(ICoreWebView2DownloadStartingEventArgs_versions), path_(std::move(proposed_path))
{
}

HRESULT DownloadStartingArgs::do_get_Cancel(BOOL* cancel) { return hand_out_flag(cancel_, cancel); }

HRESULT DownloadStartingArgs::do_put_Cancel(BOOL cancel)
{
    Record("ICoreWebView2DownloadStartingEventArgs::put_Cancel").flag("value", cancel != FALSE);
    cancel_ = cancel;
    return S_OK;
}

HRESULT DownloadStartingArgs::do_get_ResultFilePath(LPWSTR* path) { return hand_out(path_, path); }

HRESULT DownloadStartingArgs::do_put_ResultFilePath(LPCWSTR path)
{
    // Logged before the null check, so a refused call leaves a line too; Record writes a null text
    // as JSON null.
    Record("ICoreWebView2DownloadStartingEventArgs::put_ResultFilePath").text("value", path);
    if (path == nullptr)
        return E_INVALIDARG;
    path_ = path;
    return S_OK;
}

HRESULT DownloadStartingArgs::do_get_Handled(BOOL* handled) { return hand_out_flag(handled_, handled); }

HRESULT DownloadStartingArgs::do_put_Handled(BOOL handled)
{
    Record("ICoreWebView2DownloadStartingEventArgs::put_Handled").flag("value", handled != FALSE);
    handled_ = handled;
    return S_OK;
}

HRESULT DownloadStartingArgs::do_GetDeferral(ICoreWebView2Deferral** deferral)
{
    Record("ICoreWebView2DownloadStartingEventArgs::GetDeferral");
    if (!deferral_)
        deferral_ = make<Deferral>("DownloadStarting");
    return Ref<ICoreWebView2Deferral>(deferral_.get(), true).copy_to(deferral);
}

WebMessageArgs::WebMessageArgs(std::wstring source, std::wstring message, bool as_json)
    : Object(ICoreWebView2WebMessageReceivedEventArgs_versions), source_(std::move(source)),
      message_(std::move(message)), as_json_(as_json)
{
}

HRESULT WebMessageArgs::do_get_Source(LPWSTR* source) { return hand_out(source_, source); }

// message_ holds either JSON text or a plain string, as as_json_ tells. JSON goes out as it is,
// and a plain string is quoted first: hi becomes "hi" with the quotation marks. The quoting works
// on UTF-8, hence the conversion there and back.
HRESULT WebMessageArgs::do_get_WebMessageAsJson(LPWSTR* json)
{
    return hand_out(as_json_ ? message_ : utf16(base::json_quote(utf8(message_))), json);
}

HRESULT WebMessageArgs::do_TryGetWebMessageAsString(LPWSTR* message)
{
    if (message == nullptr)
        return E_POINTER;
    *message = nullptr;
    // A message that is not a text has no text form.
    if (as_json_)
        return E_INVALIDARG;
    return hand_out(message_, message);
}

Profile::Profile(std::shared_ptr<const Lifetime> lifetime) : Object(ICoreWebView2Profile_versions)
{
    live_within(std::move(lifetime));
}

HRESULT Profile::do_get_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME* value)
{
    if (value == nullptr)
        return E_POINTER;
    *value = scheme_;
    return S_OK;
}

HRESULT Profile::do_put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME value)
{
    const char* names[] = {"auto", "light", "dark"};
    // The range check protects the index into names: 0, 1 and 2 give auto, light and dark. The
    // value is stored as given in either case.
    Record("ICoreWebView2Profile::put_PreferredColorScheme")
        .text("value", value >= 0 && value <= 2 ? names[value] : "invalid");
    scheme_ = value;
    return S_OK;
}

Settings::Settings(std::shared_ptr<const Lifetime> lifetime) : Object(ICoreWebView2Settings_versions)
{
    live_within(std::move(lifetime));
}

// A setting the client has not put reads as TRUE, so flags_ holds just what was changed. The name
// has to be the one put_flag stored it under.
HRESULT Settings::get_flag(const char* name, BOOL* value) const
{
    auto found = flags_.find(name);
    return hand_out_flag(found == flags_.end() ? TRUE : found->second, value);
}

// call is the method's full name for the log, while name is the key that get_flag looks up.
HRESULT Settings::put_flag(const char* call, const char* name, BOOL value)
{
    Record(call).flag("value", value != FALSE);
    flags_[name] = value;
    return S_OK;
}

HRESULT Settings::do_get_UserAgent(LPWSTR* value) { return hand_out(user_agent_, value); }

HRESULT Settings::do_put_UserAgent(LPCWSTR value)
{
    Record("ICoreWebView2Settings2::put_UserAgent").text("value", value);
    if (value == nullptr)
        return E_INVALIDARG;
    user_agent_ = value;
    return S_OK;
}

// ---- controller ----------------------------------------------------------------------------------

Controller::Controller(HWND parent) : Object(ICoreWebView2Controller_versions), parent_(parent)
{
    // The controller shares the Lifetime it passes to its web view, settings and profile, so one
    // change in end makes admit refuse calls to all of them.
    live_within(lifetime_);
    parent_made_last = parent_;
    // Until the client calls put_Bounds, the content fills the parent's client area as it is now.
    GetClientRect(parent_, &bounds_);
    content_ = make_content_window(parent_, bounds_);
    own_drop_target_ = Ref<IDropTarget>(new OwnDropTarget(), false);
    // OLE has to be initialised on this thread for the registration to succeed; the result is
    // logged, not acted on. OLE takes a reference to the target and keeps it until the window's
    // registration is revoked.
    const HRESULT registered = RegisterDragDrop(content_, own_drop_target_.get());
    Record("runtime: content window")
        .flag("created", content_ != nullptr)
        .text("drop_target", hresult_text(registered));
    web_view_ = make<WebView>(*this, lifetime_);
}

Controller::~Controller()
{
    Record("runtime: controller released").flag("closed", lifetime_->closed).flag("close_called", close_called_);
    // Letting go of the last reference closes the web view as Close does.
    end("the controller's release");
}

// Compares the text through string_view, since two const char pointers would be compared by
// address. The name has to be spelled exactly as it is passed to admit.
bool Controller::allowed_when_closed(const char* method) const
{
    // Closing again is harmless, and the way to let go of a web view the browser process took along.
    return std::string_view(method) == "ICoreWebView2Controller::Close";
}

HRESULT Controller::do_get_IsVisible(BOOL* visible) { return hand_out_flag(visible_, visible); }

// SW_SHOWNA shows the content window without activating it, so making the web view visible does
// not take the activation from another window.
HRESULT Controller::do_put_IsVisible(BOOL visible)
{
    Record("ICoreWebView2Controller::put_IsVisible").flag("value", visible != FALSE);
    visible_ = visible;
    if (content_ != nullptr)
        ShowWindow(content_, visible ? SW_SHOWNA : SW_HIDE);
    return S_OK;
}

HRESULT Controller::do_get_Bounds(RECT* bounds)
{
    if (bounds == nullptr)
        return E_POINTER;
    *bounds = bounds_;
    return S_OK;
}

HRESULT Controller::do_put_Bounds(RECT bounds)
{
    Record("ICoreWebView2Controller::put_Bounds")
        .json("value", "[" + std::to_string(bounds.left) + ", " + std::to_string(bounds.top) + ", " +
                           std::to_string(bounds.right) + ", " + std::to_string(bounds.bottom) + "]");
    // Stored before the window moves, so get_Bounds returns the client's rectangle even without a
    // content window. The log holds the four edges, while MoveWindow gets a size: 0, 40, 800, 600
    // becomes 800 by 560.
    bounds_ = bounds;
    if (content_ != nullptr)
        MoveWindow(content_, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
    return S_OK;
}

HRESULT Controller::do_MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason)
{
    Record("ICoreWebView2Controller::MoveFocus").number("reason", reason);
    SetFocus(content_);
    return S_OK;
}

HRESULT Controller::do_get_ParentWindow(HWND* parent)
{
    if (parent == nullptr)
        return E_POINTER;
    *parent = parent_;
    return S_OK;
}

HRESULT Controller::do_NotifyParentWindowPositionChanged()
{
    Record("ICoreWebView2Controller::NotifyParentWindowPositionChanged");
    return S_OK;
}

// Closes the web view once, whichever way it comes about: Close, the last release or another
// caller that gives its reason in why. Later calls return at once and write no second line.
void Controller::end(const char* why)
{
    if (lifetime_->closed)
        return;
    Record("runtime: web view closed").text("by", why);
    // Set before anything is taken apart, so code that runs during the steps below, such as a
    // window procedure or a release in the client, already finds the web view closed.
    lifetime_->closed = true;
    if (content_ != nullptr) {
        // Destroying the parent destroys its children too, so the handle may be dead by now. The
        // revoke comes before DestroyWindow because it needs a living window, and it makes OLE
        // drop its reference to the registered drop target.
        if (IsWindow(content_)) {
            RevokeDragDrop(content_);
            DestroyWindow(content_);
        }
        content_ = nullptr;
    }
    own_drop_target_.reset();
    // The web view's events end, and with them the client's handlers held here.
    if (web_view_) {
        // The reset comes last, as the two calls before it need the web view. It gives up just the
        // controller's reference: a client that holds its own keeps the object alive, though
        // closed.
        web_view_->release_handlers();
        web_view_->controller_gone();
        web_view_.reset();
    }
}

HRESULT Controller::do_add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                                                 EventRegistrationToken* token)
{
    return accelerator_key_pressed_.add("ICoreWebView2Controller::add_AcceleratorKeyPressed", handler, token);
}

HRESULT Controller::do_remove_AcceleratorKeyPressed(EventRegistrationToken token)
{
    return accelerator_key_pressed_.remove("ICoreWebView2Controller::remove_AcceleratorKeyPressed", token);
}

// Raises the event and tells whether a handler claimed the key. The local Ref keeps the arguments
// alive past the event, so the answer can still be read.
bool Controller::accelerator_key(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT key)
{
    auto args = make<AcceleratorKeyArgs>(kind, key);
    accelerator_key_pressed_.raise(this, args.get(), *lifetime_);
    return args->handled();
}

HRESULT Controller::do_Close()
{
    // Two flags tell the cases apart: "again" means the client has called Close before, "closed"
    // that the web view had already ended, which can also happen without Close. Both are read
    // before this call changes them.
    Record("ICoreWebView2Controller::Close").flag("again", close_called_).flag("closed", lifetime_->closed);
    close_called_ = true;
    end("Close");
    return S_OK;
}

HRESULT Controller::do_get_CoreWebView2(ICoreWebView2** web_view)
{
    Record("ICoreWebView2Controller::get_CoreWebView2");
    if (web_view == nullptr)
        return E_POINTER;
    *web_view = nullptr;
    // end has let go of the web view, so a controller that is closed has none to give.
    if (!web_view_)
        return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    *web_view = web_view_.get();
    web_view_->AddRef();
    return S_OK;
}

// ---- web view ------------------------------------------------------------------------------------

WebView::WebView(Controller& controller, std::shared_ptr<const Lifetime> lifetime)
    : Object(ICoreWebView2_versions), controller_(&controller), lifetime_(lifetime),
      settings_(make<Settings>(lifetime)), profile_(make<Profile>(lifetime))
{
    // The parameter is moved from here, in the body, because the initialisers above still had to
    // copy it to lifetime_, the settings and the profile.
    live_within(std::move(lifetime));
    web_views().push_back(this);
}

WebView::~WebView() { std::erase(web_views(), this); }

WebView* live_web_view()
{
    // Goes from the newest to the oldest and skips those that are closed, which remain in the list
    // as long as someone holds a reference. The result is null when none is open, and it carries
    // no reference.
    for (auto at = web_views().rbegin(); at != web_views().rend(); ++at)
        if (!(*at)->lifetime_closed())
            return *at;
    return nullptr;
}

int documents_so_far() { return documents_made; }

HWND last_parent() { return parent_made_last; }

HRESULT WebView::do_get_Settings(ICoreWebView2Settings** settings)
{
    Record("ICoreWebView2::get_Settings");
    // The client gets the same settings object each time, so a flag it puts is seen through every
    // pointer it obtained.
    return Ref<ICoreWebView2Settings>(settings_.get(), true).copy_to(settings);
}

HRESULT WebView::do_get_Source(LPWSTR* uri) { return hand_out(source_, uri); }

HRESULT WebView::do_get_Profile(ICoreWebView2Profile** profile)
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
    auto ticks = [](const FILETIME& time) {
        // FILETIME splits a 64-bit count of 100-nanosecond units into two halves. They are joined
        // here so that the subtraction carries correctly across the halves.
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // Ten thousand units make a millisecond: a difference of 25,000,000 gives 2500.0.
    return static_cast<double>(ticks(now) - ticks(created)) / 10000.0;
}

// One flag for the whole process, so a second web view or a later navigation does not start the
// steps again.
bool steps_started = false;

} // namespace

HRESULT WebView::do_Navigate(LPCWSTR uri)
{
    // Comparing the two script counts in the log shows whether the client navigated before its
    // scripts were ready.
    Record("ICoreWebView2::Navigate")
        .json("since_process_start_ms", std::to_string(since_process_start()))
        .text("uri", uri)
        .number("scripts_added", scripts_added_)
        .number("scripts_ready", scripts_ready_);
    if (uri == nullptr)
        return E_INVALIDARG;
    // The call returns before the navigation starts. The lambda holds a reference to the web view
    // and a copy of the address, since the client may release the one and free the other right
    // after the call.
    post([self = Ref<WebView>(this, true), target = std::wstring(uri)] {
        // The client may have closed the web view between its call and this message.
        if (self->lifetime_->closed)
            return;
        // The steps follow even when a handler cancels this navigation, as navigate_now just
        // returns then.
        self->navigate_now(target);
        // The script plays once, from the first document on.
        if (!std::exchange(steps_started, true))
            play_steps();
    });
    return S_OK;
}

HRESULT WebView::do_NavigateToString(LPCWSTR html)
{
    Record("ICoreWebView2::NavigateToString")
        .text("html", html)
        .number("scripts_added", scripts_added_)
        .number("scripts_ready", scripts_ready_);
    if (html == nullptr)
        return E_INVALIDARG;
    // The text goes to the log alone; what is played is a navigation to about:blank, marked as
    // made from text. Unlike Navigate, this does not start the script's steps.
    post([self = Ref<WebView>(this, true)] {
        if (!self->lifetime_->closed)
            self->navigate_now(L"about:blank", {.from_text = true});
    });
    return S_OK;
}

void WebView::navigate_now(const std::wstring& uri, const Navigation& how)
{
    // A page whose process does not answer takes no navigation: nothing asks it to unload.
    if (hung_) {
        Record("runtime: navigation held by the hung page").text("uri", uri);
        return;
    }
    // Taken before the handlers are asked, so a cancelled navigation uses up an ID but makes no
    // document. The same ID goes into the completed event, which lets the client pair the two.
    const UINT64 id = ++navigation_ids_;
    auto args = make<NavigationStartingArgs>(uri, id, how.user_initiated, how.redirected);
    navigation_starting_.raise(this, args.get(), *lifetime_);
    Record("runtime: navigation")
        .text("uri", uri)
        .flag("user_initiated", how.user_initiated)
        .flag("redirected", how.redirected)
        .flag("cancelled", args->cancelled());
    // A handler may cancel, or call Close from inside the event; in both cases no document comes
    // into being and no completed event follows.
    if (args->cancelled() || lifetime_->closed)
        return;
    // Changed before SourceChanged is raised, so a handler that calls get_Source sees the new
    // address. A cancelled navigation leaves the old one in place.
    source_ = uri;
    ++documents_;
    ++documents_made;
    auto changed = make<SourceChangedArgs>(true);
    Record("runtime: source changed")
        .text("uri", uri)
        .number("handlers", static_cast<long long>(source_changed_.size()));
    source_changed_.raise(this, changed.get(), *lifetime_);
    // A SourceChanged handler may have closed the web view as well, so this is checked again
    // before the document is recorded.
    if (lifetime_->closed)
        return;
    // The document gets the scripts whose adding has completed by now; a failed navigation shows the
    // runtime's error page, which is a document too.
    Record("runtime: document")
        .text("uri", uri)
        .number("scripts", scripts_ready_)
        .number("number", documents_)
        .flag("from_text", how.from_text)
        .flag("error_page", how.error.has_value());
    // Without an error the status is UNKNOWN, which the arguments report as success.
    auto completed = make<NavigationCompletedArgs>(id, how.error.value_or(COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN));
    Record("runtime: navigation completed")
        .flag("success", !how.error)
        .number("handlers", static_cast<long long>(navigation_completed_.size()));
    navigation_completed_.raise(this, completed.get(), *lifetime_);
}

// Makes the add and remove methods of one event, both forwarding to its handler list. Interface
// serves the log alone and names the version that brought the event in: DownloadStarting is logged
// under ICoreWebView2_4, while its handler type has the plain ICoreWebView2 prefix.
#define SCRIPTED_EVENT(Interface, Name, list)                                                                          \
    HRESULT WebView::do_add_##Name(ICoreWebView2##Name##EventHandler* handler, EventRegistrationToken* token)          \
    {                                                                                                                  \
        return list.add(#Interface "::add_" #Name, handler, token);                                                    \
    }                                                                                                                  \
    HRESULT WebView::do_remove_##Name(EventRegistrationToken token)                                                    \
    {                                                                                                                  \
        return list.remove(#Interface "::remove_" #Name, token);                                                       \
    }
SCRIPTED_EVENT(ICoreWebView2, NavigationStarting, navigation_starting_)
SCRIPTED_EVENT(ICoreWebView2, NavigationCompleted, navigation_completed_)
SCRIPTED_EVENT(ICoreWebView2, NewWindowRequested, new_window_requested_)
SCRIPTED_EVENT(ICoreWebView2, WebMessageReceived, web_message_received_)
SCRIPTED_EVENT(ICoreWebView2, WebResourceRequested, web_resource_requested_)
SCRIPTED_EVENT(ICoreWebView2, WindowCloseRequested, window_close_requested_)
SCRIPTED_EVENT(ICoreWebView2, ProcessFailed, process_failed_)
SCRIPTED_EVENT(ICoreWebView2, SourceChanged, source_changed_)
SCRIPTED_EVENT(ICoreWebView2_4, DownloadStarting, download_starting_)
#undef SCRIPTED_EVENT

HRESULT
WebView::do_AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler)
{
    // Counted before the null check, so a refused script uses up an ID too. scripts_ready_ follows
    // later, when the adding completes.
    const int id = ++scripts_added_;
    Record("ICoreWebView2::AddScriptToExecuteOnDocumentCreated").number("id", id).text("script", script);
    if (script == nullptr)
        return E_INVALIDARG;
    page_script_ += utf8(script);
    // Counts calls across all web views, so the script can give the second call, say, an outcome
    // different from the first.
    static std::size_t calls = 0;
    const Outcome outcome = nth_outcome(scripted::script().page_script, calls++);
    // Posted without a delay and therefore ahead of the completion below, which waits 150 ms; the
    // completion then has to cope with what the exit has done.
    if (outcome.exit)
        post([self = Ref<WebView>(this, true)] {
            if (!self->lifetime_->closed)
                browser_process_exits(*self);
        });
    // Adding a script takes the runtime a while; documents created meanwhile go without it.
    post(
        [self = Ref<WebView>(this, true),
         done = Ref<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(handler, true), id, outcome] {
            // A closed web view completes nothing more, unless the script has it answer with an error.
            const bool failed = outcome.kind == Outcome::Kind::fail;
            // Silence is the normal end for a closed web view, but a scripted failure is still
            // delivered, so the client's handler has to work after closing.
            if (self->lifetime_->closed && !failed)
                return;
            if (failed) {
                Record("runtime: script not added").number("id", id).text("result", hresult_text(outcome.error));
                if (done)
                    done->Invoke(outcome.error, nullptr);
                return;
            }
            // Raised before the handler runs, so a client that navigates from its handler has the
            // script counted for that document.
            ++self->scripts_ready_;
            Record("runtime: script added").number("id", id);
            if (done)
                done->Invoke(S_OK, std::to_wstring(id).c_str());
        },
        150);
    return S_OK;
}

// The script's text is recorded, not run. The outcome comes from the script file, after its delay,
// and a web view closed by then does not call the handler at all.
HRESULT WebView::do_ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler)
{
    Record("ICoreWebView2::ExecuteScript").text("script", script).text("document", source_);
    if (script == nullptr)
        return E_INVALIDARG;
    const Outcome& outcome = scripted::script().execute_script;
    post(
        [self = Ref<WebView>(this, true), done = Ref<ICoreWebView2ExecuteScriptCompletedHandler>(handler, true),
         outcome] {
            if (self->lifetime_->closed)
                return;
            const bool failed = outcome.kind == Outcome::Kind::fail;
            Record("runtime: script run").text("result", hresult_text(failed ? outcome.error : S_OK));
            // Results are JSON text, so a success hands over the word null, as a script without a
            // value would; a failure hands over a null pointer.
            if (done)
                done->Invoke(failed ? outcome.error : S_OK, failed ? nullptr : L"null");
        },
        outcome.delay_ms);
    return S_OK;
}

HRESULT WebView::do_AddWebResourceRequestedFilter(const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
{
    Record("ICoreWebView2::AddWebResourceRequestedFilter").text("uri", uri).number("context", context);
    if (uri == nullptr)
        return E_INVALIDARG;
    // The missing kinds are kept apart from a value with no bits set, because request treats a
    // filter without kinds by a rule of its own.
    filters_.push_back({uri, context, std::nullopt});
    return S_OK;
}

HRESULT
WebView::do_AddWebResourceRequestedFilterWithRequestSourceKinds(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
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

// Plays a request from the page and tells through intercepted whether a filter let the client see
// it. One matching filter is enough, and the order of the filters makes no difference; without
// filters nothing is intercepted.
Ref<ResourceRequestedArgs> WebView::request(const Ref<Request>& request, const std::wstring& uri, RequestSource source,
                                            COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, bool& intercepted)
{
    intercepted = false;
    for (const Filter& filter : filters_) {
        if (!wildcard_match(filter.pattern, uri))
            continue;
        // CONTEXT_ALL in the filter accepts requests of whatever context; otherwise the two have
        // to be equal.
        if (filter.context != COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL && filter.context != context)
            continue;
        if (!filter.kinds) {
            // Without source kinds the filter sees the top-level document's requests only.
            intercepted = intercepted || source == RequestSource::top_document;
            continue;
        }
        // The kinds are bits that can be combined. With document (1) and shared worker (2) the
        // value is 3: a frame's request gives 3 & 1, which matches, and a service worker's gives 3
        // & 4, which is 0.
        const auto kinds = static_cast<int>(*filter.kinds);
        switch (source) {
        // A frame counts as a document here, so a filter with source kinds can see frame requests
        // that one without them misses.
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
    // Made even when nothing is intercepted, so the caller gets an object in both cases and has to
    // look at intercepted to tell a request nobody saw from one the client left unanswered.
    auto args = make<ResourceRequestedArgs>(request, context);
    if (intercepted)
        web_resource_requested_.raise(this, args.get(), *lifetime_);
    return args;
}

// The message carries the address of the document shown now as its source.
void WebView::web_message(const std::wstring& message, bool as_json)
{
    auto args = make<WebMessageArgs>(source_, message, as_json);
    web_message_received_.raise(this, args.get(), *lifetime_);
}

// The arguments are returned after the event, so the caller can read what the handlers decided and
// whether they took a deferral.
Ref<NewWindowArgs> WebView::new_window(const std::wstring& uri, bool user_initiated)
{
    auto args = make<NewWindowArgs>(uri, user_initiated);
    new_window_requested_.raise(this, args.get(), *lifetime_);
    return args;
}

Ref<DownloadStartingArgs> WebView::download(const std::wstring& proposed_path)
{
    auto args = make<DownloadStartingArgs>(proposed_path);
    download_starting_.raise(this, args.get(), *lifetime_);
    return args;
}

// This event has no arguments; the cast gives the null pointer an interface type to pass on.
void WebView::close_request() { window_close_requested_.raise(this, static_cast<IUnknown*>(nullptr), *lifetime_); }

std::size_t WebView::process_failed(const Ref<ProcessFailedArgs>& args)
{
    // Counted before the event, because a handler may remove itself or close the web view, which
    // empties the list.
    const std::size_t handlers = process_failed_.size();
    process_failed_.raise(this, args.get(), *lifetime_);
    return handlers;
}

void WebView::release_handlers()
{
    navigation_starting_.clear();
    navigation_completed_.clear();
    new_window_requested_.clear();
    web_message_received_.clear();
    web_resource_requested_.clear();
    window_close_requested_.clear();
    download_starting_.clear();
    process_failed_.clear();
}

// ---- environment ---------------------------------------------------------------------------------

Environment::Environment() : Object(ICoreWebView2Environment_versions) { environment_list().push_back(this); }

Environment::~Environment() { std::erase(environment_list(), this); }

const std::vector<Environment*>& environments() { return environment_list(); }

HRESULT Environment::do_CreateCoreWebView2Controller(HWND parent,
                                                     ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler)
{
    // Counts accepted requests over all environments. The log shows made + 1, so the first request
    // is number 1 and takes the outcome at index 0; a refused one leaves the count alone.
    static std::size_t made = 0;
    wchar_t parent_class[256] = {};
    wchar_t root_title[256] = {};
    GetClassNameW(parent, parent_class, 256);
    // The parent may be a child window without a title of its own, so the title is read from the
    // top-level window above it. For a top-level parent, root and parent are the same.
    const HWND root = GetAncestor(parent, GA_ROOT);
    GetWindowTextW(root, root_title, 256);
    Record("ICoreWebView2Environment::CreateCoreWebView2Controller")
        .text("parent_class", parent_class)
        .text("window_title", root_title)
        .flag("parent_is_child", root != parent)
        .number("number", static_cast<long long>(made + 1));
    if (handler == nullptr || !IsWindow(parent))
        return E_INVALIDARG;
    const Outcome& outcome = nth_outcome(script().controller, made++);
    // For an outcome such as quit or never the client still gets S_OK, and its handler is not
    // called. The window passed on is the top-level one.
    if (play_outcome(outcome, root))
        return S_OK;
    // The lambda keeps copies of the outcome and the parent handle and a reference to the handler,
    // as it runs after this method has returned.
    post(
        [done = Ref<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(handler, true), parent, outcome] {
            if (outcome.kind == Outcome::Kind::fail) {
                Record("runtime: controller failed").text("result", hresult_text(outcome.error));
                done->Invoke(outcome.error, nullptr);
                return;
            }
            // A window gone meanwhile gets its controller all the same: the client is to close it.
            auto controller = make<Controller>(parent);
            Record("runtime: controller created").flag("parent_alive", IsWindow(parent) != FALSE);
            // The local Ref gives up its reference when the lambda ends. A handler that wants to
            // keep the controller has to add its own during this call; otherwise the release is
            // the last one and closes the web view again.
            done->Invoke(S_OK, controller.get());
        },
        outcome.delay_ms);
    return S_OK;
}

// A null reason or null headers become empty strings, because a wstring cannot be built from a
// null pointer. The new response's first reference goes to the caller.
HRESULT Environment::do_CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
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

HRESULT Environment::do_get_BrowserVersionString(LPWSTR* version)
{
    return hand_out(script().version.value_or(L""), version);
}

HRESULT Environment::do_add_BrowserProcessExited(ICoreWebView2BrowserProcessExitedEventHandler* handler,
                                                 EventRegistrationToken* token)
{
    return browser_process_exited_.add("ICoreWebView2Environment5::add_BrowserProcessExited", handler, token);
}

HRESULT Environment::do_remove_BrowserProcessExited(EventRegistrationToken token)
{
    return browser_process_exited_.remove("ICoreWebView2Environment5::remove_BrowserProcessExited", token);
}

// Raised with the environment's own lifetime_ and not a web view's, so the event does not depend
// on whether a controller has been closed.
void Environment::browser_process_exited()
{
    auto args = make<BrowserProcessExitedArgs>();
    Record("runtime: browser process exited")
        .number("handlers", static_cast<long long>(browser_process_exited_.size()));
    browser_process_exited_.raise(this, args.get(), lifetime_);
}

} // namespace scripted
