"""A web proxy on 127.0.0.1 for the proxy tests: it tunnels CONNECT requests to their target and
records each (the target and the Proxy-Authorization header it came with), asks for a password
(407, Basic) where it is given one, and answers a plain GET of /proxy.pac with the PAC file it holds,
counting those fetches."""

import base64
import select
import socket
import socketserver
import threading


class _Handler(socketserver.StreamRequestHandler):
    def handle(self):
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.request.recv(4096)
            if not chunk:
                return
            head += chunk
            if len(head) > 65536:
                return
        lines = head.split(b"\r\n\r\n", 1)[0].decode("latin-1").split("\r\n")
        method, target, _ = (lines[0].split(" ") + ["", ""])[:3]
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        proxy = self.server.proxy
        if method == "GET" and target == "/proxy.pac" and proxy.pac is not None:
            proxy._record("pac_fetches", target)
            body = proxy.pac.encode()
            self.request.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/x-ns-proxy-autoconfig\r\n"
                                 b"Content-Length: %d\r\nConnection: close\r\n\r\n%s" % (len(body), body))
            return
        if method != "CONNECT":
            self.request.sendall(b"HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            return
        authorization = headers.get("proxy-authorization")
        proxy._record("connects", {"target": target, "authorization": authorization})
        if proxy.credentials and authorization != proxy.expected_authorization():
            self.request.sendall(b'HTTP/1.1 407 Proxy Authentication Required\r\n'
                                 b'Proxy-Authenticate: Basic realm="korvelle-test"\r\n'
                                 b"Content-Length: 0\r\nConnection: close\r\n\r\n")
            return
        host, _, port = target.rpartition(":")
        if host not in ("127.0.0.1", "localhost"):  # the tests' own servers only
            self.request.sendall(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            return
        try:
            upstream = socket.create_connection(("127.0.0.1", int(port)), timeout=30)
        except (OSError, ValueError):
            self.request.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            return
        with upstream:
            self.request.sendall(b"HTTP/1.1 200 Connection Established\r\n\r\n")
            sockets = [self.request, upstream]
            while True:
                readable, _, _ = select.select(sockets, [], [], 60)
                if not readable:
                    return
                for source in readable:
                    data = source.recv(65536)
                    if not data:
                        return
                    (upstream if source is self.request else self.request).sendall(data)


class _Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


class RecordingProxy:
    def __init__(self, credentials=None, pac=None):
        self.credentials = credentials  # (user, password), or None for a proxy that asks for none
        self.pac = pac  # the PAC file's text, or None
        self._lock = threading.Lock()
        self._records = {"connects": [], "pac_fetches": []}
        self._server = None

    def expected_authorization(self):
        user, password = self.credentials
        return "Basic " + base64.b64encode(f"{user}:{password}".encode()).decode()

    def _record(self, kind, item):
        with self._lock:
            self._records[kind].append(item)

    @property
    def connects(self):
        with self._lock:
            return list(self._records["connects"])

    @property
    def pac_fetches(self):
        with self._lock:
            return len(self._records["pac_fetches"])

    @property
    def port(self):
        return self._server.server_address[1]

    def start(self):
        self._server = _Server(("127.0.0.1", 0), _Handler)
        self._server.proxy = self
        threading.Thread(target=self._server.serve_forever, daemon=True).start()
        return self

    def stop(self):
        if self._server:
            self._server.shutdown()
            self._server.server_close()
            self._server = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
