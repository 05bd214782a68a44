"""A local https server for the end-to-end tests and the benchmarks.

It serves the files of one folder ("/" is index.html), answers POST /report by recording the JSON body
the page sent with the time.monotonic() of its arrival, and GET /report with the script that sends
such reports (report.js beside this file, which the test pages share). Paths under a prefix given in
`sign_in` ask for a name and password (HTTP Basic) before they are served, with a realm of the test's
choosing; a request without the right ones gets 401 and a page that reports it. It records every request
(method, target, every header in the order received) and every connection whose TLS handshake failed.
It runs on threads in the caller's own process, which reads and waits on the records through
`HttpsServer.records`.

For the tests' own small servers, which answer as no web server would (drop the connection, hold it,
answer on every address), `RawServer` listens and hands each connection to a function of the test's, and
`read_request()` reads one request's head from a socket.
"""

import base64
import ctypes
import contextlib
import ctypes.util
import dataclasses
import http.server
import json
import mimetypes
import pathlib
import socket
import ssl
import sys
import threading
import time
import urllib.parse

REPORT_PATH = "/report"
REPORT_SCRIPT = pathlib.Path(__file__).with_name("report.js")
# What a request refused a sign-in gets: a page that says so, to the test through /report.
REFUSED_PAGE = (b'<!doctype html><meta charset="utf-8"><title>Not signed in</title><script src="/report"></script>'
                b'<script>report({event: "sign-in-refused"});</script><body>401 not signed in</body>\n')


@dataclasses.dataclass(frozen=True)
class SignIn:
    """A name and password that paths under a prefix ask for, and the realm they name when they do."""
    realm: str
    user: str
    password: str

    def challenge(self):
        quoted = self.realm.replace("\\", "\\\\").replace('"', '\\"')
        return f'Basic realm="{quoted}", charset="UTF-8"'

    def accepts(self, authorization):
        expected = base64.b64encode(f"{self.user}:{self.password}".encode()).decode()
        return authorization == f"Basic {expected}"


@dataclasses.dataclass(frozen=True)
class Request:
    method: str
    target: str                           # as sent: path and query
    headers: tuple[tuple[str, str], ...]  # (name, value) pairs in the order received
    arrived: float = 0.0                  # time.monotonic() when its head had been read

    @property
    def path(self):
        return urllib.parse.urlsplit(self.target).path

    def header_values(self, name):
        return [value for key, value in self.headers if key.lower() == name.lower()]


def read_request(connection, limit=65536):
    """Reads the head of one request (its request line and headers, up to the blank line) from a
    connected socket, plain or TLS, and returns it as text; less when the peer stops sending first."""
    data = b""
    while b"\r\n\r\n" not in data and len(data) < limit:
        chunk = connection.recv(4096)
        if not chunk:
            break
        data += chunk
    return data.decode(errors="replace")


