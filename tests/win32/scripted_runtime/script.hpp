// The script the runtime follows, from the JSON file that the environment variable
// KORVELLE_SCRIPTED_RUNTIME_SCRIPT names (without one: a present runtime whose operations succeed
// and which plays nothing):
//
//   {"version": "<runtime version>" | null (no runtime),
//    "environment": <outcome>, "controller": <outcome>,
//    "interface_version": <highest N of ICoreWebView2_N the web view answers for, 2 to 22>,
//    "key_pattern": "<regular expression whose first group finds the bridge key in the page script>",
//    "steps": [<step>...]}
//
// An outcome is "ok", {"fail": "0x8007..."}, "quit" (the thread is told to quit instead), "never",
// or, for the controller, "close" (the user closes the window instead).
//
// The steps are played one after the other once the first document exists; "{key}" in a text stands
// for the bridge key found in the page script. Each records what came of it:
//   {"do": "request", "method", "uri", "headers": [[name, value]...], "body", "body_size",
//    "source": "top" | "frame" | "shared_worker" | "service_worker"}
//   {"do": "message", "text"}                     a web message from the page
//   {"do": "navigate", "uri"}                     the page goes elsewhere by itself
//   {"do": "new_window", "uri"}
//   {"do": "download", "uri", "path", "content"}  the runtime proposes `path`, or "<name> (1)<ext>"
//                                                 when that is taken
//   {"do": "theme", "dark": true | false}         the system's colours change
//   {"do": "drop", "files": [...], "x", "y"}      files dragged onto the page and dropped
//   {"do": "close_request"}                       the page asks to close its window
//   {"do": "windows"}                             records the windows as they are
//   {"do": "pause", "ms"}
//   {"do": "close_window"}                        the user closes the main window
#pragma once

#include "base/json/json.hpp"

#include <windows.h>

#include <optional>
#include <string>

namespace scripted {

class WebView;

struct Outcome {
    enum class Kind { ok, fail, quit, never, close };
    Kind kind = Kind::ok;
    HRESULT error = E_FAIL;
};

struct Script {
    std::optional<std::wstring> version = L"131.0.2903.70";
    Outcome environment;
    Outcome controller;
    int interface_version = 22;
    std::string key_pattern;
    base::JsonArray steps;
};

const Script& script();

// Carries out an outcome other than ok or fail; true when it did (the operation never completes).
bool play_outcome(const Outcome& outcome, HWND window);

// Plays the script's steps, once, after the web view's first document.
void play_steps(WebView& web_view);

} // namespace scripted
