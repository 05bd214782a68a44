/*
 * Loads a JSON script once and plays it against a simulated web view, recording what each step led
 * to so that a test can compare the results. The settings and step list are parsed on first use
 * and shared unchanged from then on. Once playback starts, a small player object holding the web
 * view, the extracted key and the position in the list is handed from one posted callback to the
 * next, one step per callback. Steps drive the web view as a page or user would, then log the
 * answers. Outcomes that replace a normal completion, such as quitting the thread, are posted in
 * the same way. The window lookups assume that all this runs on the thread that owns the client's
 * windows.
 */
#include "script.hpp"

#include "record.hpp"
#include "runtime.hpp"

#include <ole2.h>
#include <shlobj.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

namespace scripted {

namespace {

// A missing key and a value that is not a string both give the fallback, so a mistyped field in a
// script goes unreported.
std::string text_of(const base::JsonValue& step, std::string_view key, std::string fallback = {})
{
    const base::JsonValue* value = step.find(key);
    return value != nullptr && value->as_string() != nullptr ? *value->as_string() : fallback;
}

// Follows the same fallback rule as text_of; the cast drops any fraction, so 2.9 becomes 2.
long long number_of(const base::JsonValue& step, std::string_view key, long long fallback = 0)
{
    const base::JsonValue* value = step.find(key);
    return value != nullptr && value->as_number() != nullptr ? static_cast<long long>(*value->as_number()) : fallback;
}

// A "fail" string wins over everything else. Without one, a value that is absent, not a string or
// not a known word counts as ok.
Outcome outcome_of(const base::JsonValue* value)
{
    Outcome outcome;
    if (value == nullptr)
        return outcome;
    if (const base::JsonValue* fail = value->find("fail"); fail != nullptr && fail->as_string() != nullptr) {
        outcome.kind = Outcome::Kind::fail;
        // Base 16 accepts the text with or without its 0x prefix. "0x80070005" parses as an
        // unsigned 32-bit value and the cast turns it into the negative HRESULT for access denied.
        outcome.error = static_cast<HRESULT>(std::stoul(*fail->as_string(), nullptr, 16));
        return outcome;
    }
    const std::string kind = value->as_string() != nullptr ? *value->as_string() : "ok";
    if (kind == "quit")
        outcome.kind = Outcome::Kind::quit;
    else if (kind == "never")
        outcome.kind = Outcome::Kind::never;
    else if (kind == "close")
        outcome.kind = Outcome::Kind::close;
    return outcome;
}

// Each early return hands back the defaults of Script, so a runtime without a usable script still
// starts and simply has no steps to play.
Script load()
{
    Script loaded;
    wchar_t path[MAX_PATH * 4];
    // On success the result is the length without the terminator; when the buffer is too small it
    // is the size needed, which is why a value at or above the capacity is rejected along with 0
    // for an unset variable.
    const DWORD length = GetEnvironmentVariableW(L"KORVELLE_SCRIPTED_RUNTIME_SCRIPT", path, MAX_PATH * 4);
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
    // Three cases differ here: no "version" keeps the default, null clears it to mean that no
    // runtime is installed, and a string replaces it.
    if (const base::JsonValue* version = root.find("version")) {
        if (version->is_null())
            loaded.version.reset();
        else if (version->as_string() != nullptr)
            loaded.version = utf16(*version->as_string());
    }
    loaded.environment = outcome_of(root.find("environment"));
    loaded.controller = outcome_of(root.find("controller"));
    loaded.interface_version = static_cast<int>(number_of(root, "interface_version", 22));
    loaded.key_pattern = text_of(root, "key_pattern");
    if (const base::JsonValue* steps = root.find("steps"); steps != nullptr && steps->as_array() != nullptr)
        loaded.steps = *steps->as_array();
    return loaded;
}

// ---- the steps -----------------------------------------------------------------------------------

struct Player {
    Ref<WebView> web_view;
    std::string key;
    // Index of the step to play next; equal to the number of steps once all have been taken.
    std::size_t next = 0;
};

// The search resumes after the inserted key, so a key that itself contained "{key}" could not make
// the loop endless. With an empty key the placeholder is simply removed: "a{key}b" becomes "ab".
std::string with_key(std::string text, const std::string& key)
{
    for (std::size_t at = text.find("{key}"); at != std::string::npos; at = text.find("{key}", at + key.size()))
        text.replace(at, 5, key);
    return text;
}

std::wstring with_key(const base::JsonValue& step, std::string_view name, const std::string& key)
{
    return utf16(with_key(text_of(step, name), key));
}

// Any name not listed, including a misspelt one, is treated as the top document.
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

// Sends one request through the web view and records either the answer or a null response. The key
// is filled into header values, the body and the URI, but not into header names or the method.
void request_step(Player& player, const base::JsonValue& step)
{
    HeaderPairs headers;
    if (const base::JsonValue* list = step.find("headers"); list != nullptr && list->as_array() != nullptr)
        for (const base::JsonValue& pair : *list->as_array())
            if (pair.as_array() != nullptr && pair.as_array()->size() == 2 && (*pair.as_array())[0].as_string() &&
                (*pair.as_array())[1].as_string())
                headers.emplace_back(utf16(*(*pair.as_array())[0].as_string()),
                                     utf16(with_key(*(*pair.as_array())[1].as_string(), player.key)));
    std::string body = with_key(text_of(step, "body"), player.key);
    // The size applies after the key has been filled in, and it can cut as well as pad: "abc" with
    // body_size 5 becomes "abcxx", with 2 it becomes "ab". Zero or a negative number leaves the
    // body alone.
    if (const long long size = number_of(step, "body_size"); size > 0)
        body.resize(static_cast<std::size_t>(size), 'x');
    const std::wstring uri = with_key(step, "uri", player.key);
    auto request = make<Request>(utf16(text_of(step, "method", "GET")), uri, std::move(headers), std::move(body));
    bool intercepted = false;
    auto args = player.web_view->request(request, uri, source_of(text_of(step, "source", "top")), intercepted);
    Record record("runtime: request");
    record.text("name", text_of(step, "name")).text("uri", uri).flag("intercepted", intercepted);
    // True only when a deferral was taken and is still open at this point; one completed before
    // request() returned counts as not deferred.
    record.flag("deferred", args->deferral() && !args->deferral()->completed());
    // The cast relies on the response object being the runtime's own Response class.
    auto* answer = static_cast<Response*>(args->response());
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

// Finds a path that does not exist yet by adding the first free number before the extension. If
// C:\dl\a.tar.gz and "a.tar (1).gz" both exist, the result is "a.tar (2).gz".
std::wstring taken_name_free(const std::wstring& path)
{
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return path;
    const auto slash = path.find_last_of(L"\\/");
    const auto dot = path.find_last_of(L'.');
    // A dot before the last separator belongs to a folder name. For C:\v1.2\notes the extension is
    // empty and the number goes at the end, giving "C:\v1.2\notes (1)".
    const bool has_extension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
    const std::wstring stem = has_extension ? path.substr(0, dot) : path;
    const std::wstring extension = has_extension ? path.substr(dot) : L"";
    for (int n = 1;; ++n) {
        std::wstring candidate = stem + L" (" + std::to_wstring(n) + L")" + extension;
        if (GetFileAttributesW(candidate.c_str()) == INVALID_FILE_ATTRIBUTES)
            return candidate;
    }
}

// Offers a download to the client, records its decision and, unless it cancelled, writes the
// content to the path the client settled on.
void download_step(Player& player, const base::JsonValue& step)
{
    std::wstring proposed = taken_name_free(utf16(text_of(step, "path")));
    // The runtime hands out long paths in their prefixed form where it likes.
    const std::wstring offered = number_of(step, "long_form") != 0 ? L"\\\\?\\" + proposed : proposed;
    auto args = player.web_view->download(offered);
    Record record("runtime: download");
    record.text("uri", text_of(step, "uri"))
        .text("proposed", offered)
        .text("result", args->path())
        .flag("handled", args->handled())
        .flag("cancelled", args->cancelled());
    if (args->cancelled())
        return;
    // From here on the path comes from args, since the client may have chosen another one than was
    // offered.
    const std::string content = text_of(step, "content");
    const HANDLE file =
        CreateFileW(args->path().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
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
    // Builds a new memory block on every call and passes its ownership to the caller. The layout
    // is a DROPFILES header followed by the paths, each ended by a null, with one more null to end
    // the list.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (format == nullptr || medium == nullptr)
            return E_POINTER;
        if (format->cfFormat != CF_HDROP || (format->tymed & TYMED_HGLOBAL) == 0)
            return DV_E_FORMATETC;
        // Starts at 1 for the null that ends the list. For C:\a and C:\bc the total is 1 + 5 + 6 =
        // 12 characters.
        std::size_t characters = 1;
        for (const std::wstring& file : files_)
            characters += file.size() + 1;
        // GHND zeroes the block, and the copy loop depends on it: only the characters of the paths
        // are written, and the nulls between and after them are already there.
        HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + characters * sizeof(wchar_t));
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
        // The offset is in bytes from the start of the header, and fWide tells the reader that the
        // paths are UTF-16.
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        auto* text = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES));
        for (const std::wstring& file : files_) {
            file.copy(text, file.size());
            text += file.size() + 1;
        }
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        // With no release object set, ReleaseStgMedium on the receiving side frees the memory
        // itself.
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
        // The COM contract wants ptd cleared even when the call is not implemented, so that the
        // caller does not try to free a stray pointer.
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

// Acts out a whole drag in one go by calling the registered drop target directly, with no mouse
// input and no OLE drag loop.
void drop_step(Player& player, const base::JsonValue& step)
{
    const HWND content = player.web_view->controller().content();
    Record record("runtime: drop");
    // What OLE would call for a drag over the content window: the target registered on it.
    auto* target =
        content != nullptr ? static_cast<IDropTarget*>(GetPropW(content, L"OleDropTargetInterface")) : nullptr;
    record.flag("target", target != nullptr)
        .flag("runtime_target", target != nullptr && target == player.web_view->controller().own_drop_target());
    if (target == nullptr)
        return;
    std::vector<std::wstring> files;
    if (const base::JsonValue* list = step.find("files"); list != nullptr && list->as_array() != nullptr)
        for (const base::JsonValue& file : *list->as_array())
            if (file.as_string() != nullptr)
                files.push_back(utf16(*file.as_string()));
    // The script gives x and y relative to the content window, while IDropTarget expects screen
    // coordinates.
    POINT point{static_cast<LONG>(number_of(step, "x")), static_cast<LONG>(number_of(step, "y"))};
    ClientToScreen(content, &point);
    const POINTL screen{point.x, point.y};
    auto data = Ref<IDataObject>(new FileList(files), false);
    Ref<IDropTarget> held(target, true);
    // The effect is an in/out parameter that the target overwrites, so each of the three calls
    // starts from its own copy with copy, move and link allowed.
    DWORD entered = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    DWORD over = entered;
    DWORD dropped = entered;
    const HRESULT enter_result = held->DragEnter(data.get(), MK_LBUTTON, screen, &entered);
    held->DragOver(MK_LBUTTON, screen, &over);
    // The key state is 0 because releasing the button is what triggers a drop. The call is made
    // whatever DragEnter and DragOver answered.
    const HRESULT drop_result = held->Drop(data.get(), 0, screen, &dropped);
    record.text("enter", hresult_text(enter_result))
        .number("enter_effect", entered)
        .number("over_effect", over)
        .text("drop", hresult_text(drop_result))
        .number("drop_effect", dropped);
}

// Goes from the web view's parent up to its top-level window. The result is null when the parent
// is gone and the thread has no visible window.
HWND main_window(Player& player)
{
    const HWND parent = player.web_view->controller().parent();
    if (IsWindow(parent))
        return GetAncestor(parent, GA_ROOT);
    // The web view's host window is gone: the main window is the visible one of this thread.
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM out) -> BOOL {
            if (!IsWindowVisible(window))
                return TRUE;
            *reinterpret_cast<HWND*>(out) = window;
            // Returning FALSE ends the enumeration, so the first visible window found is kept.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Reports the state without changing it; windows that are already destroyed show up as false
// flags. Titles longer than 255 characters are cut to fit the buffer.
void windows_step(Player& player)
{
    Controller& controller = player.web_view->controller();
    const HWND parent = controller.parent();
    const HWND root = main_window(player);
    // The client's visible top-level windows on this thread.
    std::vector<std::string> titles;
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
    Record("runtime: windows")
        .json("top_level", json_texts(titles))
        .flag("host", IsWindow(parent) != FALSE)
        .flag("content", controller.content() != nullptr && IsWindow(controller.content()))
        .flag("controller_closed", controller.closed())
        .flag("main_window", root != nullptr && IsWindowVisible(root));
}

// Plays one step and then queues itself for the next, so the message loop runs between steps and
// only one call is pending at a time. The callback's shared pointer keeps the player and its web
// view alive; at the end of the list nothing more is queued and they can be released.
void play_next(std::shared_ptr<Player> player)
{
    const base::JsonArray& steps = script().steps;
    if (player->next >= steps.size()) {
        Record("runtime: script played");
        return;
    }
    // The reference stays valid throughout the step because the loaded script is never changed or
    // freed while steps play.
    const base::JsonValue& step = steps[player->next++];
    const std::string kind = text_of(step, "do");
    unsigned delay = 0;
    if (kind == "request") {
        request_step(*player, step);
    } else if (kind == "message") {
        Record("runtime: web message").text("text", with_key(text_of(step, "text"), player->key));
        player->web_view->web_message(with_key(step, "text", player->key));
    } else if (kind == "navigate") {
        player->web_view->navigate_now(utf16(text_of(step, "uri")));
    } else if (kind == "new_window") {
        auto args = player->web_view->new_window(utf16(text_of(step, "uri")));
        Record("runtime: new window")
            .text("uri", text_of(step, "uri"))
            .flag("handled", args->handled())
            .flag("window_supplied", args->window_supplied());
    } else if (kind == "download") {
        download_step(*player, step);
    } else if (kind == "theme") {
        const bool dark =
            step.find("dark") != nullptr && step.find("dark")->as_bool() != nullptr && *step.find("dark")->as_bool();
        // The registry value says whether apps are light, the reverse of the script's flag: dark
        // true is stored as 0.
        const DWORD light = dark ? 0 : 1;
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                        L"AppsUseLightTheme", REG_DWORD, &light, sizeof light);
        Record("runtime: theme").flag("dark", dark);
        // The value has to be written first, because windows look it up while handling this
        // message. SendMessageW waits for the handler, so the change has been dealt with before
        // the next step is queued.
        SendMessageW(main_window(*player), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    } else if (kind == "drop") {
        drop_step(*player, step);
    } else if (kind == "close_request") {
        Record("runtime: close request");
        player->web_view->close_request();
    } else if (kind == "windows") {
        windows_step(*player);
    } else if (kind == "pause") {
        // The step itself does nothing; it only holds back the next one, by 100 ms when "ms" is
        // missing.
        delay = static_cast<unsigned>(number_of(step, "ms", 100));
    } else if (kind == "close_window") {
        Record("runtime: closing the main window");
        PostMessageW(main_window(*player), WM_CLOSE, 0, 0);
    } else {
        // An unknown or missing "do" is recorded and playback carries on with the next step.
        Record("runtime: unknown step").text("do", kind);
    }
    // The client's own posted messages (a window closing, a script to run) come first.
    post([player] { play_next(player); }, delay);
}

} // namespace

// Loading happens on the first call, so the environment variable must be set before then; later
// changes to it have no effect. The reference stays valid until the program ends.
const Script& script()
{
    static const Script loaded = load();
    return loaded;
}

// False means that the caller has to finish the operation itself, with success or with
// outcome.error. Quit and close are posted rather than done here, so the caller returns to its
// message loop before they take effect.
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
        post([window] {
            Record("runtime: the user closes the window");
            PostMessageW(window, WM_CLOSE, 0, 0);
        });
        return true;
    // Nothing is posted: the caller is told that the outcome is taken care of, and its operation
    // stays pending.
    case Outcome::Kind::never: return true;
    }
    return false;
}

// Extracts the key, then queues the first step instead of playing it inside the caller. An empty
// step list still ends with the record that the script was played.
void play_steps(WebView& web_view)
{
    auto player = std::make_shared<Player>();
    player->web_view = Ref<WebView>(&web_view, true);
    if (!script().key_pattern.empty()) {
        std::smatch found;
        // The match results point into this string, so it must outlive them; that is why it is
        // bound to a name and not passed as a temporary.
        const std::string& text = web_view.page_script();
        // The key is the first group, not the whole match: the pattern id=(\w+) on "id=ab12" gives
        // "ab12". A pattern with no group, or with no match, leaves the key empty.
        if (std::regex_search(text, found, std::regex(script().key_pattern)) && found.size() > 1)
            player->key = found[1].str();
    }
    Record("runtime: playing")
        .number("steps", static_cast<long long>(script().steps.size()))
        .flag("key_found", !player->key.empty());
    post([player] { play_next(player); });
}

} // namespace scripted
