"""A page that failed for want of a network is tried again by itself, once, when the desktop's network
monitor reports the network back. Run as a program, the module starts itself again with unshare in a
network namespace of its own, where the test makes and mends the loss for real: only the loopback
interface is up and there is no default route (the monitor says the network is gone), so an address
outside it cannot be reached; then the address is given to the loopback interface and a default route
added (the monitor says the network is back), and the page loads without anyone pressing a key."""

import os
import pathlib
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import harness
import server as https
from forwarding_dashboard import DASHBOARD

CONFIG = harness.Config.load()
INSIDE = "KORVELLE_E2E_OWN_NETWORK"
ADDRESS = "10.213.7.1"  # nowhere, until the test gives it to the loopback interface


def ip(*arguments):
    subprocess.run(["ip", *arguments], check=True, stdin=subprocess.DEVNULL, capture_output=True)


class PlainServer:
    """Answers every request on all addresses of a port with a small page, and keeps the request lines."""

    def __init__(self):
        self.requests = []
        self.seen = threading.Event()
        self._server = https.RawServer(self._answer, ("0.0.0.0", 0))
        self.port = self._server.port

    def _answer(self, connection):
        with connection:
            request = https.read_request(connection)
            body = b"<!doctype html><title>back</title><p>the network is back</p>"
            connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                               b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)
            self.requests.append(request.split("\r\n", 1)[0])
            self.seen.set()

    def stop(self):
        self._server.stop()


@unittest.skipUnless(os.environ.get(INSIDE), "runs in a network namespace of its own: run the module as a program")
class NetworkReturnTest(unittest.TestCase):
    def test_the_network_coming_back_loads_the_page_again(self):
        ip("link", "set", "lo", "up")
        with tempfile.TemporaryDirectory(prefix="korvelle-network-") as folder, \
                harness.Stage(CONFIG, pages=folder) as stage:
            pages = pathlib.Path(folder)
            server = PlainServer()
            self.addCleanup(server.stop)
            address = f"http://{ADDRESS}:{server.port}/"
            (pages / "index.html").write_text(DASHBOARD, encoding="utf-8")
            (pages / "plan.json").write_text(f'{{"next": "{address}"}}', encoding="utf-8")
            client = stage.launch()
            stage.screen.wait_for_window(client)
            text = stage.screen.wait_for_copied_text(lambda shown: address in shown and "Try again" in shown, client)
            self.assertIn("There is no connection to the network", text)
            self.assertEqual(server.requests, [])

            ip("address", "add", f"{ADDRESS}/32", "dev", "lo")
            ip("route", "add", "default", "dev", "lo")
            self.assertTrue(server.seen.wait(harness.START_TIMEOUT), client.describe())
            self.assertEqual(server.requests, ["GET / HTTP/1.1"])
            stage.screen.wait_for_copied_text(lambda shown: "the network is back" in shown, client)
            # Once only: the page loaded, and nothing asks for it again.
            time.sleep(1)
            self.assertEqual(server.requests, ["GET / HTTP/1.1"])


if __name__ == "__main__":
    if not os.environ.get(INSIDE):
        os.environ[INSIDE] = "1"
        os.execvp("unshare", ["unshare", "--user", "--map-root-user", "--net", "--mount", "--",
                              sys.executable, *sys.argv])
    harness.private_x11_sockets()
    unittest.main()
