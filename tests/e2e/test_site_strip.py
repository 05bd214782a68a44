"""The strip that names the site while the window shows a document off the dashboard's origin, read
over the accessibility bus and on the screen: hidden on the dashboard; on another https origin it names
the site, on plain http at the dashboard's own host and another port it says "Not secure" too, for an
about:blank document it names that; it sits above the page (the page's colour starts below it), stays
with the find bar or a permission prompt up, and goes as soon as the dashboard is back, by its key
(Alt+Home, which the page cannot take) or by its button."""

import contextlib
import json
import pathlib
import tempfile
import unittest

import accessibility
import harness
from server import HttpsServer

CONFIG = harness.Config.load()
PAGE_BLUE = (0x1F, 0x4F, 0xA8)
# The same page on every origin: blue to its top edge; it takes every key with Alt it can (Alt+Home too), asks
# to show notifications on the key P, and
# moves on to the address plan.json names, on its own origin, once the test writes one.
PAGE = """<!doctype html><html lang="en"><meta charset="utf-8"><title>Sign in</title>
<style>html, body { margin: 0; height: 100%; background: #1f4fa8; color: #fff; font: 16px sans-serif; }</style>
<p>Your session has ended. Sign in again.</p>
<script>
addEventListener("keydown", (event) => event.altKey && event.preventDefault(), true);
addEventListener("keydown", (event) => event.key === "p" && Notification.requestPermission());
fetch("/report", {method: "POST", body: JSON.stringify({event: "loaded", href: location.href})});
setInterval(() => fetch("/plan.json", {cache: "no-store"}).then((a) => a.json()).then((plan) => {
    if (plan.next && plan.next !== location.href) location.href = plan.next;
}), 300);
</script>"""


def near(colour, expected, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def strip_height(image):
    """How many rows above the page's blue, in the middle of the window."""
    return next(y for y in range(image.height) if near(image.pixel(image.width // 2, y), PAGE_BLUE))


class SiteStripTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._exits = contextlib.ExitStack()
        cls.pages = pathlib.Path(cls._exits.enter_context(tempfile.TemporaryDirectory(prefix="korvelle-strip-")))
        (cls.pages / "index.html").write_text(PAGE, encoding="utf-8")
        cls.plan({})
        cls.stage = cls._exits.enter_context(harness.Stage(CONFIG, pages=cls.pages, accessibility=True))
        # Plain http at the dashboard's own host, on another port.
        cls.plain = cls._exits.enter_context(HttpsServer(cls.pages, None, None))

    @classmethod
    def tearDownClass(cls):
        cls._exits.close()

    @classmethod
    def plan(cls, plan):
        (cls.pages / "plan.json").write_text(json.dumps(plan), encoding="utf-8")

    def read(self, client, accept):
        return accessibility.wait_for(self.stage, client, accept)

    def strip(self, client, name):
        """Waits until the strip shows with `name` and returns it."""
        return self.read(client, lambda tree: tree.find(role="info bar", name=name, state="showing"))

    def no_strip(self, client):
        self.read(client, lambda tree: tree.find(role="frame") and not tree.find(role="info bar", state="showing"))

    def test_the_strip_names_each_site_off_the_dashboard_and_goes_when_it_is_back(self):
        dashboard = f"https://127.0.0.1:{CONFIG.port}/"
        other = f"https://localhost:{CONFIG.port}/"
        plain = f"http://127.0.0.1:{self.plain.port}/"
        screen = self.stage.screen
        client = self.stage.launch()
        self.addCleanup(client.stop)
        window = screen.wait_for_window(client)
        self.stage.wait_for_report("loaded", client)
        # The dashboard: no strip, the page's blue from the window's top edge.
        self.no_strip(client)
        screen.wait_for_pixels(window, client.folder, lambda image: strip_height(image) == 0)

        # Another https origin: named, not called insecure; the page starts below the strip.
        self.plan({"next": other})
        strip = self.strip(client, f"Not the dashboard: localhost:{CONFIG.port}")
        self.assertIsNotNone(strip.find(role="label", name=f"You are on localhost:{CONFIG.port}"), strip.describe())
        self.assertIsNone(strip.find(name="Not secure", state="showing"), strip.describe())
        self.assertIsNotNone(strip.find(role="push button", name="Back to the dashboard"), strip.describe())
        image = screen.wait_for_pixels(window, client.folder, lambda image: strip_height(image) >= 20)
        self.assertFalse(near(image.pixel(4, 2), PAGE_BLUE))
        # With the find bar up, the strip stays.
        screen.key("ctrl+f")
        self.read(client, lambda tree: tree.find(role="tool bar", state="showing"))
        self.strip(client, f"Not the dashboard: localhost:{CONFIG.port}")
        screen.key("Escape")
        self.read(client, lambda tree: not tree.find(role="tool bar", state="showing"))
        # And with the site's permission prompt up, both show: the prompt over the page, below the strip.
        screen.key("p")
        self.read(client, lambda tree: tree.find(role="alert", state="showing")
                  and tree.find(role="info bar", name=f"Not the dashboard: localhost:{CONFIG.port}", state="showing"))
        screen.key("Escape")
        self.read(client, lambda tree: not tree.find(role="alert"))

        # Its key, which the page tries to take, brings the dashboard back; the strip goes.
        self.plan({})
        seen = len(self.stage.records.reports)
        screen.key("alt+Home")
        self.assertEqual(self.stage.wait_for_report("loaded", client, after=seen)["href"], dashboard)
        self.no_strip(client)
        screen.wait_for_pixels(window, client.folder, lambda image: strip_height(image) == 0)

        # Plain http on the dashboard's own host at another port: "Not secure".
        self.plan({"next": plain})
        strip = self.strip(client, f"Not the dashboard: 127.0.0.1:{self.plain.port}, not secure")
        self.assertIsNotNone(strip.find(role="label", name="Not secure", state="showing"), strip.describe())
        # Its button brings the dashboard back.
        self.plan({})
        image = screen.wait_for_pixels(window, client.folder, lambda image: strip_height(image) >= 20)
        origin = screen.geometry(window)
        seen = len(self.stage.records.reports)
        screen.click(origin.x + image.width - 30, origin.y + strip_height(image) // 2)
        self.assertEqual(self.stage.wait_for_report("loaded", client, after=seen)["href"], dashboard)
        self.no_strip(client)

        # A document of no site: about:blank, where the page sent the window.
        self.plan({"next": "about:blank"})
        self.strip(client, "Not the dashboard: about:blank")
        self.plan({})
        seen = len(self.stage.records.reports)
        screen.key("alt+Home")
        self.stage.wait_for_report("loaded", client, after=seen)
        self.no_strip(client)

        screen.close(window)
        self.assertEqual(client.wait(), 0, client.describe())


if __name__ == "__main__":
    unittest.main()
