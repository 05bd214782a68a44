#!/usr/bin/env python3
"""Runs the unchanged Korvelle.exe under Wine against the scripted WebView2 runtime
(tests/wine/scripted_runtime), which records every call of the client's web-view binding and plays a
script of what a page and the user do. One long session covers the binding at work; short ones cover
the environment's variables, an older runtime and the ways the creation can fail.

With --bench N it runs N plain sessions instead and prints the median time from the process's start to
the dashboard's navigation.
"""

import argparse
import json
import os
import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).parents[2] / "tools" / "client_harness"))
import wine_test  # noqa: E402  (the X server and Wine prefix of the window tests)
from bridge_outcomes import DROPPED_LINE, outcome_table  # noqa: E402  (one table for both clients)

ARGS = None

DASHBOARD = "https://app.korvelle.com"
KEY_PATTERN = r'"bridgeKey":"([0-9a-f]+)"'
ARGUMENTS = "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --autoplay-policy=no-user-gesture-required"
MAX_MESSAGE = 1024 * 1024
VK_HOME = 0x24
SETUP_FAILED = 'Failed to setup app: error encountered during setup hook: the web view of the window "main" could not be created: '


def encoded(command):
    from urllib.parse import quote
    return quote(command, safe="")


def bridge_request(name, command, origin, extra_headers=None, key="{key}", method="POST", body="{}", **more):
    headers = [["Origin", origin], ["Content-Type", "application/json"]]
    if key is not None:
        headers.append(["Ipc-Key", key])
    headers += [[k, v] for k, v in (extra_headers or {}).items()]
    return {"do": "request", "name": name, "method": method, "uri": f"http://ipc.localhost/{encoded(command)}",
            "headers": headers, "body": body, **more}


def answer_headers(origin):
    return f"Content-Type: application/json\r\nAccess-Control-Allow-Origin: {origin}\r\nVary: Origin"


WINDOW_PROBE = r"""
const script = require("fs").readFileSync(0, "utf8");
const topLevel = process.argv.includes("top");
const touched = [];
const others = {};
const window = new Proxy({}, {
  get(target, key) {
    touched.push("get " + String(key));
    if (key === "top") return topLevel ? window : others;
    return undefined;
  },
  set(target, key) { touched.push("set " + String(key)); return true; },
  has(target, key) { touched.push("has " + String(key)); return false; },
  defineProperty(target, key) { touched.push("define " + String(key)); return true; },
});
let error = null;
try {
  new Function("window", script)(window);
} catch (thrown) {
  error = String(thrown);
}
process.stdout.write(JSON.stringify({ touched, error }));
"""


def run_in_window(script, top_level):
    """Runs a page script with `window` a recording stand-in, the top-level one's or a frame's."""
    done = subprocess.run(["node", "-e", WINDOW_PROBE, "top" if top_level else "frame"], input=script,
                          capture_output=True, text=True, timeout=60, check=True)
    return json.loads(done.stdout)


class Session:
    """One run of the client against a script: exit status, standard error and the runtime's log."""

    def __init__(self, status, stderr, log):
        self.status = status
        self.stderr = stderr
        self.log = log

    def calls(self, name):
        return [entry for entry in self.log if entry["call"] == name]

    def call(self, name):
        found = self.calls(name)
        if len(found) != 1:
            raise AssertionError(f"{name}: {len(found)} calls")
        return found[0]

    def index(self, name):
        return next(i for i, entry in enumerate(self.log) if entry["call"] == name)

    def indices(self, name):
        return [i for i, entry in enumerate(self.log) if entry["call"] == name]

    def request(self, name):
        return next(e for e in self.calls("runtime: request") if e["name"] == name)

    def stderr_lines(self):
        return [line for line in self.stderr.splitlines() if line.strip()]

    def breaches(self):
        """What the client did that the runtime refuses: calls off its thread or once closed, and calls of
        methods the scripted runtime does not carry out."""
        return [entry for entry in self.log if entry["call"] == "runtime: fault" or entry.get("unimplemented")]


class RuleBreach(AssertionError):
    """A session in which the client broke the runtime's rules; `breaches` are the recorded faults."""

    def __init__(self, breaches):
        super().__init__(f"the client broke the runtime's rules: {breaches}")
        self.breaches = breaches


class Client:
    def __init__(self):
        self.x = wine_test.XServer()
        self.wine = wine_test.Wine(ARGS.prefix, self.x.display)
        try:
            self.wine.boot()
            self.wine.start_server()
            # The window tests share the prefix and may leave another scale behind.
            self.wine.set_dpi(96)
        except BaseException:
            self.x.stop()
            raise
        self.folder = self.wine.prefix / "drive_c" / "korvelle-scripted"
        shutil.rmtree(self.folder, ignore_errors=True)
        self.folder.mkdir(parents=True)
        shutil.copy2(ARGS.windows_build / "src/Korvelle.exe", self.folder)
        shutil.copy2(ARGS.windows_build / "tests/wine/scripted_runtime/WebView2Loader.dll", self.folder)
        self.scratch = pathlib.Path(tempfile.mkdtemp(prefix="korvelle-scripted-"))

    def close(self):
        self.wine.stop()
        self.x.stop()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def run(self, script, program="Korvelle.exe", **extra_env):
        """Runs `program` of the client's folder (Korvelle.exe unless a test put another there)."""
        script_file = self.scratch / "script.json"
        log_file = self.scratch / "log.jsonl"
        script_file.write_text(json.dumps(script))
        log_file.unlink(missing_ok=True)
        process = self.wine.start(self.folder / program,
                                  KORVELLE_SCRIPTED_RUNTIME_SCRIPT="Z:" + str(script_file).replace("/", "\\"),
                                  KORVELLE_SCRIPTED_RUNTIME_LOG="Z:" + str(log_file).replace("/", "\\"),
                                  **extra_env)
        try:
            status, stderr = wine_test.finish(process)
        finally:
            wine_test.stop(process)
        log = [json.loads(line) for line in log_file.read_text().splitlines()] if log_file.exists() else []
        session = Session(status, stderr, log)
        # Every session fails on a breach of the runtime's rules, whatever else it checks.
        if session.breaches():
            raise RuleBreach(session.breaches())
        return session

    def windows_path(self, *parts):
        return "C:\\" + "\\".join(parts)