class Records:
    """What the server saw, safe to read from the test's thread while the server runs."""

    def __init__(self):
        self._changed = threading.Condition()
        self._requests = []
        self._reports = []
        self._report_arrivals = []  # time.monotonic() of each report's arrival, in step with _reports
        self._tls_failures = []
        self._errors = []

    def _add(self, kind, item):
        with self._changed:
            getattr(self, kind).append(item)
            self._changed.notify_all()

    def _add_report(self, body):
        with self._changed:
            self._reports.append(body)
            self._report_arrivals.append(time.monotonic())
            self._changed.notify_all()

    @property
    def requests(self):
        with self._changed:
            return list(self._requests)

    @property
    def reports(self):
        with self._changed:
            return list(self._reports)

    @property
    def tls_failures(self):
        with self._changed:
            return list(self._tls_failures)

    @property
    def errors(self):
        with self._changed:
            return list(self._errors)

    def wait(self, predicate, timeout, what):
        """Waits until predicate(records) returns something true and returns it; raises TimeoutError
        naming `what` and listing what was seen."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                found = predicate(self)
                if found:
                    return found
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(f"no {what} within {timeout:g} s; {self.summary()}")
                self._changed.wait(left)

    def wait_for_report(self, event, timeout=60, after=0):
        """Waits for the first report whose "event" is `event`, among those from the `after`-th on,
        and returns its body."""
        return self.wait_for_report_arrival(event, timeout, after)[1]

    def wait_for_report_arrival(self, event, timeout=60, after=0):
        """As wait_for_report, but returns (time.monotonic() when the report arrived, body)."""
        def found(records):
            arrivals = zip(records._report_arrivals[after:], records._reports[after:])
            return next(((at, body) for at, body in arrivals if body.get("event") == event), None)
        return self.wait(found, timeout, f'report "{event}"')

    def summary(self):
        with self._changed:
            lines = [f"requests: {[f'{r.method} {r.target}' for r in self._requests]}",
                     f"reports: {self._reports}"]
            if self._tls_failures:
                lines.append(f"TLS handshake failures: {self._tls_failures}")
            if self._errors:
                lines.append(f"server errors: {self._errors}")
            return "; ".join(lines)


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "KorvelleTestServer/1"
    sys_version = ""
    timeout = 60

    def setup(self):
        # The handshake runs here, on the connection's own thread, so one stalled client stalls
        # nothing else.
        self.handshake_failed = False
        raw = self.request
        raw.settimeout(self.timeout)
        if self.server.tls is None:
            super().setup()
            return
        try:
            self.request = self.server.tls.wrap_socket(raw, server_side=True)
        except (ssl.SSLError, OSError) as error:
            self.server.records._add("_tls_failures", f"{type(error).__name__}: {error}")
            self.handshake_failed = True
            return
        super().setup()

    def handle(self):
        if not self.handshake_failed:
            super().handle()

    def finish(self):
        # The server closes only the plain socket it accepted, which the TLS one took over.
        if not self.handshake_failed:
            try:
                super().finish()
            finally:
                if self.server.tls is not None:
                    self.request.close()

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass

    def _record(self):
        self.server.records._add("_requests", Request(self.command, self.path, tuple(self.headers.items()),
                                                            time.monotonic()))

    def _send(self, status, body=b"", content_type=None):
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        for name, value in self.server.extra_headers.get(urllib.parse.urlsplit(self.path).path, {}).items():
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def _file_for(self, path):
        relative = urllib.parse.unquote(path).lstrip("/") or "index.html"
        candidate = (self.server.pages / relative).resolve()
        if candidate.is_file() and candidate.is_relative_to(self.server.pages):
            return candidate
        return None

    def _signed_in(self, path):
        """Whether the request may have `path`; answers 401 when it may not."""
        for prefix, sign_in in self.server.sign_in.items():
            if path.startswith(prefix) and path != REPORT_PATH and not sign_in.accepts(self.headers.get("Authorization")):
                self.send_response(401)
                self.send_header("WWW-Authenticate", sign_in.challenge())
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(REFUSED_PAGE)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                if self.command != "HEAD":
                    self.wfile.write(REFUSED_PAGE)
                return False
        return True

    def do_GET(self):
        self._record()
        path = urllib.parse.urlsplit(self.path).path
        if not self._signed_in(path):
            return
        found = REPORT_SCRIPT if path == REPORT_PATH else self._file_for(path)
        if found is None:
            self._send(404, b"not found\n", "text/plain; charset=utf-8")
            return
        content_type = mimetypes.guess_type(found.name)[0] or "application/octet-stream"
        if content_type.startswith("text/") or content_type in ("application/javascript", "application/json",
                                                                 "image/svg+xml"):
            content_type += "; charset=utf-8"
        self._send(200, found.read_bytes(), content_type)

    do_HEAD = do_GET

    def do_POST(self):
        self._record()
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length)
        if urllib.parse.urlsplit(self.path).path != REPORT_PATH:
            self._send(404, b"not found\n", "text/plain; charset=utf-8")
            return
        try:
            report = json.loads(body)
        except ValueError:
            report = {"event": "unreadable", "body": body.decode(errors="replace")}
        if not isinstance(report, dict):
            report = {"event": "unreadable", "body": report}
        self.server.records._add_report(report)
        self._send(204)

    def _refuse(self):
        self._record()
        self._send(405, b"method not allowed\n", "text/plain; charset=utf-8")

    do_PUT = do_DELETE = do_PATCH = do_OPTIONS = _refuse


class _Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client dropping a kept-alive connection is ordinary; anything is kept for the report
        # instead of a traceback on the test's output.
        error = sys.exc_info()[1]
        self.records._add("_errors", f"{type(error).__name__}: {error}")


def _name_client_authorities(tls, client_ca):
    """Makes `tls` (an ssl.SSLContext) name the authorities of the PEM file `client_ca` when it asks a
    client for its certificate. Python's ssl module has no call for it; OpenSSL's own is called on the
    context's SSL_CTX, the first field after the object's header in CPython's context object."""
    library = ctypes.CDLL(ctypes.util.find_library("ssl") or "libssl.so.3")
    library.SSL_load_client_CA_file.restype = ctypes.c_void_p
    library.SSL_load_client_CA_file.argtypes = [ctypes.c_char_p]
    library.SSL_CTX_set_client_CA_list.restype = None
    library.SSL_CTX_set_client_CA_list.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    names = library.SSL_load_client_CA_file(str(client_ca).encode())
    if not names:
        raise ValueError(f"no authority in {client_ca}")
    context = ctypes.c_void_p.from_address(id(tls) + 2 * ctypes.sizeof(ctypes.c_void_p)).value
    library.SSL_CTX_set_client_CA_list(context, names)


