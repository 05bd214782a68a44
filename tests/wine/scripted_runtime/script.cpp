/*
 * Loads a JSON script once and plays it against the client: first as outcomes that the runtime's
 * operations look up (succeed, fail, complete late or not at all), then as a list of steps run on
 * the client's thread. play_steps finds the key in the page's script and posts the first step;
 * play_next then runs one step and posts itself for the next, so the client's message loop turns
 * in between. A step usually raises an event on the live web view and records how the client
 * answered. A request whose deferral is open and a wait for a document hold the chain until they
 * are settled. The player, shared by the posted callbacks, carries the position and the key from
 * step to step.
 */
#include "script.hpp"

#include "record.hpp"
#include "runtime.hpp"

#include <ole2.h>
#include <shlobj.h>

#include <cwchar>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

namespace scripted {

namespace {

// A value of another type counts as missing and gives the fallback, while an empty string is a
// value and is returned as such.
std::string text_of(const base::JsonValue& step, std::string_view key, std::string fallback = {})
{
    const base::JsonValue* value = step.find(key);
    return value != nullptr && value->as_string() != nullptr ? *value->as_string() : fallback;
}

// A fraction is cut off, so 2.9 gives 2. A missing value and one that is no number both give the
// fallback.
long long number_of(const base::JsonValue& step, std::string_view key, long long fallback = 0)
{
    const base::JsonValue* value = step.find(key);
    return value != nullptr && value->as_number() != nullptr ? static_cast<long long>(*value->as_number()) : fallback;
}

// True for the JSON value true alone; the number 1 and the text "true" give false, as does a
// missing key.
bool flag_of(const base::JsonValue& step, std::string_view key)
{
    const base::JsonValue* value = step.find(key);
    return value != nullptr && value->as_bool() != nullptr && *value->as_bool();
}

// Reads hexadecimal with or without 0x, such as "80004005". It parses as unsigned because failure
// codes have the top bit set and would overflow a signed 32-bit long; the cast then makes them
// negative, as HRESULT wants. The text has to start with a hex number, or stoul throws.
HRESULT hresult_of(const std::string& text) { return static_cast<HRESULT>(std::stoul(text, nullptr, 16)); }

// An unknown name counts as ok. There is no name for a failure, since that needs an error code and
// comes through the "fail" key in outcome_of.
Outcome::Kind kind_named(const std::string& name)
{
    if (name == "quit")
        return Outcome::Kind::quit;
    if (name == "never")
        return Outcome::Kind::never;
    if (name == "close")
        return Outcome::Kind::close;
    if (name == "late")
        return Outcome::Kind::late;
    return Outcome::Kind::ok;
}

Outcome outcome_of(const base::JsonValue& value)
{
    Outcome outcome;
    // The short form: a bare "never" means the same as an object with that kind, with the delay
    // and the exit flag left at their defaults.
    if (value.as_string() != nullptr) {
        outcome.kind = kind_named(*value.as_string());
        return outcome;
    }
    outcome.kind = kind_named(text_of(value, "kind", "ok"));
    // A failure code wins over the kind: an object with kind "late" and fail "80004005" becomes a
    // failure with that code, and "late" is dropped.
    if (const std::string fail = text_of(value, "fail"); !fail.empty()) {
        outcome.kind = Outcome::Kind::fail;
        outcome.error = hresult_of(fail);
    }
    outcome.delay_ms = static_cast<unsigned>(number_of(value, "delay_ms"));
    outcome.exit = flag_of(value, "exit");
    return outcome;
}

// An array gives one outcome per element, in order, and any other value a list of one. A missing
// key gives an empty list, which nth_outcome reads as ok.
std::vector<Outcome> outcomes_of(const base::JsonValue* value)
{
    std::vector<Outcome> outcomes;
    if (value != nullptr && value->as_array() != nullptr)
        for (const base::JsonValue& each : *value->as_array())
            outcomes.push_back(outcome_of(each));
    else if (value != nullptr)
        outcomes.push_back(outcome_of(*value));
    return outcomes;
}

// Begins with the defaults and lets the file change them, so a run without a script, or with an
// unreadable one, has the SDK's version, no steps and no scripted outcomes.
Script load()
{
    Script loaded;
    loaded.version = sdk_runtime_version;
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetEnvironmentVariableW(L"KORVELLE_SCRIPTED_RUNTIME_SCRIPT", path, MAX_PATH * 4);
    // The call returns 0 when the variable is missing or empty, and the size it needs when the
    // buffer of 1040 characters is too small. Both cases mean no script.
    if (length == 0 || length >= MAX_PATH * 4)
        return loaded;
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    auto parsed = base::parse_json(text.str(), {.max_bytes = 64 * 1024 * 1024, .max_depth = 16});
    if (!parsed) {
        Record("runtime: the script is unreadable").text("error", parsed.error().text);
        return loaded;
    }
    const base::JsonValue& root = *parsed;
    // Three cases: without the key the default version stays, null takes the version away
    // altogether, and a text replaces it. A value of another type changes nothing.
    if (const base::JsonValue* version = root.find("version")) {
        if (version->is_null())
            loaded.version.reset();
        else if (version->as_string() != nullptr)
            loaded.version = utf16(*version->as_string());
    }
    loaded.environment = outcomes_of(root.find("environment"));
    loaded.controller = outcomes_of(root.find("controller"));
    loaded.page_script = outcomes_of(root.find("page_script"));
    // One outcome and not a list, so it does not depend on how many scripts ran before.
    if (const base::JsonValue* execute = root.find("execute_script"))
        loaded.execute_script = outcome_of(*execute);
    if (const base::JsonValue* claims = root.find("interfaces"); claims != nullptr && claims->as_object() != nullptr)
        for (const auto& [family, version] : *claims->as_object())
            if (version.as_number() != nullptr)
                loaded.interfaces[family] = static_cast<std::size_t>(*version.as_number());
    loaded.key_pattern = text_of(root, "key_pattern");
    // Copied out, because the parsed document ends with this function while the steps are played
    // long after.
    if (const base::JsonValue* steps = root.find("steps"); steps != nullptr && steps->as_array() != nullptr)
        loaded.steps = *steps->as_array();
    return loaded;
}

// ---- the steps -----------------------------------------------------------------------------------

struct Player {
    // What key_pattern captured in the page's script. When it is empty, {key} in the steps is
    // replaced by nothing.
    std::string key;
    // Index of the step to play next; equal to the number of steps once the script is done.
    std::size_t next = 0;
};

std::string with_key(std::string text, const std::string& key)
{
    // The search goes on behind the inserted key, so a key that itself contains {key} is not
    // expanded again and the loop ends. With the key 42, "a{key}b{key}" becomes "a42b{key}", the
    // search resumes at 3, finds 4, and the result is "a42b42".
    for (std::size_t at = text.find("{key}"); at != std::string::npos; at = text.find("{key}", at + key.size()))
        text.replace(at, 5, key);
    return text;
}

std::wstring with_key(const base::JsonValue& step, std::string_view name, const std::string& key)
{
    return utf16(with_key(text_of(step, name), key));
}

// Anything unknown, including the default "top", counts as the top-level document.
RequestSource source_of(const std::string& name)
{
    if (name == "frame")
        return RequestSource::frame;
    if (name == "shared_worker")
        return RequestSource::shared_worker;
    if (name == "service_worker")
        return RequestSource::service_worker;
    return RequestSource::top_document;
}

// A value of one of the header's enumerations by its name there, lower case without the prefix.
template <class Enum, std::size_t count>
std::optional<Enum> enum_named(const EnumValue (&values)[count], const std::string& name)
{
    for (const EnumValue& value : values)
        if (name == value.name)
            return static_cast<Enum>(value.value);
    // Leaves the choice to the caller: a request falls back to the fetch context and a navigation
    // to the unknown error, while a process failure is not played at all.
    return std::nullopt;
}

void record_answer(Record& record, ResourceRequestedArgs& args)
{
    // Valid because the responses come from the environment, which makes them as Response objects.
    auto* answer = static_cast<Response*>(args.response());
    if (answer == nullptr) {
        // Nobody answered: the request goes to the network.
        record.json("response", "null");
        return;
    }
    record.number("status", answer->status())
        .text("reason", answer->reason())
        .text("headers", answer->headers())
        .text("body", answer->body());
}

// True when the client took a deferral: `then` runs once it is completed.
bool request_step(WebView& web_view, Player& player, const base::JsonValue& step, std::function<void()> then)
{
    // Takes the pairs that are arrays of exactly two texts and skips the rest. {key} is replaced
    // in the values but not in the names.
    HeaderPairs headers;
    if (const base::JsonValue* list = step.find("headers"); list != nullptr && list->as_array() != nullptr)
        for (const base::JsonValue& pair : *list->as_array())
            if (pair.as_array() != nullptr && pair.as_array()->size() == 2 && (*pair.as_array())[0].as_string() &&
                (*pair.as_array())[1].as_string())
                headers.emplace_back(utf16(*(*pair.as_array())[0].as_string()),
                                     utf16(with_key(*(*pair.as_array())[1].as_string(), player.key)));
    std::string body = with_key(text_of(step, "body"), player.key);
    // Sets the exact length: "abc" with a size of 5 becomes "abcxx", and with 2 it is cut to "ab".
    // A script can thus ask for a large body without containing it.
    if (const long long size = number_of(step, "body_size"); size > 0)
        body.resize(static_cast<std::size_t>(size), 'x');
    const std::wstring uri = with_key(step, "uri", player.key);
    const auto context = enum_named<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_values,
                                                                       text_of(step, "context", "fetch"))
                             .value_or(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH);
    auto request = make<Request>(utf16(text_of(step, "method", "GET")), uri, std::move(headers), std::move(body));
    bool intercepted = false;
    auto args = web_view.request(request, uri, source_of(text_of(step, "source", "top")), context, intercepted);
    const std::string name = text_of(step, "name");
    // A deferral completed while the handler was still running is treated like none, since the
    // response is already there to read.
    const bool deferred = args->deferral() && !args->deferral()->completed();
    if (deferred) {
        // The runtime reads the response once the client completes the deferral.
        args->deferral()->when_completed([args, name, uri, then = std::move(then)] {
            Record record("runtime: request");
            record.text("name", name).text("uri", uri).flag("intercepted", true).flag("deferred", true);
            record_answer(record, *args);
            then();
        });
        // Tells play_next to stop here, as the callback goes on by itself; posting the next step
        // as well would run the rest of the script twice. If the client does not complete the
        // deferral, the script stays at this step.
        return true;
    }
    Record record("runtime: request");
    record.text("name", name).text("uri", uri).flag("intercepted", intercepted).flag("deferred", false);
    record_answer(record, *args);
    return false;
}

// Numbers a name until it is unused: if a.txt exists it gives "a (1).txt", and if that exists too,
// "a (2).txt". A path whose attributes cannot be read counts as unused, whatever the reason.
std::wstring taken_name_free(const std::wstring& path)
{
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return path;
    const auto slash = path.find_last_of(L"\\/");
    const auto dot = path.find_last_of(L'.');
    // A dot counts only after the last slash, so "C:/v1.2/file" has no extension and becomes
    // "C:/v1.2/file (1)". With several dots the last one decides: "x.tar.gz" becomes "x.tar
    // (1).gz".
    const bool has_extension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
    const std::wstring stem = has_extension ? path.substr(0, dot) : path;
    const std::wstring extension = has_extension ? path.substr(dot) : L"";
    for (int n = 1;; ++n) {
        std::wstring candidate = stem + L" (" + std::to_wstring(n) + L")" + extension;
        if (GetFileAttributesW(candidate.c_str()) == INVALID_FILE_ATTRIBUTES)
            return candidate;
    }
}

void download_step(WebView& web_view, const base::JsonValue& step)
{
    const std::wstring path = utf16(text_of(step, "path"));
    // With as_is the path is offered even if the file exists, and an accepted download then
    // replaces that file.
    const std::wstring proposed = flag_of(step, "as_is") ? path : taken_name_free(path);
    // The runtime hands out long paths in their prefixed form where it likes.
    const std::wstring offered = number_of(step, "long_form") != 0 ? L"\\\\?\\" + proposed : proposed;
    // By the time this returns the handlers have run, so the arguments hold the client's
    // decisions. long_form, used just above, is read as a number: 1 switches the prefix on, a JSON
    // true does not.
    auto args = web_view.download(offered);
    Record record("runtime: download");
    record.text("uri", text_of(step, "uri"))
        .text("proposed", offered)
        .text("result", args->path())
        .flag("handled", args->handled())
        .flag("cancelled", args->cancelled());
    // A cancelled download leaves the file system alone, and its record has no "written" field.
    if (args->cancelled())
        return;
    // The runtime writes over whatever file the result path names.
    const std::string content = text_of(step, "content");
    const HANDLE file =
        CreateFileW(args->path().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    record.flag("written", file != INVALID_HANDLE_VALUE);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// A drag's data: a list of files (CF_HDROP) and nothing else.
class FileList final : public OneInterface<IDataObject, IID_IDataObject> {
public:
    explicit FileList(std::vector<std::wstring> files) : files_(std::move(files)) {}
    virtual ~FileList() = default;
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (format == nullptr || medium == nullptr)
            return E_POINTER;
        // tymed is a set of bits, and a caller may accept several media at once, so one bit is
        // tested instead of comparing the whole value.
        if (format->cfFormat != CF_HDROP || (format->tymed & TYMED_HGLOBAL) == 0)
            return DV_E_FORMATETC;
        // Starts at 1 for the null that ends the list; each name adds its length and its own null.
        // For "a.txt" and "bc" that is 1 + 6 + 3 = 10 characters.
        std::size_t characters = 1;
        for (const std::wstring& file : files_)
            characters += file.size() + 1;
        // GHND gives zeroed memory. The copying below relies on it, since it writes the names
        // without their nulls and without the one that closes the list.
        HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + characters * sizeof(wchar_t));
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
        // The offset of the names from the start of the block: they follow directly after the
        // header.
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        auto* text = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES));
        for (const std::wstring& file : files_) {
            // copy adds no terminating null; moving on by one character more than the name leaves
            // a zeroed one in place.
            file.copy(text, file.size());
            text += file.size() + 1;
        }
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        // Null here means that whoever receives the medium frees the memory, so this object must
        // not keep or free it.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        return format != nullptr && format->cfFormat == CF_HDROP ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        if (out != nullptr)
            out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    std::vector<std::wstring> files_;
};
#pragma GCC diagnostic pop