def the_session_script(downloads):
    dashboard_requests = [bridge_request(f"local {i}", command, DASHBOARD, headers)
                          for i, (command, headers, _) in enumerate(outcome_table(True))]
    elsewhere = "https://elsewhere.example"
    remote_requests = [bridge_request(f"remote {i}", command, elsewhere, headers)
                       for i, (command, headers, _) in enumerate(outcome_table(False))]
    ipc_message = {"key": "{key}", "document": "d7", "cmd": "greet", "callback": 11, "error": 12, "payload": {},
                   "headers": {}}
    wrong_ipc = dict(ipc_message, key="0" * 32)
    report = downloads + "\\report.csv"
    return {
        "key_pattern": KEY_PATTERN,
        "steps": [
            *dashboard_requests,
            bridge_request("wrong key", "greet", DASHBOARD, key="0" * 32),
            bridge_request("no key", "greet", DASHBOARD, key=None),
            bridge_request("preflight", "greet", DASHBOARD, key=None, method="OPTIONS", body="",
                           extra_headers={"Access-Control-Request-Method": "POST",
                                          "Access-Control-Request-Headers": "content-type,ipc-key"}),
            bridge_request("over the bound", "greet", DASHBOARD, body="", body_size=MAX_MESSAGE + 1),
            bridge_request("at the bound", "greet", DASHBOARD, body="", body_size=MAX_MESSAGE),
            bridge_request("from a frame", "greet", DASHBOARD, source="frame"),
            bridge_request("from a service worker", "greet", DASHBOARD, source="service_worker"),
            {"do": "request", "name": "asset", "method": "GET", "uri": "http://asset.localhost/index.html",
             "headers": [["Origin", DASHBOARD]]},
            {"do": "request", "name": "network", "method": "GET", "uri": "https://app.korvelle.com/app.js",
             "headers": []},
            {"do": "message", "text": json.dumps(ipc_message)},
            {"do": "message", "text": json.dumps(wrong_ipc)},
            {"do": "message", "text": "not json"},
            {"do": "new_window", "uri": "https://elsewhere.example/popup"},
            {"do": "windows"},
            {"do": "download", "uri": "https://app.korvelle.com/report.csv", "path": report, "content": "a,b\n"},
            {"do": "download", "uri": "https://app.korvelle.com/report.csv", "path": report, "content": "c,d\n",
             "long_form": 1},
            # A name whose plain form is another file's: "report.csv." is "report.csv" once the prefix goes.
            {"do": "download", "uri": "https://app.korvelle.com/x", "path": report + ".", "content": "e,f\n",
             "long_form": 1, "as_is": True},
            {"do": "theme", "dark": True},
            {"do": "theme", "dark": False},
            {"do": "drop", "files": ["C:\\windows\\win.ini", "C:\\windows\\system.ini"], "x": 40, "y": 30},
            {"do": "navigate", "uri": elsewhere + "/"},
            *remote_requests,
            {"do": "close_request"},
            {"do": "pause", "ms": 300},
            {"do": "windows"},
            {"do": "close_window"},
        ],
    }


