"""A page that cannot be loaded is replaced by the shell's own page: what could not be reached, what went
wrong in plain words, and "Try again", which loads the address anew. Each kind is met for real: a port
nobody listens on, a name that does not resolve, a server whose certificate is not trusted, a server that
drops the connection. A page the server sends with an error status is shown as sent. The test reads what
the window shows as a user would copy it: select all, copy, and read the clipboard."""

import contextlib
import json
import pathlib
import tempfile
import threading
import unittest

import harness
import make_certificate
import server as https
from forwarding_dashboard import DASHBOARD
from free_port import unused_ports

CONFIG = harness.Config.load()
HEADING = "This page cannot be reached"


class DroppingServer:
    """Takes the connection and the TLS handshake with the trusted certificate, reads the request, and
    closes the connection without a word."""

    def __init__(self):
        self.requests = 0
        self._server = https.RawServer(self._drop, certificate=CONFIG.certificate, key=CONFIG.key,
                                       timeout=harness.START_TIMEOUT)
        self.port = self._server.port

    def _drop(self, secure):
        with secure:
            https.read_request(secure)
            self.requests += 1

    def stop(self):
        self._server.stop()


class HoldingServer:
    """Takes connections and holds them unanswered until released, then closes them all."""

    def __init__(self, port=0):
        self.connections = []
        self._lock = threading.Lock()
        self._server = https.RawServer(self._hold, ("127.0.0.1", port))
        self.port = self._server.port

    def _hold(self, connection):
        with self._lock:
            self.connections.append(connection)

    def release(self):
        with self._lock:
            for connection in self.connections:
                connection.close()
            self.connections.clear()

    def stop(self):
        self._server.stop()
        self.release()


class LoadFailuresTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._exits = contextlib.ExitStack()
        cls.folder = pathlib.Path(cls._exits.enter_context(tempfile.TemporaryDirectory(prefix="korvelle-failures-")))
        cls.pages = cls.folder / "pages"
        cls.pages.mkdir()
        (cls.pages / "index.html").write_text(DASHBOARD, encoding="utf-8")
        cls.stage = cls._exits.enter_context(harness.Stage(CONFIG, pages=cls.pages))

    @classmethod
    def tearDownClass(cls):
        cls._exits.close()

    def open(self, address):
        """Starts the client, whose dashboard moves on to `address`; returns the client and its window."""
        (self.pages / "plan.json").write_text(json.dumps({"next": address}), encoding="utf-8")
        client = self.stage.launch()
        self.addCleanup(client.stop)
        return client, self.stage.screen.wait_for_window(client)

    def shown_text(self, client, accept):
        return self.stage.screen.wait_for_copied_text(accept, client)

    def failure_page(self, client, address):
        text = self.shown_text(client, lambda shown: HEADING in shown)
        self.assertIn(address, text)
        self.assertIn("Try again", text)
        return text

    def test_a_port_nobody_listens_on_then_try_again_or_reload(self):
        # "Try again", reached from the keyboard, and the reload key each load the address anew once the
        # server is up.
        for keys in (("Tab", "Return"), ("F5",)):
            with self.subTest(keys=keys):
                port = unused_ports()[0]
                address = f"https://127.0.0.1:{port}/board.html"
                client, _ = self.open(address)
                text = self.failure_page(client, address)
                self.assertIn("refused the connection", text)

                later = https.HttpsServer(self.pages, CONFIG.certificate, CONFIG.key, port).start()
                self.addCleanup(later.stop)
                (self.pages / "plan.json").write_text("{}", encoding="utf-8")
                (self.pages / "board.html").write_text(DASHBOARD, encoding="utf-8")
                self.stage.screen.key(*keys)
                report = later.records.wait_for_report("loaded", harness.START_TIMEOUT)
                self.assertEqual(report["href"], address)
                client.stop()

    def test_try_again_shows_that_it_tries_then_the_new_outcome(self):
        # The first load is refused; the server then takes connections and holds them: while the try is
        # on its way the page says it is trying, and once the server drops them the failure page says
        # that it tried again, and when.
        port = unused_ports()[0]
        address = f"https://127.0.0.1:{port}/board.html"
        client, _ = self.open(address)
        text = self.failure_page(client, address)
        self.assertIn("refused the connection", text)
        self.assertNotIn("Tried again", text)

        server = HoldingServer(port)
        self.addCleanup(server.stop)
        self.stage.screen.key("Tab", "Return")
        trying = self.shown_text(client, lambda shown: "Trying again" in shown)
        self.assertIn(address, trying)
        self.assertNotIn("Try again\n", trying)
        self.assertTrue(server.connections, "the try reached the server")

        server.release()
        server.stop()
        text = self.failure_page(client, address)
        self.assertRegex(text, r"Tried again at \S+: the page still cannot be reached\.")

    def test_a_name_that_does_not_resolve(self):
        address = "https://korvelle-check.invalid/"
        client, _ = self.open(address)
        text = self.failure_page(client, address)
        self.assertIn("The name \u201Ckorvelle-check.invalid\u201D was not found", text)

    def test_a_certificate_that_is_not_trusted_offers_no_way_past_it(self):
        other = self.folder / "other-certificate"
        make_certificate.make(other, subject="Not the test server")
        untrusted = https.HttpsServer(self.pages, other / "certificate.pem", other / "key.pem").start()
        self.addCleanup(untrusted.stop)
        address = f"https://127.0.0.1:{untrusted.port}/"
        client, _ = self.open(address)
        text = self.failure_page(client, address)
        self.assertIn("is not trusted", text)
        self.assertEqual(untrusted.records.requests, [])
        for way_past in ("continue", "proceed", "anyway", "accept", "advanced"):
            self.assertNotIn(way_past, text.lower())
        # Trying again checks the certificate again: it fails as before, and no request is made.
        failures = len(untrusted.records.tls_failures)
        self.stage.screen.key("Tab", "Return")
        untrusted.records.wait(lambda records: len(records.tls_failures) > failures, harness.START_TIMEOUT,
                               "a second handshake")
        self.failure_page(client, address)
        self.assertEqual(untrusted.records.requests, [])

    def test_a_server_that_drops_the_connection(self):
        dropping = DroppingServer()
        self.addCleanup(dropping.stop)
        address = f"https://127.0.0.1:{dropping.port}/"
        client, _ = self.open(address)
        text = self.failure_page(client, address)
        self.assertIn("dropped the connection", text)
        self.assertGreater(dropping.requests, 0)

    def test_an_error_status_is_shown_as_sent(self):
        client, _ = self.open("/missing-page")
        text = self.shown_text(client, lambda shown: shown.strip() == "not found")
        self.assertNotIn(HEADING, text)


if __name__ == "__main__":
    unittest.main()