// Plays a whole drag over the content window by calling the registered drop target directly, in
// the order OLE would use: enter, over, drop. Without a controller, a window or a target it
// records that and calls nothing.
void drop_step(WebView& web_view, const base::JsonValue& step)
{
    Controller* controller = web_view.controller();
    const HWND content = controller != nullptr ? controller->content() : nullptr;
    Record record("runtime: drop");
    // What OLE would call for a drag over the content window: the target registered on it.
    auto* target =
        content != nullptr ? static_cast<IDropTarget*>(GetPropW(content, L"OleDropTargetInterface")) : nullptr;
    // The second flag separates the runtime's own target from one the client registered in its
    // place.
    record.flag("target", target != nullptr)
        .flag("runtime_target", target != nullptr && target == controller->own_drop_target());
    if (target == nullptr)
        return;
    std::vector<std::wstring> files;
    if (const base::JsonValue* list = step.find("files"); list != nullptr && list->as_array() != nullptr)
        for (const base::JsonValue& file : *list->as_array())
            if (file.as_string() != nullptr)
                files.push_back(utf16(*file.as_string()));
    // The script gives the position within the content window, while a drop target expects screen
    // coordinates.
    POINT point{static_cast<LONG>(number_of(step, "x")), static_cast<LONG>(number_of(step, "y"))};
    ClientToScreen(content, &point);
    const POINTL screen{point.x, point.y};
    auto data = Ref<IDataObject>(new FileList(files), false);
    // Keeps the target alive over the three calls, as the client may revoke it during one of them.
    Ref<IDropTarget> held(target, true);
    // The effect goes in as what the source allows and comes out as what the target chose. Each
    // call therefore gets a variable of its own that starts with all three effects, and the
    // answers can be recorded side by side.
    DWORD entered = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    DWORD over = entered;
    DWORD dropped = entered;
    const HRESULT enter_result = held->DragEnter(data.get(), MK_LBUTTON, screen, &entered);
    held->DragOver(MK_LBUTTON, screen, &over);
    // The key state is 0 here and not MK_LBUTTON, because letting go of the button is what makes
    // the drop.
    const HRESULT drop_result = held->Drop(data.get(), 0, screen, &dropped);
    record.text("enter", hresult_text(enter_result))
        .number("enter_effect", entered)
        .number("over_effect", over)
        .text("drop", hresult_text(drop_result))
        .number("drop_effect", dropped);
}