class BindingAtWork(unittest.TestCase):
    """One session: creation, the page's requests and messages, downloads, new windows, the theme,
    a drop, the page closing its window and the user closing the main window."""

    @classmethod
    def setUpClass(cls):
        cls.client = Client()
        cls.addClassCleanup(cls.client.close)
        user = wine_test.user_name()
        cls.downloads = cls.client.windows_path("users", user, "Downloads")
        downloads_folder = cls.client.wine.prefix / "drive_c" / "users" / user / "Downloads"
        downloads_folder.mkdir(parents=True, exist_ok=True)
        for old in downloads_folder.glob("report*.csv"):
            old.unlink()
        cls.downloads_folder = downloads_folder
        cls.session = cls.client.run(the_session_script(cls.downloads), LC_ALL="fr_FR.UTF-8")
        cls.user = user

    def test_the_user_closing_the_window_ends_the_process_with_0(self):
        s = self.session
        self.assertEqual(s.status, 0)
        # The only lines: one for each request whose bridge key did not match.
        self.assertEqual(s.stderr_lines(), [DROPPED_LINE] * 3)
        self.assertEqual(s.calls("ICoreWebView2Controller::Close")[0]["again"], False)
        # Nothing the binding called is missing from the runtime.
        self.assertEqual([e["call"] for e in s.log if e.get("unimplemented")], [])
        # Every object of the runtime was let go: no reference was leaked, none released twice.
        self.assertEqual(s.call("runtime: unloaded")["live_objects"], 0)

    def test_creation_order_and_values(self):
        s = self.session
        environment = s.call("CreateCoreWebView2EnvironmentWithOptions")
        self.assertIsNone(environment["browser_folder"])
        self.assertEqual(environment["user_data_folder"], rf"C:\users\{self.user}\AppData\Local\com.korvelle.desktop")
        self.assertEqual(environment["additional_browser_arguments"], ARGUMENTS)
        self.assertEqual(environment["language"], "fr-FR")
        self.assertFalse(environment["single_sign_on"])
        self.assertEqual(environment["variables"], {})

        controller = s.call("ICoreWebView2Environment::CreateCoreWebView2Controller")
        self.assertEqual((controller["window_title"], controller["parent_is_child"]), ("Korvelle", True))

        first = s.index("GetAvailableCoreWebView2BrowserVersionString")
        navigated = s.index("ICoreWebView2::Navigate")
        steps = [(e["call"], e.get("value", e.get("uri"))) for e in s.log[first:navigated + 4]
                 if not e["call"].startswith("runtime:") and e["call"] != "QueryInterface"]
        expected = [
            ("GetAvailableCoreWebView2BrowserVersionString", None),
            ("CreateCoreWebView2EnvironmentWithOptions", None),
            ("ICoreWebView2Environment::CreateCoreWebView2Controller", None),
            ("ICoreWebView2Controller::get_CoreWebView2", None),
            ("ICoreWebView2::get_Settings", None),
            ("ICoreWebView2Controller::put_Bounds", [0, 0, 1280, 860]),
            ("ICoreWebView2_13::get_Profile", None),
            ("ICoreWebView2Profile::put_PreferredColorScheme", "light"),
            ("ICoreWebView2Settings::put_IsStatusBarEnabled", False),
            ("ICoreWebView2Settings::put_AreDefaultContextMenusEnabled", True),
            ("ICoreWebView2Settings::put_IsZoomControlEnabled", False),
            ("ICoreWebView2Settings::put_AreDevToolsEnabled", False),
            ("ICoreWebView2Settings::put_IsScriptEnabled", True),
            ("ICoreWebView2Settings2::put_UserAgent", "KorvelleDesktop/0.1.1"),
            ("ICoreWebView2Settings4::put_IsGeneralAutofillEnabled", True),
            ("ICoreWebView2Settings5::put_IsPinchZoomEnabled", False),
            ("ICoreWebView2Settings6::put_IsSwipeNavigationEnabled", False),
            ("ICoreWebView2Settings9::put_IsNonClientRegionSupportEnabled", True),
            ("ICoreWebView2::add_WindowCloseRequested", None),
            ("ICoreWebView2::add_NavigationStarting", None),
            ("ICoreWebView2::add_NewWindowRequested", None),
            ("ICoreWebView2_4::add_DownloadStarting", None),
            ("ICoreWebView2::add_WebMessageReceived", None),
            ("ICoreWebView2::add_WebResourceRequested", None),
            ("ICoreWebView2::add_ProcessFailed", None),
            ("ICoreWebView2::add_SourceChanged", None),
            ("ICoreWebView2Controller::add_AcceleratorKeyPressed", None),
            ("ICoreWebView2::AddScriptToExecuteOnDocumentCreated", None),
            ("ICoreWebView2_22::AddWebResourceRequestedFilterWithRequestSourceKinds", "http://ipc.localhost/*"),
            ("ICoreWebView2_22::AddWebResourceRequestedFilterWithRequestSourceKinds", "http://asset.localhost/*"),
            ("ICoreWebView2::Navigate", "https://app.korvelle.com/"),
            ("ICoreWebView2Controller::put_IsVisible", True),
            ("ICoreWebView2Controller::MoveFocus", None),
        ]
        self.assertEqual(steps[:len(expected)], expected)
        for shell_filter in s.calls("ICoreWebView2_22::AddWebResourceRequestedFilterWithRequestSourceKinds"):
            # Every resource context, every kind of source: documents and frames, shared and service workers.
            self.assertEqual((shell_filter["context"], shell_filter["source_kinds"]), (0, 0xFFFFFFFF))

    def test_later_interfaces_are_asked_for_and_answered(self):
        asked = [(e["object"], e["interface"], e["answered"]) for e in self.session.calls("QueryInterface")
                 if e["interface"] != "IUnknown"]
        self.assertEqual(sorted(set(asked)), [
            ("ICoreWebView2", "ICoreWebView2_13", True), ("ICoreWebView2", "ICoreWebView2_22", True),
            ("ICoreWebView2", "ICoreWebView2_4", True),
            *[("ICoreWebView2Settings", f"ICoreWebView2Settings{n}", True) for n in (2, 4, 5, 6, 9)]])

    def test_the_first_document_has_the_page_script(self):
        s = self.session
        navigate = s.call("ICoreWebView2::Navigate")
        self.assertEqual((navigate["scripts_added"], navigate["scripts_ready"]), (1, 1))
        self.assertEqual(s.calls("runtime: document")[0]["scripts"], 1)
        self.assertTrue(s.call("runtime: playing")["key_found"])

    def test_the_page_script_acts_in_the_top_level_document_only(self):
        # The script as the runtime got it, run by a JavaScript engine on a window that records what is
        # done to it: in a frame nothing but `top` is read and nothing is set.
        script = self.session.call("ICoreWebView2::AddScriptToExecuteOnDocumentCreated")["script"]
        frame = run_in_window(script, top_level=False)
        self.assertEqual(frame, {"touched": ["get top"], "error": None})
        # The same window as a top-level one gets the shell's objects.
        top = run_in_window(script, top_level=True)
        self.assertIn("define ipc", top["touched"])

    def test_the_outcome_table_byte_for_byte(self):
        for local, origin, prefix in ((True, DASHBOARD, "local"), (False, "https://elsewhere.example", "remote")):
            for i, (command, headers, text) in enumerate(outcome_table(local)):
                with self.subTest(origin=origin, command=command, headers=headers):
                    answer = self.session.request(f"{prefix} {i}")
                    self.assertTrue(answer["intercepted"])
                    self.assertEqual((answer["status"], answer["reason"]), (400, "Bad Request"))
                    self.assertEqual(answer["headers"], answer_headers(origin))
                    self.assertEqual(answer["body"], json.dumps(text))

    def test_requests_the_bridge_does_not_answer_still_stay_off_the_network(self):
        for name in ("wrong key", "no key", "over the bound", "from a frame", "from a service worker"):
            with self.subTest(name):
                answer = self.session.request(name)
                self.assertTrue(answer["intercepted"])
                if name.startswith("from"):
                    # Frames and workers are answered as any request of the page.
                    self.assertEqual(answer["status"], 400)
                    continue
                self.assertEqual((answer["status"], answer["reason"], answer["headers"], answer["body"]),
                                 (404, "Not Found", "", ""))
        at_the_bound = self.session.request("at the bound")
        self.assertEqual((at_the_bound["status"], at_the_bound["body"]), (400, json.dumps("Command greet not found")))
        content = self.session.request("asset")
        self.assertEqual((content["intercepted"], content["status"], content["body"]), (True, 404, ""))
        network = self.session.request("network")
        self.assertEqual((network["intercepted"], network["response"]), (False, None))

    def test_a_preflight_is_answered_for_the_asking_origin(self):
        answer = self.session.request("preflight")
        self.assertEqual((answer["status"], answer["reason"], answer["body"]), (204, "No Content", ""))
        self.assertEqual(answer["headers"], f"Access-Control-Allow-Origin: {DASHBOARD}\r\nVary: Origin\r\n"
                                            "Access-Control-Allow-Methods: POST\r\n"
                                            "Access-Control-Allow-Headers: content-type,ipc-key")

    def test_the_ipc_channel_answers_with_a_script(self):
        scripts = [e for e in self.session.calls("ICoreWebView2::ExecuteScript")]
        # The wrong key and the malformed message get nothing.
        self.assertEqual([(e["script"], e["document"]) for e in scripts],
                         [('window.__DESKTOP_SHELL__.settle("d7", 12, "Command greet not found");', DASHBOARD + "/")])

    def test_a_new_window_request_opens_nothing(self):
        s = self.session
        asked = s.call("runtime: new window")
        self.assertEqual((asked["handled"], asked["window_supplied"]), (True, False))
        self.assertEqual(s.calls("runtime: windows")[0]["top_level"], ["Korvelle"])

    def test_downloads_go_to_the_proposed_path_without_the_runtime_s_panel(self):
        first, second, dotted = self.session.calls("runtime: download")
        report = self.downloads + "\\report.csv"
        taken = self.downloads + "\\report (1).csv"
        self.assertEqual((first["proposed"], first["result"], first["handled"], first["cancelled"]),
                         (report, report, True, False))
        # The second finds the name taken; the runtime's proposal loses its long-path prefix, whose plain
        # form names the same file.
        self.assertEqual((second["proposed"], second["result"], second["handled"]), ("\\\\?\\" + taken, taken, True))
        self.assertEqual((self.downloads_folder / "report.csv").read_text(), "a,b\n")
        self.assertEqual((self.downloads_folder / "report (1).csv").read_text(), "c,d\n")
        # The third keeps its prefix, and with it its own name: the first download stays as it was.
        self.assertEqual((dotted["proposed"], dotted["result"]), ("\\\\?\\" + report + ".",) * 2)

    def test_the_colour_scheme_follows_the_system(self):
        schemes = [e["value"] for e in self.session.calls("ICoreWebView2Profile::put_PreferredColorScheme")]
        self.assertEqual(schemes, ["light", "dark", "light"])

    def test_a_drop_reaches_the_shell_and_not_the_runtime(self):
        s = self.session
        drop = s.call("runtime: drop")
        self.assertEqual((drop["target"], drop["runtime_target"]), (True, False))
        self.assertEqual((drop["enter_effect"], drop["over_effect"], drop["drop_effect"]), (1, 1, 1))
        self.assertEqual([e for e in s.log if e["call"].startswith("runtime drop target")], [])

    def test_a_page_closing_its_window_leaves_the_main_window(self):
        after = self.session.calls("runtime: windows")[-1]
        self.assertEqual(after, {"call": "runtime: windows", "top_level": ["Korvelle"], "beside_web_view": [],
                                 "host": False, "content": False, "controller_closed": True, "main_window": True})
        closes = self.session.calls("ICoreWebView2Controller::Close")
        self.assertEqual(len(closes), 1)
        self.assertLess(self.session.index("runtime: close request"), self.session.index("ICoreWebView2Controller::Close"))
        self.assertLess(self.session.index("ICoreWebView2Controller::Close"),
                        self.session.index("runtime: closing the main window"))


