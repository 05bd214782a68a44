"""What the dashboard's server sees of the client: which page it loads, the user-agent on every request
(the document, its stylesheet, script and image, and the page's own fetch() calls), and that it talks
to no server but one presenting the certificate the build trusts."""

import base64
import re
import tempfile
import unittest

import harness
import make_certificate

CONFIG = harness.Config.load()
USER_AGENT = "KorvelleDesktop/0.1.1"


class DashboardLoadTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stage = harness.Stage(CONFIG)
        cls.addClassCleanup(cls.stage.close)
        cls.client, cls.window, cls.loaded = cls.stage.open_dashboard()
        cls.requests = cls.stage.records.requests

    def test_address_without_a_path_loads_the_root_page(self):
        first = self.requests[0]
        self.assertEqual((first.method, first.target), ("GET", "/"))
        self.assertEqual(self.loaded["href"], f"https://127.0.0.1:{CONFIG.port}/")
        self.assertEqual(first.header_values("Host"), [f"127.0.0.1:{CONFIG.port}"])
        # The page ran its script and its fetch() was answered.
        self.assertEqual(self.loaded["status"], {"service": "korvelle", "state": "ok"})

    def test_every_request_carries_the_client_user_agent(self):
        made = {(request.method, request.path) for request in self.requests}
        expected = {("GET", "/"), ("GET", "/style.css"), ("GET", "/app.js"), ("GET", "/mark.svg"),
                    ("GET", "/status.json"), ("POST", "/report")}
        self.assertLessEqual(expected, made, self.stage.records.summary())
        for request in self.requests:
            with self.subTest(request=f"{request.method} {request.target}"):
                self.assertEqual(request.header_values("User-Agent"), [USER_AGENT])
        self.assertEqual(self.loaded["userAgent"], USER_AGENT, "navigator.userAgent")


class CertificateTrustTest(unittest.TestCase):
    def test_a_server_with_another_certificate_for_the_same_host_gets_no_request(self):
        with tempfile.TemporaryDirectory() as folder:
            certificate, key = make_certificate.make(folder, subject="Korvelle impostor")
            with harness.Stage(CONFIG, certificate=certificate, key=key) as stage:
                client = stage.launch()
                stage.screen.wait_for_window(client)
                # The first thing the server sees decides: a refused handshake, or a request.
                stage.records.wait(lambda records: records.tls_failures or records.requests,
                                   harness.START_TIMEOUT, "connection")
                self.assertEqual(stage.records.requests, [], stage.records.summary())
                self.assertTrue(stage.records.tls_failures)

    def test_only_the_test_build_embeds_the_test_certificate(self):
        pem = CONFIG.certificate.read_text()
        body = re.search(r"-----BEGIN CERTIFICATE-----\n(.*?)-----END CERTIFICATE-----", pem, re.DOTALL)[1]
        forms = [body.encode(), base64.b64decode(body)]  # as PEM text or as DER bytes

        def embeds(path):
            data = path.read_bytes()
            return any(form in data for form in forms)

        # The trust is the web context's, which lives in the module each program loads.
        self.assertTrue(embeds(CONFIG.client_module), "the test build's trust is found this way")
        self.assertFalse(embeds(CONFIG.product_client) or embeds(CONFIG.product_module),
                         "the product build trusts the test certificate")


if __name__ == "__main__":
    unittest.main()