// Records what the user could see now: the titles of the thread's visible windows, the children
// beside the web view, and what the client drew in the window that held it. Works without a live
// web view, which is when the drawn part matters most.
void windows_step()
{
    // The client's visible top-level windows on this thread.
    std::vector<std::string> titles;
    // The callback must be a plain function, so it captures nothing and gets the list through the
    // LPARAM.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
            if (IsWindowVisible(window)) {
                wchar_t title[256] = {};
                GetWindowTextW(window, title, 256);
                reinterpret_cast<std::vector<std::string>*>(list)->push_back(utf8(title));
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&titles));
    WebView* web_view = live_web_view();
    Controller* controller = web_view != nullptr ? web_view->controller() : nullptr;
    const HWND root = main_window();
    // What the client drew itself in the window that held the web view: its name, then its child
    // windows other than the runtime's, as "<class>: <text>".
    std::vector<std::string> drawn;
    wchar_t host_name[256] = {};
    // The parent outlives its controller here only as a handle, so it is checked with IsWindow
    // before use.
    if (last_parent() != nullptr && IsWindow(last_parent()) && GetWindowTextW(last_parent(), host_name, 256) > 0)
        drawn.push_back(utf8(host_name));
    if (last_parent() != nullptr && IsWindow(last_parent()))
        EnumChildWindows(
            last_parent(),
            [](HWND window, LPARAM list) -> BOOL {
                wchar_t name[64] = {};
                wchar_t text[256] = {};
                GetClassNameW(window, name, 64);
                GetWindowTextW(window, text, 256);
                if (wcsncmp(name, L"ScriptedRuntime", 15) != 0 && IsWindowVisible(window))
                    reinterpret_cast<std::vector<std::string>*>(list)->push_back(utf8(name) + ": " + utf8(text));
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&drawn));
    // The shell's own windows beside the runtime's in the web view's window, as they show: the strip.
    std::vector<std::string> beside;
    const HWND host = last_parent();
    const HWND content = controller != nullptr ? controller->content() : nullptr;
    // Visits direct children only, in contrast to EnumChildWindows above, which also goes into
    // their children. The runtime's window is left out by its handle.
    for (HWND child = host != nullptr ? GetWindow(host, GW_CHILD) : nullptr; child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (child == content || !IsWindowVisible(child))
            continue;
        wchar_t text[256] = {};
        GetWindowTextW(child, text, 256);
        beside.push_back(utf8(text));
    }
    Record record("runtime: windows");
    record.json("top_level", json_texts(titles))
        .json("beside_web_view", json_texts(beside))
        .flag("host", last_parent() != nullptr && IsWindow(last_parent()) != FALSE)
        .flag("content", controller != nullptr && controller->content() != nullptr && IsWindow(controller->content()))
        .flag("controller_closed", controller == nullptr)
        .flag("main_window", root != nullptr && IsWindowVisible(root));
    // Only where the client drew something.
    if (!drawn.empty())
        record.json("drawn", json_texts(drawn));
}