PROCESS_KINDS_THE_RUNTIME_HANDLES = [
    "render_process_exited", "render_process_unresponsive", "frame_render_process_exited", "utility_process_exited",
    "sandbox_helper_process_exited", "gpu_process_exited", "ppapi_plugin_process_exited",
    "ppapi_broker_process_exited", "unknown_process_exited"]


class EventsOfTheRuntime(unittest.TestCase):
    """One session of what the runtime raises by itself and the page cannot ask for: navigations that
    the user started, that were redirected or that failed, a new window without a gesture, a message
    that is not text, document requests to the shell's hosts, processes failing, answer scripts that
    fail to run."""

    @classmethod
    def setUpClass(cls):
        cls.client = Client()
        cls.addClassCleanup(cls.client.close)
        ipc_message = {"key": "{key}", "document": "d1", "cmd": "greet", "callback": 1, "error": 2, "payload": {},
                       "headers": {}}
        cls.session = cls.client.run({
            "key_pattern": KEY_PATTERN,
            "execute_script": {"fail": "0x80004004"},
            "steps": [
                {"do": "navigate", "uri": DASHBOARD + "/typed", "user_initiated": True},
                {"do": "navigate", "uri": DASHBOARD + "/moved", "redirected": True},
                {"do": "navigate", "uri": "https://unreachable.example/", "error": "host_name_not_resolved"},
                {"do": "navigate", "uri": "https://expired.example/", "error": "certificate_expired"},
                {"do": "navigate", "uri": DASHBOARD + "/"},
                {"do": "new_window", "uri": "https://elsewhere.example/ad", "user_initiated": False},
                {"do": "message", "json": json.dumps(ipc_message)},
                {"do": "message", "text": json.dumps(ipc_message)},
                {"do": "request", "name": "bridge document", "method": "GET", "uri": "http://ipc.localhost/greet",
                 "headers": [], "context": "document"},
                {"do": "request", "name": "asset document", "method": "GET", "uri": "http://asset.localhost/",
                 "headers": [], "context": "document"},
                *[{"do": "process_failed", "kind": kind} for kind in PROCESS_KINDS_THE_RUNTIME_HANDLES],
                {"do": "pause", "ms": 200},
                {"do": "windows"},
                {"do": "close_window"},
            ]})

    def test_the_session_ends_as_the_user_closes_the_window(self):
        s = self.session
        # The one line: the bridge document's request carries no key.
        self.assertEqual((s.status, s.stderr_lines()), (0, [DROPPED_LINE]))
        self.assertEqual(s.call("runtime: unloaded")["live_objects"], 0)

    def test_every_navigation_goes_on_in_the_window(self):
        navigations = [(e["uri"], e["cancelled"]) for e in self.session.calls("runtime: navigation")]
        self.assertEqual(navigations, [(DASHBOARD + "/", False), (DASHBOARD + "/typed", False),
                                       (DASHBOARD + "/moved", False), ("https://unreachable.example/", False),
                                       ("https://expired.example/", False), (DASHBOARD + "/", False)])

    def test_a_failed_navigation_keeps_the_runtime_s_error_page(self):
        s = self.session
        error_pages = [e["uri"] for e in s.calls("runtime: document") if e["error_page"]]
        self.assertEqual(error_pages, ["https://unreachable.example/", "https://expired.example/"])
        # The shell neither follows completions nor loads anything of its own over the error page.
        self.assertEqual({e["handlers"] for e in s.calls("runtime: navigation completed")}, {0})
        self.assertEqual([e["uri"] for e in s.calls("ICoreWebView2::Navigate")], [DASHBOARD + "/"])
        self.assertEqual(s.calls("ICoreWebView2::NavigateToString"), [])

    def test_a_new_window_without_a_gesture_opens_nothing(self):
        asked = self.session.call("runtime: new window")
        self.assertEqual((asked["user_initiated"], asked["handled"], asked["window_supplied"]), (False, True, False))

    def test_a_message_that_is_not_text_is_dropped_and_a_failing_answer_harms_nothing(self):
        s = self.session
        # Only the text message is answered; its answer script fails in the runtime, and nothing follows.
        self.assertEqual([e["script"] for e in s.calls("ICoreWebView2::ExecuteScript")],
                         ['window.__DESKTOP_SHELL__.settle("d1", 2, "Command greet not found");'])
        self.assertEqual([e["result"] for e in s.calls("runtime: script run")], ["0x80004004"])

    def test_document_requests_to_the_shell_s_hosts_stay_off_the_network(self):
        for name in ("bridge document", "asset document"):
            with self.subTest(name):
                answer = self.session.request(name)
                self.assertEqual((answer["intercepted"], answer["deferred"], answer["status"], answer["body"]),
                                 (True, False, 404, ""))

    def test_failures_of_other_processes_are_left_to_the_runtime(self):
        s = self.session
        self.assertEqual([(e["kind"], e["handlers"]) for e in s.calls("runtime: process failed")],
                         [(kind, 1) for kind in PROCESS_KINDS_THE_RUNTIME_HANDLES])
        # The page stays as the runtime shows it: no new web view, no page of the shell's.
        self.assertEqual(len(s.calls("ICoreWebView2Environment::CreateCoreWebView2Controller")), 1)
        self.assertEqual(s.calls("runtime: windows")[0]["content"], True)


