// The script the runtime follows, from the JSON file that the environment variable
// KORVELLE_SCRIPTED_RUNTIME_SCRIPT names (without one: a present runtime whose operations succeed
// and which plays nothing):
//
//   {"version": "<runtime version>" | null (no runtime); the SDK's own target version by default,
//    "environment": <outcome> | [<outcome>...], "controller": <outcome> | [<outcome>...]
//        (a list: one for each creation in turn, the last one for any later ones),
//    "execute_script": <outcome>                   how ExecuteScript completes,
//    "page_script": <outcome> | [<outcome>...]     how AddScriptToExecuteOnDocumentCreated completes, one
//        for each call in turn as above; {"exit": true} has the browser process exit while the script
//        is being added, after which the call never completes, or completes with its "fail" code,
//    "interfaces": {"<family>": <N>...}            the first N versions of a family of interfaces
//        (ICoreWebView2 for ICoreWebView2_N, ICoreWebView2Settings, ...) that its objects answer
//        for; every version the header declares for a family left out,
//    "key_pattern": "<regular expression whose first group finds the bridge key in the page script>",
//    "steps": [<step>...]}
//
// An outcome is "ok", {"fail": "0x8007..."}, "quit" (the thread is told to quit instead), "never",
// "close" (the user closes the window instead), or "late" (the user closes the window, and then the
// operation completes all the same); an object may add "delay_ms" to any of them, and {"delay_ms": N}
// alone is a late success.
//
// The steps are played one after the other once the first document exists, each on the web view
// alive then; "{key}" in a text stands for the bridge key found in the page script. Each records
// what came of it:
//   {"do": "request", "method", "uri", "headers": [[name, value]...], "body", "body_size",
//    "source": "top" | "frame" | "shared_worker" | "service_worker", "context": "document" | "fetch" | ...}
//                                                 the next step waits for a deferral the client took
//   {"do": "message", "text"} | {"do": "message", "json"}   a web message from the page
//   {"do": "navigate", "uri", "user_initiated", "redirected", "error": "<web error status>"}
//                                                 the page goes elsewhere by itself; with "error" it fails
//   {"do": "new_window", "uri", "user_initiated"}
//   {"do": "download", "uri", "path", "content", "long_form", "as_is"}
//                                                 the runtime proposes `path`, or "<name> (1)<ext>"
//                                                 when that is taken (not with "as_is"), and writes
//                                                 the content over whatever the result path names
//   {"do": "process_failed", "kind": "<process failed kind>", "reason": "<reason>", "exit_code"}
//                                                 browser_process_exited also ends the web view and the
//                                                 environment, and raises BrowserProcessExited;
//                                                 render_process_unresponsive leaves the page hung: it
//                                                 takes no navigation any more
//   {"do": "await_document"}                      waits for the next new document (at most 20 s)
//   {"do": "theme", "dark": true | false}         the system's colours change
//   {"do": "drop", "files": [...], "x", "y"}      files dragged onto the page and dropped
//   {"do": "close_request"}                       the page asks to close its window
//   {"do": "windows"}                             records the windows as they are, and the shell's own
//                                                 beside the web view (their texts)
//   {"do": "key", "virtual_key": N, "alt": true | false}
//                                                 the user presses a key in the web view; records
//                                                 whether the client took it before the page
//   {"do": "full_screen"}                         a page's element takes the whole screen; records
//                                                 whether the main window then covers its monitor
//   {"do": "click_button", "text"}                the user clicks the shell's button of that text
//                                                 beside the web view
//   {"do": "pause", "ms"}
//   {"do": "close_window"}                        the user closes the main window
//   {"do": "quit"}                                the thread is told to quit, the window still open
//   {"do": "load_library", "name"}                a library is loaded by its name alone, as the process's
//                                                 search for libraries finds it, and let go again
//   {"do": "press_button"}                        the user presses the button the client drew in the
//                                                 window that held the web view last
//   {"do": "minimize"} | {"do": "restore"}        the user minimizes the main window, or restores it
//   {"do": "focus"}                               records whether the keyboard focus is in the web view
//   {"do": "end_session"}                         the user logs off: WM_QUERYENDSESSION, WM_ENDSESSION,
//                                                 then the process ends at once; records what of the
//                                                 runtime was still open
#pragma once

#include "base/json/json.hpp"

#include <windows.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace scripted {

class WebView;

struct Outcome {
    enum class Kind { ok, fail, quit, never, close, late };
    Kind kind = Kind::ok;
    HRESULT error = E_FAIL;
    unsigned delay_ms = 0;
    // The browser process exits while the operation is pending.
    bool exit = false;
};

struct Script {
    std::optional<std::wstring> version;
    std::vector<Outcome> environment;
    std::vector<Outcome> controller;
    Outcome execute_script;
    std::vector<Outcome> page_script;
    std::map<std::string, std::size_t> interfaces;
    std::string key_pattern;
    base::JsonArray steps;
};

const Script& script();

// The outcome of the `number`th (from 0) of a kind of operation.
const Outcome& nth_outcome(const std::vector<Outcome>& outcomes, std::size_t number);

// How many versions of a family (named by its first interface) the runtime claims, of `latest`.
std::size_t claimed_version(const char* family, std::size_t latest);

// Carries out what an outcome does before its completion: for quit, close and never, true (the
// operation does not complete); for late, the window is closed first and then it completes.
bool play_outcome(const Outcome& outcome, HWND window);

// The browser process exits while `web_view` lives: ProcessFailed on it, the web views end, then
// BrowserProcessExited on every environment.
void browser_process_exits(WebView& web_view);

// Plays the script's steps, once, after the first web view's first document.
void play_steps();

// The client's main window: its top-level window on this thread; nothing before it exists.
HWND main_window();

} // namespace scripted