class HttpsServer:
    """Serves `pages` over https on 127.0.0.1:`port` (0 picks a free port) with the given PEM files,
    or over plain http when no certificate is given. `headers` adds response headers by path. With
    `client_ca` (a PEM file) the server asks every client for a certificate issued by it, and refuses
    the handshake without one; with `name_client_ca` it names that authority when it asks, as servers
    that accept several do. `sign_in` maps path prefixes to the SignIn they ask for."""

    def __init__(self, pages, certificate, key, port=0, headers=None, client_ca=None, name_client_ca=False,
                 sign_in=None):
        self.pages = pathlib.Path(pages).resolve()
        self.records = Records()
        tls = None
        if certificate is not None:
            tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            tls.load_cert_chain(str(certificate), str(key))
            if client_ca is not None:
                tls.verify_mode = ssl.CERT_REQUIRED
                tls.load_verify_locations(str(client_ca))
                if name_client_ca:
                    _name_client_authorities(tls, client_ca)
        try:
            self._server = _Server(("127.0.0.1", port), _Handler)
        except OSError as error:
            raise OSError(f"cannot listen on 127.0.0.1:{port}: {error}") from error
        self._server.tls = tls
        self._server.extra_headers = headers or {}
        self._server.sign_in = sign_in or {}
        self._server.pages = self.pages
        self._server.records = self.records
        self._thread = threading.Thread(target=self._server.serve_forever, name="https-server", daemon=True)

    @property
    def port(self):
        return self._server.server_address[1]

    @property
    def origin(self):
        return f"{'https' if self._server.tls else 'http'}://127.0.0.1:{self.port}"

    def start(self):
        self._thread.start()
        return self

    def stop(self):
        if self._thread.is_alive():
            self._server.shutdown()
            self._thread.join()
        self._server.server_close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


class RawServer:
    """Listens on `address` ((host, port); port 0 picks a free one) and, on a daemon thread, accepts one
    connection after the other and calls `serve(connection)` with each. `serve` owns the connection: it
    closes it (a `with connection:` block) or keeps it. With `certificate` and `key` (PEM files) each
    connection's TLS handshake is done first and `serve` gets the TLS socket; a connection whose handshake
    fails is closed and the next one taken. `timeout` is set on each connection before the handshake. An
    OSError or ssl.SSLError out of `serve`, as when the client hangs up, closes that connection only."""

    def __init__(self, serve, address=("127.0.0.1", 0), certificate=None, key=None, timeout=None):
        self._serve = serve
        self._timeout = timeout
        self._tls = None
        if certificate is not None:
            self._tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            self._tls.load_cert_chain(str(certificate), str(key))
        try:
            self._listener = socket.create_server(address)
        except OSError as error:
            raise OSError(f"cannot listen on {address[0]}:{address[1]}: {error}") from error
        self.port = self._listener.getsockname()[1]
        self._thread = threading.Thread(target=self._accept, name="raw-server", daemon=True)
        self._thread.start()

    def _accept(self):
        while True:
            try:
                connection, _ = self._listener.accept()
            except OSError:
                return
            try:
                connection.settimeout(self._timeout)
                if self._tls is not None:
                    connection = self._tls.wrap_socket(connection, server_side=True)
                self._serve(connection)
            except (OSError, ssl.SSLError):
                connection.close()

    def stop(self):
        """Stops listening; connections `serve` kept stay open. A listener closed while its thread waits
        in accept() would go on listening: it is shut down first."""
        with contextlib.suppress(OSError):
            self._listener.shutdown(socket.SHUT_RDWR)
        self._listener.close()