class SiteStrip(unittest.TestCase):
    """The strip above the web view while the document is off the dashboard's origin, following the
    document's address as the runtime reports it: a look-alike host in another script named in its
    serialized form, plain http on the dashboard's host at another port "Not secure", its button and
    Alt+Home (taken before the page, and only while the strip shows) bringing the dashboard back, and gone once the dashboard is back; the web view's bounds give it
    room. And an element's full screen: the window stays as it is."""

    @classmethod
    def setUpClass(cls):
        cls.client = Client()
        cls.addClassCleanup(cls.client.close)
        cls.session = cls.client.run({
            "steps": [
                {"do": "windows"},
                # The runtime reports hosts in their serialized form, as the look-alike "\u0430pp" here.
                {"do": "navigate", "uri": "https://xn--pp-6kc.korvelle.com/login"},
                {"do": "windows"},
                {"do": "navigate", "uri": "http://app.korvelle.com:8080/"},
                {"do": "windows"},
                {"do": "click_button", "text": "Back to the dashboard"},
                {"do": "pause", "ms": 200},
                {"do": "windows"},
                {"do": "key", "virtual_key": VK_HOME, "alt": True},
                {"do": "navigate", "uri": "about:blank"},
                {"do": "windows"},
                {"do": "key", "virtual_key": VK_HOME, "alt": False},
                {"do": "key", "virtual_key": VK_HOME, "alt": True},
                {"do": "pause", "ms": 200},
                {"do": "windows"},
                {"do": "full_screen"},
                {"do": "pause", "ms": 200},
                {"do": "full_screen"},
                {"do": "close_window"},
            ]})

    def test_the_strip_comes_and_goes_with_the_site(self):
        s = self.session
        self.assertEqual(s.status, 0)
        self.assertEqual([e["beside_web_view"] for e in s.calls("runtime: windows")], [
            [],
            ["You are on xn--pp-6kc.korvelle.com", "Back to the dashboard"],
            ["Not secure  |  You are on app.korvelle.com:8080", "Back to the dashboard"],
            [],
            ["You are on about:blank", "Back to the dashboard"],
            [],
        ])
        self.assertTrue(s.call("runtime: button clicked")["found"])
        # The button opened the dashboard, and the runtime told the shell of each new address.
        self.assertEqual([e["uri"] for e in s.calls("ICoreWebView2::Navigate")], [DASHBOARD + "/"] * 3)
        # Alt+Home is the strip's while it shows, before the page has it; Home alone is the page's.
        self.assertEqual([(e["alt"], e["handled"]) for e in s.calls("runtime: key")],
                         [(True, False), (False, False), (True, True)])
        self.assertEqual({e["handlers"] for e in s.calls("runtime: source changed")}, {1})
        # The web view gives the strip room while it shows, and takes it back after.
        bounds = [e["value"] for e in s.calls("ICoreWebView2Controller::put_Bounds")]
        self.assertEqual(bounds[0], [0, 0, 1280, 860])
        self.assertIn([0, 32, 1280, 860], bounds)
        self.assertEqual(bounds[-1], [0, 0, 1280, 860])

    def test_an_element_s_full_screen_stays_inside_the_web_view(self):
        # The runtime shows it inside the web view; the shell does not follow it, and the window keeps
        # its frame and size.
        s = self.session
        self.assertEqual(s.calls("ICoreWebView2::add_ContainsFullScreenElementChanged"), [])
        self.assertEqual([(e["window_covers_monitor"], e["window_captioned"]) for e in s.calls("runtime: full screen")],
                         [(False, True), (False, True)])


def creation_calls(log, start):
    """The binding's calls for one creation of the web view, from `start` to its navigation, values aside."""
    calls = []
    for entry in log[start:]:
        if entry["call"].startswith("runtime:") or entry["call"] in ("QueryInterface", "ICoreWebView2::ExecuteScript"):
            continue
        calls.append((entry["call"], entry.get("value", entry.get("uri"))))
        if entry["call"] in ("ICoreWebView2::Navigate", "ICoreWebView2::NavigateToString"):
            return calls
    return calls


class BrowserProcessExit(unittest.TestCase):
    """The runtime's browser process exiting takes the web view along; the binding makes it again."""

    @classmethod
    def setUpClass(cls):
        cls.client = Client()
        cls.addClassCleanup(cls.client.close)

    def test_the_web_view_is_made_again_in_the_same_window_and_then_the_shell_s_page_shows(self):
        s = self.client.run({
            "key_pattern": KEY_PATTERN,
            "steps": [
                {"do": "process_failed", "kind": "browser_process_exited", "reason": "crashed"},
                {"do": "await_document"},
                bridge_request("after the first exit", "greet", DASHBOARD),
                {"do": "windows"},
                {"do": "process_failed", "kind": "browser_process_exited", "reason": "out_of_memory"},
                {"do": "await_document"},
                {"do": "windows"},
                {"do": "close_window"},
            ]})
        self.assertEqual((s.status, s.stderr), (0, ""))
        environments = [i for i, e in enumerate(s.log) if e["call"] == "CreateCoreWebView2EnvironmentWithOptions"]
        self.assertEqual(len(environments), 3)
        first, again, stopped = (creation_calls(s.log, i) for i in environments)
        # The same environment, settings, events, script and filters each time, in the same window.
        self.assertEqual(again, first)
        self.assertEqual(first[-1], ("ICoreWebView2::Navigate", DASHBOARD + "/"))
        self.assertEqual(stopped[:-1], first[:-1])
        controllers = s.calls("ICoreWebView2Environment::CreateCoreWebView2Controller")
        self.assertEqual({(c["window_title"], c["parent_is_child"]) for c in controllers}, {("Korvelle", True)})
        # What the exited process left was closed before anything was made again.
        closes = [i for i, e in enumerate(s.log) if e["call"] == "ICoreWebView2Controller::Close"]
        self.assertLess(closes[0], environments[1])
        self.assertLess(closes[1], environments[2])
        # The page works again: the bridge answers with the new web view's key.
        self.assertEqual(s.request("after the first exit")["status"], 400)
        after_first, after_second = s.calls("runtime: windows")
        self.assertEqual((after_first["content"], after_first["top_level"]), (True, ["Korvelle"]))
        # A second exit within a minute: the shell's page, whose Reload link opens the dashboard.
        page = s.call("ICoreWebView2::NavigateToString")["html"]
        self.assertIn('<html lang="en">', page)
        self.assertIn("<title>The dashboard stopped</title>", page)
        self.assertRegex(page, f'<a id="reload"[^>]* href="{re.escape(DASHBOARD)}/">Reload</a>')
        self.assertEqual((after_second["content"], after_second["main_window"]), (True, True))
        self.assertEqual(s.call("runtime: unloaded")["live_objects"], 0)

    def test_the_shell_s_page_speaks_the_display_language(self):
        s = self.client.run({
            "steps": [
                {"do": "process_failed", "kind": "browser_process_exited"},
                {"do": "await_document"},
                {"do": "process_failed", "kind": "browser_process_exited"},
                {"do": "await_document"},
                {"do": "close_window"},
            ]}, LC_ALL="de_DE.UTF-8")
        self.assertEqual((s.status, s.stderr), (0, ""))
        page = s.call("ICoreWebView2::NavigateToString")["html"]
        self.assertIn('<html lang="de">', page)
        self.assertIn("<title>Das Dashboard funktioniert nicht mehr</title>", page)
        self.assertRegex(page, f'<a id="reload"[^>]* href="{re.escape(DASHBOARD)}/">Neu laden</a>')

    def test_a_window_closed_while_the_web_view_is_made_again(self):
        # The second controller comes after the user closed the window: the binding closes it.
        s = self.client.run({
            "controller": ["ok", "late"],
            "steps": [{"do": "process_failed", "kind": "browser_process_exited"}, {"do": "pause", "ms": 1500}]})
        self.assertEqual((s.status, s.stderr), (0, ""))
        self.assertEqual(len(s.calls("runtime: controller created")), 2)
        released = s.calls("runtime: controller released")
        self.assertEqual([(r["closed"], r["close_called"]) for r in released], [(True, True), (True, True)])
        self.assertEqual(s.calls("ICoreWebView2::Navigate")[1:], [])
        self.assertEqual(s.call("runtime: unloaded")["live_objects"], 0)


    def check_answered(self, s):
        """The session ended as the user closed a window that showed something all along."""
        self.assertEqual(s.status, 0)
        self.assertEqual(s.call("runtime: unloaded")["live_objects"], 0)

    def test_an_exit_while_the_web_view_is_made_again_restarts_the_making(self):
        # The second exit comes while the new web view's page script is being added; the runtime then
        # never answers that call, or answers it with an error. Both exits within a minute: the
        # restarted making shows the shell's page.
        for pending in ({"exit": True}, {"exit": True, "fail": "0x8007139F"}):
            with self.subTest(pending=pending):
                s = self.client.run({
                    "page_script": ["ok", pending, "ok"],
                    "steps": [
                        {"do": "process_failed", "kind": "browser_process_exited"},
                        {"do": "await_document"},
                        {"do": "windows"},
                        {"do": "close_window"},
                    ]})
                self.check_answered(s)
                self.assertEqual(s.stderr, "")
                self.assertEqual(len(s.calls("CreateCoreWebView2EnvironmentWithOptions")), 3)
                self.assertEqual(len(s.calls("runtime: process failed")), 2)
                self.assertIn("<title>The dashboard stopped</title>", s.call("ICoreWebView2::NavigateToString")["html"])
                self.assertEqual(len(s.calls("ICoreWebView2::Navigate")), 1)
                self.assertEqual(s.call("runtime: windows")["content"], True)

    def test_a_failed_making_without_a_web_view_draws_a_message_that_tries_again(self):
        for failing in ({"environment": ["ok", {"fail": "0x80070005"}, "ok"]},
                        {"controller": ["ok", {"fail": "0x8007000E"}, "ok"]}):
            with self.subTest(failing=failing):
                s = self.client.run({
                    **failing,
                    "steps": [
                        {"do": "process_failed", "kind": "browser_process_exited"},
                        {"do": "pause", "ms": 1000},
                        {"do": "windows"},
                        {"do": "press_button"},
                        {"do": "await_document"},
                        {"do": "windows"},
                        {"do": "close_window"},
                    ]}, LC_ALL="de_DE.UTF-8")
                self.check_answered(s)
                code = next(iter(failing.values()))[1]["fail"]
                self.assertRegex(s.stderr, "^the web view could not be made again: " + re.escape(
                    SETUP_FAILED.split(": ", 2)[2]) + r"the [^\r\n]+ \(" + code + r"\)\r\n$")
                message, again = s.calls("runtime: windows")
                self.assertEqual((message["content"], message["main_window"]), (False, True))
                self.assertIn("wurde beendet", message["drawn"][0])
                self.assertEqual(message["drawn"][1:], ["Button: Erneut versuchen"])
                self.assertTrue(s.call("runtime: pressing the button")["found"])
                # Tried again: the dashboard, and the message gone.
                self.assertEqual([e["uri"] for e in s.calls("ICoreWebView2::Navigate")], [DASHBOARD + "/"] * 2)
                self.assertEqual((again["content"], again.get("drawn", [])), (True, []))

    def test_a_failed_making_with_a_web_view_shows_the_shell_s_page(self):
        s = self.client.run({
            "page_script": ["ok", {"fail": "0x80004005"}],
            "steps": [
                {"do": "process_failed", "kind": "browser_process_exited"},
                {"do": "await_document"},
                {"do": "windows"},
                {"do": "close_window"},
            ]})
        self.check_answered(s)
        self.assertRegex(s.stderr, r"^the web view could not be made again: .*the page script: [^\r\n]+ \(0x80004005\)\r\n$")
        self.assertIn("<title>The dashboard stopped</title>", s.call("ICoreWebView2::NavigateToString")["html"])
        self.assertEqual(s.calls("ICoreWebView2Controller::put_IsVisible")[-1]["value"], True)
        self.assertEqual(s.call("runtime: windows")["content"], True)

    def test_the_web_view_made_again_takes_the_system_s_colours_as_they_are_now(self):
        s = self.client.run({
            "steps": [
                {"do": "theme", "dark": True},
                {"do": "process_failed", "kind": "browser_process_exited"},
                {"do": "await_document"},
                {"do": "theme", "dark": False},
                {"do": "close_window"},
            ]})
        self.check_answered(s)
        schemes = [e["value"] for e in s.calls("ICoreWebView2Profile::put_PreferredColorScheme")]
        self.assertEqual(schemes, ["light", "dark", "dark", "light"])