// A page's element takes the whole screen. The runtime shows it full screen inside the web view and
// tells the client through ContainsFullScreenElementChanged, which the stand-in carries only to a
// client that subscribed (it would record the call as not carried out); what it records is whether
// the main window has come to cover its monitor.
void full_screen_step()
{
    const HWND root = main_window();
    RECT window{};
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is filled in first.
    monitor.cbSize = sizeof monitor;
    const bool known = root != nullptr && GetWindowRect(root, &window) != FALSE &&
                       GetMonitorInfoW(MonitorFromWindow(root, MONITOR_DEFAULTTONEAREST), &monitor) != FALSE;
    // Reaching beyond the monitor counts as covering it. On a 1920 by 1080 monitor at 0,0 a window
    // from -8 to 1928 across and -8 to 1088 down covers it; one that ends at 1040, above a
    // taskbar, does not.
    const bool covers = known && window.left <= monitor.rcMonitor.left && window.top <= monitor.rcMonitor.top &&
                        window.right >= monitor.rcMonitor.right && window.bottom >= monitor.rcMonitor.bottom;
    // WS_CAPTION consists of two bits, one of which is the plain border, so both have to be set
    // for a title bar.
    const bool captioned = root != nullptr && (GetWindowLongPtrW(root, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
    Record("runtime: full screen").flag("window_covers_monitor", covers).flag("window_captioned", captioned);
}

// The user clicks the shell's button named `text` in the web view's window.
void click_button_step(const std::string& text)
{
    const HWND host = last_parent();
    HWND found = nullptr;
    // Stops at the first visible direct child with exactly this text. Hidden ones are passed over,
    // as a user could not click them.
    for (HWND child = host != nullptr ? GetWindow(host, GW_CHILD) : nullptr; child != nullptr && found == nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[256] = {};
        GetWindowTextW(child, name, 256);
        if (IsWindowVisible(child) && utf8(name) == text)
            found = child;
    }
    Record("runtime: button clicked").text("text", text).flag("found", found != nullptr);
    // Sent and not posted, so the client has dealt with the click before the next step is posted.
    // The record above comes first and so stands before whatever the click causes.
    if (found != nullptr)
        SendMessageW(found, BM_CLICK, 0, 0);
}

// Raises ProcessFailed on the web view; a browser process that exits takes the web view and the
// environment's other web views along, and is followed by BrowserProcessExited.
void process_failed_step(WebView& web_view, const base::JsonValue& step);

// Takes the first button in the window whatever its text, and posts the click, so it is handled
// from the message loop after this step. click_button_step differs in both respects.
void press_button_step()
{
    HWND button = nullptr;
    if (last_parent() != nullptr && IsWindow(last_parent()))
        button = FindWindowExW(last_parent(), nullptr, L"Button", nullptr);
    wchar_t text[256] = {};
    if (button != nullptr)
        GetWindowTextW(button, text, 256);
    Record("runtime: pressing the button").flag("found", button != nullptr).text("text", text);
    if (button != nullptr)
        PostMessageW(button, BM_CLICK, 0, 0);
}

// The user minimizes the main window, or restores it; records what the window then is.
void show_step(bool minimize)
{
    const HWND root = main_window();
    if (root != nullptr)
        ShowWindow(root, minimize ? SW_MINIMIZE : SW_RESTORE);
    // Reads the state back from the window after the call, so the record shows what happened and
    // not what was asked for.
    Record(minimize ? "runtime: minimized" : "runtime: restored").flag("iconic", root != nullptr && IsIconic(root));
}

// Records where the keyboard focus is: in the web view's content window, or elsewhere (its class).
void focus_step()
{
    // Knows this thread's focus only; null when the focus is in another thread's window or
    // nowhere.
    const HWND focus = GetFocus();
    WebView* web_view = live_web_view();
    Controller* controller = web_view != nullptr ? web_view->controller() : nullptr;
    const HWND content = controller != nullptr ? controller->content() : nullptr;
    wchar_t name[64] = {};
    if (focus != nullptr)
        GetClassNameW(focus, name, 64);
    Record("runtime: focus")
        .flag("in_web_view", content != nullptr && focus != nullptr && (focus == content || IsChild(content, focus)))
        .text("window_class", focus != nullptr ? name : nullptr);
}

// The user logs off: the system asks the main window whether the session may end, tells it that it
// ends, and then ends the process at once, as Windows does once WM_ENDSESSION returns. What the
// client left open of the runtime is recorded first.
void end_session_step()
{
    const HWND root = main_window();
    // The answer is recorded but not acted on: the session ends below even if the client refuses.
    const LRESULT may_end = SendMessageW(root, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    Record("runtime: session may end").flag("answer", may_end != FALSE);
    SendMessageW(root, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    Record("runtime: session ended")
        .flag("web_view_open", live_web_view() != nullptr)
        .number("environments", static_cast<long long>(environments().size()))
        .number("live_objects", live_objects.load());
    // Ends the process without running destructors or exit handlers, so the client gets no later
    // chance to release anything and the counts above are final.
    TerminateProcess(GetCurrentProcess(), 0);
}

void process_failed_step(WebView& web_view, const base::JsonValue& step)
{
    const std::string kind_name = text_of(step, "kind", "browser_process_exited");
    const auto kind = enum_named<COREWEBVIEW2_PROCESS_FAILED_KIND>(COREWEBVIEW2_PROCESS_FAILED_KIND_values, kind_name);
    const auto reason = enum_named<COREWEBVIEW2_PROCESS_FAILED_REASON>(COREWEBVIEW2_PROCESS_FAILED_REASON_values,
                                                                       text_of(step, "reason", "crashed"));
    // An unknown kind or an unknown reason drops the step, as there would be no sensible event to
    // raise; the script goes on with the next one.
    if (!kind || !reason) {
        Record("runtime: unknown process failure").text("kind", kind_name);
        return;
    }
    auto args = make<ProcessFailedArgs>(*kind, *reason, static_cast<int>(number_of(step, "exit_code", 1)));
    // A handler may close and release the web view, which is still compared and used after the
    // event.
    Ref<WebView> held(&web_view, true);
    // Before the event, so that a client which navigates again from its handler already meets a
    // page that does not answer.
    if (*kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE)
        web_view.hang();
    const std::size_t handlers = web_view.process_failed(args);
    Record("runtime: process failed").text("kind", kind_name).number("handlers", static_cast<long long>(handlers));
    if (*kind != COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED)
        return;
    // Ending a controller takes its web view out of live_web_view(), so each round finds the next
    // one until none is left. The first web view has had its event above and is not told twice.
    for (WebView* other = live_web_view(); other != nullptr; other = live_web_view()) {
        if (other != &web_view)
            other->process_failed(args);
        // Without a controller there is nothing to end, and live_web_view() would return the same
        // web view again and again, hence the break.
        if (Controller* controller = other->controller())
            controller->end("the browser process exiting");
        else
            break;
    }
    // A copy, since a handler may release its environment, which would change the list during the
    // walk.
    const std::vector<Environment*> alive = environments();
    for (Environment* environment : alive)
        environment->browser_process_exited();
}

// Declared ahead because await_document and play_next call each other.
void play_next(std::shared_ptr<Player> player);

// Waits, looking every 50 ms, until a document newer than the `seen`th exists; at most 20 s.
void await_document(std::shared_ptr<Player> player, int seen, int tries_left)
{
    WebView* web_view = live_web_view();
    // The count covers web views that have since closed, so the live one must also have a document
    // of its own; otherwise a new, still empty web view would pass.
    if (documents_so_far() > seen && web_view != nullptr && web_view->documents() > 0) {
        Record("runtime: document awaited").text("uri", web_view->source());
        post([player] { play_next(player); });
        return;
    }
    // 400 tries, 50 ms apart, make the 20 s. Running out of them is recorded, and the script goes
    // on all the same.
    if (tries_left == 0) {
        Record("runtime: no document came");
        post([player] { play_next(player); });
        return;
    }
    post([player, seen, tries_left] { await_document(player, seen, tries_left - 1); }, 50);
}

// Plays one step and, at the end, posts itself for the next. The branches that return early see to
// the continuation themselves, or end the process; a new step that returns early has to do the
// same, or the script stops there.
void play_next(std::shared_ptr<Player> player)
{
    const base::JsonArray& steps = script().steps;
    if (player->next >= steps.size()) {
        Record("runtime: script played");
        return;
    }
    // Moves on before the step runs, so whatever continues the script later finds the next step.
    // The reference stays good because the script is kept until the process ends.
    const base::JsonValue& step = steps[player->next++];
    const std::string kind = text_of(step, "do");
    auto go_on = [player] { play_next(player); };
    if (kind == "await_document") {
        // The count is taken as the step begins, so a document that came earlier does not end the
        // wait.
        await_document(player, documents_so_far(), 400);
        return;
    }
    unsigned delay = 0;
    // Held for the whole step, because the client may close the web view from within a handler.
    Ref<WebView> web_view(live_web_view(), true);
    // Lists the steps that can do without a web view. A new kind needs one unless it is added
    // here, and is otherwise recorded as skipped when there is none.
    const bool needs_web_view = kind != "windows" && kind != "pause" && kind != "close_window" && kind != "theme" &&
                                kind != "quit" && kind != "press_button" && kind != "load_library" &&
                                kind != "minimize" && kind != "restore" && kind != "focus" && kind != "end_session";
    if (needs_web_view && !web_view) {
        Record("runtime: no web view for the step").text("do", kind);
    } else if (kind == "request") {
        if (request_step(*web_view, *player, step, go_on))
            return;
    } else if (kind == "message") {
        // The presence of "json" decides. Its value is a text containing the JSON, as text_of
        // reads nothing but strings.
        const bool as_json = step.find("json") != nullptr;
        const std::string text = with_key(text_of(step, as_json ? "json" : "text"), player->key);
        Record("runtime: web message").text(as_json ? "json" : "text", text);
        web_view->web_message(utf16(text), as_json);
    } else if (kind == "navigate") {
        Navigation how{.user_initiated = flag_of(step, "user_initiated"), .redirected = flag_of(step, "redirected")};
        // An unknown error name still makes the navigation fail, with the unknown status, rather
        // than letting it succeed unnoticed.
        if (const std::string error = text_of(step, "error"); !error.empty())
            how.error = enum_named<COREWEBVIEW2_WEB_ERROR_STATUS>(COREWEBVIEW2_WEB_ERROR_STATUS_values, error)
                            .value_or(COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
        web_view->navigate_now(utf16(text_of(step, "uri")), how);
    } else if (kind == "new_window") {
        const base::JsonValue* gesture = step.find("user_initiated");
        // Unlike the other flags, this one is true when missing: a new window is taken to come
        // from a click unless the script says otherwise.
        const bool user_initiated = gesture == nullptr || (gesture->as_bool() != nullptr && *gesture->as_bool());
        auto args = web_view->new_window(utf16(text_of(step, "uri")), user_initiated);
        Record("runtime: new window")
            .text("uri", text_of(step, "uri"))
            .flag("user_initiated", user_initiated)
            .flag("handled", args->handled())
            .flag("window_supplied", args->window_supplied());
    } else if (kind == "download") {
        download_step(*web_view, step);
    } else if (kind == "process_failed") {
        process_failed_step(*web_view, step);
    } else if (kind == "theme") {
        const bool dark = flag_of(step, "dark");
        // The registry value asks for the light theme, so it is the reverse of the script's
        // "dark". It is written before the message is sent, because the client looks it up when
        // told of the change.
        const DWORD light = dark ? 0 : 1;
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                        L"AppsUseLightTheme", REG_DWORD, &light, sizeof light);
        Record("runtime: theme").flag("dark", dark);
        SendMessageW(main_window(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    } else if (kind == "drop") {
        drop_step(*web_view, step);
    } else if (kind == "close_request") {
        Record("runtime: close request");
        web_view->close_request();
    } else if (kind == "windows") {
        windows_step();
    } else if (kind == "full_screen") {
        full_screen_step();
    } else if (kind == "key") {
        // Alt with the key, as the runtime reports it: a system key.
        Controller* controller = web_view->controller();
        const UINT key = static_cast<UINT>(number_of(step, "virtual_key", 0));
        const bool alt = flag_of(step, "alt");
        const bool handled =
            controller != nullptr && controller->accelerator_key(alt ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN
                                                                     : COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN,
                                                                 key);
        Record("runtime: key").number("virtual_key", key).flag("alt", alt).flag("handled", handled);
    } else if (kind == "click_button") {
        click_button_step(text_of(step, "text"));
    } else if (kind == "pause") {
        // Does not block the thread: the delay goes to the post at the end, and the client's
        // messages are handled meanwhile.
        delay = static_cast<unsigned>(number_of(step, "ms", 100));
    } else if (kind == "quit") {
        Record("runtime: telling the thread to quit");
        PostQuitMessage(0);
    } else if (kind == "load_library") {
        const std::wstring name = utf16(text_of(step, "name"));
        // Loaded by name through the normal search, to record which file the process finds; the
        // reference is given back right after.
        HMODULE library = LoadLibraryW(name.c_str());
        wchar_t path[MAX_PATH] = {};
        if (library != nullptr)
            GetModuleFileNameW(library, path, MAX_PATH);
        Record("runtime: library loaded").text("name", name).text("path", library != nullptr ? path : nullptr);
        if (library != nullptr)
            FreeLibrary(library);
    } else if (kind == "press_button") {
        press_button_step();
    } else if (kind == "minimize" || kind == "restore") {
        show_step(kind == "minimize");
    } else if (kind == "focus") {
        focus_step();
    } else if (kind == "end_session") {
        // Out of this step, which holds the web view: what is recorded is the client's alone.
        post(end_session_step);
        return;
    } else if (kind == "close_window") {
        Record("runtime: closing the main window");
        PostMessageW(main_window(), WM_CLOSE, 0, 0);
    } else {
        Record("runtime: unknown step").text("do", kind);
    }
    // The client's own posted messages (a window closing, a script to run) come first.
    post(go_on, delay);
}

} // namespace

// Goes through the same path as a scripted failure by building a step with the kind alone, so the
// reason is "crashed" and the exit code 1, the defaults there.
void browser_process_exits(WebView& web_view)
{
    base::JsonObject step;
    step.emplace("kind", base::JsonValue(std::string("browser_process_exited")));
    process_failed_step(web_view, base::JsonValue(std::move(step)));
}

const Script& script()
{
    // Loaded on the first call and kept, so references into it stay valid, and a later change of
    // the variable or the file has no effect.
    static const Script loaded = load();
    return loaded;
}

// `number` counts from 0, and the last outcome repeats: of two outcomes, call 0 gets the first and
// calls 1, 2 and so on get the second.
const Outcome& nth_outcome(const std::vector<Outcome>& outcomes, std::size_t number)
{
    static const Outcome ok;
    // Also keeps size() - 1 below from wrapping around on an empty list. The default is static
    // because a reference to it is returned.
    if (outcomes.empty())
        return ok;
    return outcomes[std::min(number, outcomes.size() - 1)];
}

std::size_t claimed_version(const char* family, std::size_t latest)
{
    auto found = script().interfaces.find(family);
    // A script can lower the version but not raise it: with a latest of 9, a claim of 5 gives 5, a
    // claim of 12 gives 9, and no claim gives 9.
    return found == script().interfaces.end() ? latest : std::min(found->second, latest);
}

HWND main_window()
{
    // The client's top-level window: owned by nobody, and neither the input method's nor the runtime's.
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM out) -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (GetWindow(window, GW_OWNER) != nullptr || wcscmp(name, L"IME") == 0 ||
                wcsncmp(name, L"ScriptedRuntime", 15) == 0)
                return TRUE;
            *reinterpret_cast<HWND*>(out) = window;
            // Ends the enumeration at the first match; without one the result stays null.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// True means that the operation is not to complete and the caller should leave it there; false
// means go on, with success or with the outcome's error. The delay and the exit flag are not dealt
// with here.
bool play_outcome(const Outcome& outcome, HWND window)
{
    switch (outcome.kind) {
    case Outcome::Kind::ok:
    case Outcome::Kind::fail: return false;
    case Outcome::Kind::quit:
        post([] {
            Record("runtime: telling the thread to quit");
            PostQuitMessage(0);
        });
        return true;
    case Outcome::Kind::close:
        // Posted, so the window is told to close only after the call that started the operation
        // has returned to the client. It is captured as a handle, by value.
        post([window] {
            Record("runtime: the user closes the window");
            PostMessageW(window, WM_CLOSE, 0, 0);
        });
        return true;
    case Outcome::Kind::late:
        // The window's closing comes first; the operation completes all the same once it is gone.
        Record("runtime: the user closes the window");
        PostMessageW(window, WM_CLOSE, 0, 0);
        return false;
    case Outcome::Kind::never: return true;
    }
    return false;
}

void play_steps()
{
    auto player = std::make_shared<Player>();
    WebView* web_view = live_web_view();
    if (!script().key_pattern.empty() && web_view != nullptr) {
        std::smatch found;
        // A reference and not a copy: the matches point into the searched text, which must still
        // exist when the key is read from them.
        const std::string& text = web_view->page_script();
        // The key is the pattern's first group, so a pattern without a group gives none. For
        // example, "id=([0-9]+)" on a script containing "id=42" gives "42".
        if (std::regex_search(text, found, std::regex(script().key_pattern)) && found.size() > 1)
            player->key = found[1].str();
    }
    Record("runtime: playing")
        .number("steps", static_cast<long long>(script().steps.size()))
        .flag("key_found", !player->key.empty());
    // Posted, so the caller finishes first. The callback shares ownership of the player and keeps
    // it alive between the steps.
    post([player] { play_next(player); });
}

} // namespace scripted
