"""What the start-up bench runs its programs on: an X server of its own, a local https server for the
page, and a fresh home and XDG folders for each run.

The https server keeps the page's files in memory and notes, with time.monotonic(), when each report
(POST /report, a JSON object) arrived, so the bench times the page's load event as the server saw it.
"""

import http.server
import json
import mimetypes
import os
import pathlib
import ssl
import sys
import threading
import time

# The X server is the end-to-end harness's.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "client_harness"))
from harness import Xvfb  # noqa: E402,F401

REPORT_PATH = "/report"


def run_environment(root, display):
    """A whole environment for one run: fresh home and XDG folders under `root`, the display, no session
    bus, a UTF-8 locale and the search path; nothing else is inherited."""
    root = pathlib.Path(root)
    folders = {"HOME": "home", "XDG_CONFIG_HOME": "home/.config", "XDG_DATA_HOME": "home/.local/share",
               "XDG_STATE_HOME": "home/.local/state", "XDG_CACHE_HOME": "home/.cache", "XDG_RUNTIME_DIR": "runtime"}
    environment = {}
    for name, relative in folders.items():
        path = root / relative
        path.mkdir(parents=True, exist_ok=True, mode=0o700)
        environment[name] = str(path)
    environment.update(PATH=os.environ.get("PATH", "/usr/bin:/bin"), LANG="C.UTF-8",
                       DBUS_SESSION_BUS_ADDRESS="disabled:", DISPLAY=display)
    return environment


class Reports:
    """The reports received, each as (monotonic arrival time, body); safe to read while the server runs."""

    def __init__(self):
        self._changed = threading.Condition()
        self._items = []

    def add(self, body):
        with self._changed:
            self._items.append((time.monotonic(), body))
            self._changed.notify_all()

    def count(self):
        with self._changed:
            return len(self._items)

    def wait(self, event, after, timeout):
        """The first (time, body) whose "event" is `event` among the reports from the `after`-th on;
        None if none comes within `timeout` seconds."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                for item in self._items[after:]:
                    if item[1].get("event") == event:
                        return item
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._changed.wait(left)


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "KorvelleBench/1"
    sys_version = ""
    timeout = 60

    def setup(self):
        # The handshake runs on the connection's own thread.
        self.request.settimeout(self.timeout)
        try:
            self.request = self.server.tls.wrap_socket(self.request, server_side=True)
            self.handshake_failed = False
        except (ssl.SSLError, OSError):
            self.handshake_failed = True
        super().setup()

    def handle(self):
        if not self.handshake_failed:
            super().handle()

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass

    def _send(self, status, body=b"", content_type=None):
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_GET(self):
        name = self.path.split("?")[0].lstrip("/") or "index.html"
        found = self.server.files.get(name)
        if found is None:
            self._send(404, b"not found\n", "text/plain; charset=utf-8")
        else:
            self._send(200, *found)

    do_HEAD = do_GET

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
        if self.path != REPORT_PATH:
            self._send(404, b"not found\n", "text/plain; charset=utf-8")
            return
        try:
            report = json.loads(body)
        except ValueError:
            report = None
        self.server.reports.add(report if isinstance(report, dict) else {"event": "unreadable"})
        self._send(204)


class _Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A program killed at the end of its run drops its connections; that is expected.
        pass


class HttpsServer:
    """Serves the files of `pages` over https on 127.0.0.1:`port` with the given PEM files."""

    def __init__(self, pages, certificate, key, port):
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(str(certificate), str(key))
        self.reports = Reports()
        self._server = _Server(("127.0.0.1", port), _Handler)
        self._server.tls = tls
        self._server.reports = self.reports
        self._server.files = {}
        for path in pathlib.Path(pages).iterdir():
            content_type = mimetypes.guess_type(path.name)[0] or "application/octet-stream"
            if content_type.startswith("text/") or content_type in ("application/javascript", "image/svg+xml"):
                content_type += "; charset=utf-8"
            self._server.files[path.name] = (path.read_bytes(), content_type)
        self._thread = threading.Thread(target=self._server.serve_forever, name="https-server", daemon=True)

    def start(self):
        self._thread.start()
        return self

    def stop(self):
        if self._thread.is_alive():
            self._server.shutdown()
            self._thread.join()
        self._server.server_close()