def inverted_or_empty(bounds):
    left, top, right, bottom = bounds
    return right <= left or bottom <= top


class AWorkingDay(unittest.TestCase):
    """What a day's use asks of the binding besides the page: the system's colours changing while the web
    view is made again, minimizing and restoring, the focus after the shell's own buttons, logging off,
    and a page whose render process stops answering."""

    @classmethod
    def setUpClass(cls):
        cls.client = Client()
        cls.addClassCleanup(cls.client.close)

    def test_a_theme_change_while_the_web_view_is_made_again_reaches_the_new_one(self):
        for pending in ({"environment": ["ok", {"delay_ms": 800}]}, {"controller": ["ok", {"delay_ms": 800}]}):
            with self.subTest(pending=pending):
                s = self.client.run({
                    **pending,
                    "steps": [
                        {"do": "process_failed", "kind": "browser_process_exited"},
                        # Played while the environment, or the controller, is still on its way.
                        {"do": "theme", "dark": True},
                        {"do": "await_document"},
                        {"do": "theme", "dark": False},
                        {"do": "close_window"},
                    ]})
                self.assertEqual((s.status, s.stderr), (0, ""))
                # The new web view came after the change.
                self.assertLess(s.index("runtime: theme"), s.indices("ICoreWebView2Controller::get_CoreWebView2")[1])
                schemes = [e["value"] for e in s.calls("ICoreWebView2Profile::put_PreferredColorScheme")]
                self.assertEqual(schemes, ["light", "dark", "light"])

    def test_minimizing_hides_the_web_view_and_restoring_shows_it_as_it_was(self):
        s = self.client.run({
            "steps": [
                {"do": "minimize"},
                {"do": "pause", "ms": 200},
                {"do": "restore"},
                {"do": "pause", "ms": 200},
                # The strip shows; minimized again, the document changes to another site's.
                {"do": "navigate", "uri": "https://elsewhere.example/"},
                {"do": "minimize"},
                {"do": "pause", "ms": 200},
                {"do": "navigate", "uri": "https://other.example/"},
                {"do": "restore"},
                {"do": "pause", "ms": 200},
                {"do": "windows"},
                {"do": "close_window"},
            ]})
        self.assertEqual((s.status, s.stderr), (0, ""))
        self.assertEqual([e["iconic"] for e in s.calls("runtime: minimized")], [True, True])
        self.assertEqual([e["iconic"] for e in s.calls("runtime: restored")], [False, False])
        self.assertEqual([e["value"] for e in s.calls("ICoreWebView2Controller::put_IsVisible")],
                         [True, False, True, False, True])
        bounds = [e["value"] for e in s.calls("ICoreWebView2Controller::put_Bounds")]
        self.assertEqual([b for b in bounds if inverted_or_empty(b)], [])
        self.assertEqual(set(map(tuple, bounds)), {(0, 0, 1280, 860), (0, 32, 1280, 860)})
        # Restored, the web view is where it was, below the strip that names the site shown now.
        self.assertEqual(bounds[-1], [0, 32, 1280, 860])
        self.assertLess(s.indices("ICoreWebView2Controller::put_Bounds")[-1], s.index("runtime: windows"))
        self.assertEqual(s.call("runtime: windows")["beside_web_view"][0], "You are on other.example")

    def test_the_focus_goes_into_the_web_view_after_the_shell_s_buttons(self):
        strip = self.client.run({
            "steps": [
                {"do": "navigate", "uri": "https://elsewhere.example/"},
                {"do": "click_button", "text": "Back to the dashboard"},
                {"do": "pause", "ms": 200},
                {"do": "focus"},
                {"do": "close_window"},
            ]})
        # The browser process exits, the web view is not made again, and the window's Try again is pressed.
        try_again = [
            {"do": "process_failed", "kind": "browser_process_exited"},
            {"do": "pause", "ms": 1000},
            {"do": "press_button"},
            {"do": "await_document"},
            {"do": "pause", "ms": 200},
            {"do": "focus"},
            {"do": "close_window"},
        ]
        again = self.client.run({"environment": ["ok", {"fail": "0x80070005"}, "ok"], "steps": try_again})
        # Tried again, the runtime starts but fails to take the page script: the shell's page shows.
        stopped = self.client.run({
            "environment": ["ok", {"fail": "0x80070005"}, "ok"],
            "page_script": ["ok", {"fail": "0x80004005"}],
            "steps": try_again})
        self.assertIn("<title>The dashboard stopped</title>", stopped.call("ICoreWebView2::NavigateToString")["html"])
        for name, s in (("the strip's button", strip), ("Try again", again), ("Try again, the shell's page", stopped)):
            with self.subTest(name):
                self.assertEqual(s.status, 0)
                self.assertTrue(s.call("runtime: focus")["in_web_view"], s.call("runtime: focus"))
        for s in (strip, again):
            self.assertEqual(s.calls("ICoreWebView2::Navigate")[-1]["uri"], DASHBOARD + "/")

    def test_logging_off_lets_the_runtime_go_as_a_close_does(self):
        s = self.client.run({"steps": [{"do": "end_session"}]})
        self.assertEqual((s.status, s.stderr), (0, ""))
        # Asked, the window lets the session end.
        self.assertTrue(s.call("runtime: session may end")["answer"])
        ended = s.call("runtime: session ended")
        self.assertEqual((ended["web_view_open"], ended["environments"], ended["live_objects"]), (False, 0, 0))
        self.assertEqual(s.call("ICoreWebView2Controller::Close")["again"], False)
        self.assertLess(s.index("runtime: session may end"), s.index("ICoreWebView2Controller::Close"))

    def test_a_dashboard_that_stops_answering_is_named_and_opened_afresh(self):
        s = self.client.run({
            "steps": [
                {"do": "process_failed", "kind": "render_process_unresponsive", "reason": "unresponsive",
                 "exit_code": 259},
                {"do": "windows"},
                {"do": "click_button", "text": "Reload the dashboard"},
                {"do": "await_document"},
                {"do": "windows"},
                {"do": "focus"},
                {"do": "close_window"},
            ]})
        self.assertEqual((s.status, s.stderr), (0, ""))
        notice, after = s.calls("runtime: windows")
        self.assertEqual(sorted(notice["beside_web_view"]),
                         sorted(["The dashboard is not responding.", "Wait", "Reload the dashboard"]))
        self.assertIn([0, 32, 1280, 860], [e["value"] for e in s.calls("ICoreWebView2Controller::put_Bounds")])
        self.assertTrue(s.call("runtime: button clicked")["found"])
        # The hung page went with its web view; a new one shows the dashboard.
        self.assertEqual(s.calls("ICoreWebView2Controller::Close")[0]["again"], False)
        self.assertLess(s.index("ICoreWebView2Controller::Close"), s.indices("CreateCoreWebView2EnvironmentWithOptions")[1])
        self.assertEqual([e["uri"] for e in s.calls("ICoreWebView2::Navigate")], [DASHBOARD + "/"] * 2)
        self.assertEqual(s.call("runtime: document awaited")["uri"], DASHBOARD + "/")
        self.assertEqual((after["beside_web_view"], after["content"]), ([], True))
        self.assertTrue(s.call("runtime: focus")["in_web_view"])
        self.assertEqual(s.call("runtime: unloaded")["live_objects"], 0)

    def test_waiting_for_a_page_that_stops_answering_leaves_it_in_place(self):
        s = self.client.run({
            "steps": [
                {"do": "navigate", "uri": "https://elsewhere.example/"},
                {"do": "windows"},
                {"do": "process_failed", "kind": "render_process_unresponsive", "reason": "unresponsive",
                 "exit_code": 259},
                {"do": "windows"},
                {"do": "click_button", "text": "Warten"},
                {"do": "pause", "ms": 100},
                {"do": "windows"},
                # The runtime reports it again a few seconds later: the user chose to wait.
                {"do": "process_failed", "kind": "render_process_unresponsive", "reason": "unresponsive",
                 "exit_code": 259},
                {"do": "windows"},
                {"do": "close_window"},
            ]}, LC_ALL="de_DE.UTF-8")
        self.assertEqual((s.status, s.stderr), (0, ""))
        strip, notice, waited, reported_again = (e["beside_web_view"] for e in s.calls("runtime: windows"))
        self.assertEqual(sorted(notice), sorted(strip + ["elsewhere.example reagiert nicht.", "Warten",
                                                         "Zurück zum Dashboard"]))
        self.assertEqual((waited, reported_again), (strip, strip))
        # The web view makes room for the notice above the strip while it shows, and takes it back after.
        bounds = [e["value"] for e in s.calls("ICoreWebView2Controller::put_Bounds")]
        changes = [b for i, b in enumerate(bounds) if i == 0 or b != bounds[i - 1]]
        self.assertEqual(changes, [[0, 0, 1280, 860], [0, 32, 1280, 860], [0, 64, 1280, 860], [0, 32, 1280, 860]])
        self.assertEqual(len(s.calls("ICoreWebView2Environment::CreateCoreWebView2Controller")), 1)
        self.assertEqual(s.calls("ICoreWebView2Controller::Close")[0]["again"], False)


    def test_alt_home_while_the_page_hangs_ends_it_too(self):
        # The notice waved away, the page still hangs: the strip's way back makes a new web view as well.
        s = self.client.run({
            "steps": [
                {"do": "navigate", "uri": "https://elsewhere.example/"},
                {"do": "process_failed", "kind": "render_process_unresponsive", "reason": "unresponsive",
                 "exit_code": 259},
                {"do": "click_button", "text": "Wait"},
                {"do": "key", "virtual_key": VK_HOME, "alt": True},
                {"do": "await_document"},
                {"do": "windows"},
                {"do": "close_window"},
            ]})
        self.assertEqual((s.status, s.stderr), (0, ""))
        self.assertTrue(s.call("runtime: key")["handled"])
        self.assertEqual(len(s.calls("ICoreWebView2Environment::CreateCoreWebView2Controller")), 2)
        self.assertEqual(s.call("runtime: document awaited")["uri"], DASHBOARD + "/")
        self.assertEqual(s.call("runtime: windows")["beside_web_view"], [])

class Environments(unittest.TestCase):
    """Short sessions: what the environment's variables do, an older runtime, failures."""

    @classmethod
    def setUpClass(cls):
        cls.client = Client()
        cls.addClassCleanup(cls.client.close)

    def test_variables_and_an_older_runtime(self):
        folder = r"C:\korvelle-named-profile"
        session = self.client.run(
            {"interfaces": {"ICoreWebView2": 21}, "key_pattern": KEY_PATTERN,
             "steps": [bridge_request("top", "greet", DASHBOARD), bridge_request("frame", "greet", DASHBOARD, source="frame"),
                       {"do": "close_window"}]},
            WEBVIEW2_USER_DATA_FOLDER=folder,
            WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS="--remote-debugging-port=9222",
            WEBVIEW2_PIPE_FOR_SCRIPT_DEBUGGER="korvelle",
            WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER="true",
            LC_ALL="de_DE.UTF-8")
        self.assertEqual((session.status, session.stderr), (0, ""))
        environment = session.call("CreateCoreWebView2EnvironmentWithOptions")
        # The named folder holds; nothing that opens a debugging port or adds switches reaches the loader.
        self.assertEqual(environment["variables"], {"WEBVIEW2_USER_DATA_FOLDER": folder})
        self.assertEqual(environment["effective_user_data_folder"], folder)
        self.assertEqual(environment["additional_browser_arguments"], ARGUMENTS)
        self.assertEqual(environment["language"], "de-DE")
        # A runtime without source kinds: the filters see the top-level document's requests only.
        self.assertEqual([e["uri"] for e in session.calls("ICoreWebView2::AddWebResourceRequestedFilter")],
                         ["http://ipc.localhost/*", "http://asset.localhost/*"])
        self.assertTrue(session.request("top")["intercepted"])
        self.assertFalse(session.request("frame")["intercepted"])

    def check_failure(self, script, report):
        """`report` is a regular expression for what follows the setup hook's report."""
        session = self.client.run(script)
        self.assertEqual(session.status, 101)
        self.assertRegex(session.stderr, "^" + re.escape(SETUP_FAILED) + report + "\r\n$")
        self.assertEqual(session.calls("ICoreWebView2::Navigate"), [])
        return session

    def test_the_environment_failing(self):
        # The system's text for the error, then its number.
        self.check_failure({"environment": {"fail": "0x80070005"}}, r"the runtime's environment: [^\r\n]+ \(0x80070005\)")

    def test_the_controller_failing(self):
        self.check_failure({"controller": {"fail": "0x80004005"}}, r"the web view's controller: [^\r\n]+ \(0x80004005\)")

    def test_the_browser_process_exiting_while_the_web_view_is_made(self):
        self.check_failure({"page_script": {"exit": True}},
                           "the page script: the runtime's browser process exited")

    def test_a_quit_while_waiting_for_the_environment(self):
        self.check_failure({"environment": "quit"}, r"the runtime's environment: the application quit before it was ready")

    def test_the_user_closing_the_window_while_waiting_for_the_controller(self):
        self.check_failure({"controller": "close"}, "the web view's controller: the window was closed")

    def test_a_window_closed_before_its_controller_arrives(self):
        # The start fails at once; the process ends before the runtime's late answer would come.
        session = self.check_failure({"controller": "late"}, "the web view's controller: the window was closed")
        self.assertEqual(session.calls("runtime: controller created"), [])

    def test_a_quit_with_the_window_open_lets_the_runtime_go(self):
        session = self.client.run({"steps": [{"do": "quit"}]})
        self.assertEqual((session.status, session.stderr), (0, ""))
        self.assertEqual(session.call("ICoreWebView2Controller::Close")["again"], False)
        self.assertEqual(session.call("runtime: unloaded")["live_objects"], 0)

    def test_a_library_of_a_system_name_beside_the_program_is_not_loaded(self):
        # A system library that Wine does not build in, in the system folder and planted beside the
        # program: a load by its name alone finds the system's.
        planted = ARGS.windows_build / "tests/wine/korvelle-planted.dll"
        system = self.client.wine.prefix / "drive_c" / "windows" / "system32" / "cryptbase.dll"
        beside = self.client.folder / "cryptbase.dll"
        shutil.copy2(planted, system)
        shutil.copy2(planted, beside)
        try:
            session = self.client.run({"steps": [{"do": "load_library", "name": "cryptbase.dll"}, {"do": "close_window"}]})
        finally:
            beside.unlink()
            system.unlink()
        self.assertEqual((session.status, session.stderr), (0, ""))
        self.assertEqual(session.call("runtime: library loaded")["path"].lower(), r"c:\windows\system32\cryptbase.dll")

    def test_a_client_that_breaks_the_rules_fails_its_session(self):
        # Not the product: a test program that calls the controller from another thread, then once closed.
        shutil.copy2(ARGS.windows_build / "tests/wine/korvelle-breaching-client.exe", self.client.folder)
        with self.assertRaises(RuleBreach) as caught:
            self.client.run({}, program="korvelle-breaching-client.exe")
        self.assertEqual([(b["breach"], b["method"], b["answer"]) for b in caught.exception.breaches], [
            ("a call off the runtime's thread", "ICoreWebView2Controller::put_IsVisible", "0x8001010E"),
            ("a call once closed", "ICoreWebView2Controller::put_IsVisible", "0x8007139F")])

    def test_slow_completions_are_awaited(self):
        session = self.client.run({"environment": {"delay_ms": 400}, "controller": {"delay_ms": 400},
                                   "steps": [{"do": "close_window"}]})
        self.assertEqual((session.status, session.stderr), (0, ""))
        self.assertEqual([e["uri"] for e in session.calls("ICoreWebView2::Navigate")], [DASHBOARD + "/"])


def bench(runs):
    client = Client()
    try:
        figures = []
        for _ in range(runs):
            session = client.run({"steps": [{"do": "close_window"}]})
            figures.append(session.call("ICoreWebView2::Navigate")["since_process_start_ms"])
        print(f"Wine, process start to dashboard navigation: median {statistics.median(figures):.0f} ms "
              f"over {runs} runs ({', '.join(f'{f:.0f}' for f in figures)})")
    finally:
        client.close()


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--windows-build", type=pathlib.Path, required=True, help="the windows preset's build folder")
    parser.add_argument("--prefix", type=pathlib.Path, required=True, help="the Wine prefix to use or create")
    parser.add_argument("--bench", type=int, default=0, help="run this many sessions and print the start-up time")
    ARGS, rest = parser.parse_known_args()
    ARGS.windows_build = ARGS.windows_build.absolute()
    wine_test.ARGS = ARGS
    if ARGS.bench:
        bench(ARGS.bench)
        return
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
