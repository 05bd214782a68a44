"""What the web view makes of a page that asks for more than its page: new windows open nothing, a link to
another site goes there in the same window, the zoom keys and the wheel leave the page at scale 1, the
developer tools stay shut (keys, the context menu, the engine's inspector variables), the page's title
stays out of the window's, and a page's window.close() leaves the window to the user."""

import json
import pathlib
import shutil
import socket
import tempfile
import time
import unittest

import harness
import server as https
from free_port import unused_ports
from policy_page import PAGES, PolicyPage

CONFIG = harness.Config.load()
AT_SCALE_1 = {"devicePixelRatio": 1, "scale": 1, "innerWidth": 1280, "innerHeight": 860, "barWidth": 100}
BAR_COLOUR = (230, 30, 140)  # #bar in policy.css, 100 CSS pixels wide


def listens(port):
    """Whether anything on this machine listens on the TCP port, as /proc/net/tcp tells and a connection
    to 127.0.0.1 finds."""
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        for line in pathlib.Path(table).read_text().splitlines()[1:]:
            local, state = line.split()[1], line.split()[3]
            if state == "0A" and int(local.rsplit(":", 1)[1], 16) == port:
                return True
    with socket.socket() as probe:
        probe.settimeout(5)
        return probe.connect_ex(("127.0.0.1", port)) == 0


class PageTestCase(unittest.TestCase):
    def assert_page_stayed(self, page):
        """The page answers from the same document at the same address, alone on the screen in its window,
        and the client has written nothing on standard error; returns the page's state."""
        state = page.ping()
        self.assertEqual((state["document"], state["href"]), (page.document, page.loaded["href"]))
        self.assertEqual(page.screen.windows(), [page.window])
        self.assertEqual(page.screen.windows_on_screen(), [page.window])
        self.assertIsNone(page.client.returncode)
        self.assertEqual(page.client.stderr(), "")
        return state

    def open_context_menu(self, page, element):
        """Clicks the secondary button on a control and waits for the menu to show; returns its window."""
        page.click(element, button=3)
        deadline = time.monotonic() + harness.START_TIMEOUT
        while not (menus := [w for w in page.screen.windows_on_screen() if w != page.window]):
            if time.monotonic() > deadline:
                raise TimeoutError(f"no context menu within {harness.START_TIMEOUT} s")
            time.sleep(0.1)
        return menus[0]

    def wait_for_menus_to_close(self, page):
        deadline = time.monotonic() + harness.START_TIMEOUT
        while page.screen.windows_on_screen() != [page.window] and time.monotonic() < deadline:
            time.sleep(0.1)


class PageTest(PageTestCase):
    """One client serves every check that leaves the dashboard where it is."""

    @classmethod
    def setUpClass(cls):
        cls.stage = harness.Stage(CONFIG, pages=PAGES)
        cls.addClassCleanup(cls.stage.close)
        cls.page = PolicyPage.open(cls.stage)

    def test_requests_for_a_new_window_open_nothing(self):
        page = self.page

        def from_context_menu():
            self.open_context_menu(page, "blank-link")
            # Open Link, Open Link in New Window, Download Linked File, Copy Link Location
            page.screen.key("Down", "Down", "Return")
            self.wait_for_menus_to_close(page)

        cases = [("a link with target=_blank", lambda: page.click("blank-link")),
                 ("a middle click on a link", lambda: page.click("blank-link", button=2)),
                 ("the context menu's Open Link in New Window", from_context_menu),
                 ("window.open() on a click", lambda: page.click("open-button"))]
        for name, request in cases:
            with self.subTest(name):
                request()
                self.assert_page_stayed(page)
        self.assertEqual([report["opened"] for report in page.reports("window-open")], [False])
        # Neither the address asked for nor anything else outside the page was requested.
        self.assertEqual({request.path for request in self.stage.records.requests},
                         {"/", "/policy.css", "/policy.js", "/plan.json", "/report"})

    def test_zoom_keys_and_the_wheel_leave_the_page_at_scale_1(self):
        page = self.page
        cases = [(keys, "key", ["key", keys]) for keys in
                 ("ctrl+plus", "ctrl+equal", "ctrl+KP_Add", "ctrl+minus", "ctrl+KP_Subtract", "ctrl+0")]
        cases += [(f"ctrl+wheel {way}", "wheel", ["keydown", "ctrl", "click", button, "click", button, "keyup", "ctrl"])
                  for way, button in (("up", "4"), ("down", "5"))]
        page.click("bar")  # the keyboard's focus is in the page
        for name, event, command in cases:
            with self.subTest(name):
                seen = page.mark()
                page.screen.xdotool(*command)
                self.assertTrue(page.wait_for_input(event, seen)["ctrl"])
                self.assertEqual(self.assert_page_stayed(page)["metrics"], AT_SCALE_1)
                # As drawn: the bar is 100 screen pixels wide.
                row = int(page.loaded["places"]["bar"]["y"] + 20)
                image = page.screen.capture(page.window, self.stage.folder)
                self.assertEqual(sum(image.pixel(x, row) == BAR_COLOUR for x in range(image.width)), 100)

    def test_a_page_title_leaves_the_window_title_alone(self):
        page = self.page
        seen = page.mark()
        page.click("retitle")
        self.assertEqual(page.wait_for("retitled", seen)["title"], "Something else")
        self.assertEqual(self.assert_page_stayed(page)["title"], "Something else")
        for name in ("_NET_WM_NAME", "WM_NAME"):
            with self.subTest(property=name):
                self.assertEqual(page.screen.text_property(page.window, name), "Korvelle")


class DeveloperToolsTest(PageTestCase):
    def test_developer_tools_cannot_be_opened(self):
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            # The engine's remote inspector listens where these say, unless the client keeps it shut.
            ports = unused_ports(2)
            page = PolicyPage.open(stage, environment={"WEBKIT_INSPECTOR_SERVER": f"127.0.0.1:{ports[0]}",
                                                       "WEBKIT_INSPECTOR_HTTP_SERVER": f"127.0.0.1:{ports[1]}"})
            for port in ports:
                with self.subTest(inspector_port=port):
                    self.assertFalse(listens(port))

            page.click("bar")
            for keys in ("F12", "ctrl+shift+i", "ctrl+shift+c", "ctrl+shift+j"):
                with self.subTest(keys):
                    seen = page.mark()
                    page.screen.key(keys)
                    page.wait_for_input("key", seen)
                    # An inspector in its own window shows as one; one docked in the window takes room
                    # from the page.
                    self.assertEqual(self.assert_page_stayed(page)["metrics"], AT_SCALE_1)

            # The page's context menu ends with Reload, where the inspector's item would follow it.
            menu = self.open_context_menu(page, "drop-here")
            page.screen.capture(menu, stage.folder).save_png(stage.folder / "context-menu.png")
            seen = page.mark()
            page.screen.key("Up", "Return")
            # Reload loads the page anew; the inspector would open docked and take room from the page.
            reloaded = stage.records.wait(
                lambda r: next((x for x in r.reports[seen:] if x.get("event") in ("loaded", "resize")), None),
                harness.START_TIMEOUT, "the page loaded anew")
            self.assertEqual(reloaded["event"], "loaded", reloaded)
            self.assertNotEqual(reloaded["document"], page.document)
            self.wait_for_menus_to_close(page)
            self.assert_page_stayed(PolicyPage(stage, page.client, page.window, reloaded))
            self.assertEqual(reloaded["metrics"], AT_SCALE_1)
            for port in ports:
                self.assertFalse(listens(port))


class OtherSiteTest(PageTestCase):
    def test_a_link_to_another_site_replaces_the_dashboard_in_the_same_window(self):
        with tempfile.TemporaryDirectory(prefix="korvelle-policy-pages-") as folder:
            pages = pathlib.Path(folder)
            shutil.copytree(PAGES, pages, dirs_exist_ok=True)
            with harness.Stage(CONFIG, pages=pages) as stage, \
                    https.HttpsServer(pages, CONFIG.certificate, CONFIG.key) as other:
                # Another host name and another port: another site.
                other_site = f"https://localhost:{other.port}/"
                (pages / "plan.json").write_text(json.dumps({"otherSite": other_site}))
                page = PolicyPage.open(stage)
                page.click("other-site")
                arrived = other.records.wait_for_report("loaded", harness.START_TIMEOUT)
                self.assertEqual(arrived["href"], other_site)
                self.assertEqual(other.records.requests[0].header_values("Host"), [f"localhost:{other.port}"])
                # The other site's page is in the client's one window, and the dashboard did not come back.
                self.assert_page_stayed(PolicyPage(stage, page.client, page.window, arrived, other.records))
                self.assertEqual(page.reports("loaded"), [page.loaded])


class PageCloseTest(unittest.TestCase):
    def test_window_close_from_the_page_leaves_the_window_to_the_user(self):
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            page = PolicyPage.open(stage)
            seen = page.mark()
            page.click("close")
            page.wait_for("closing", seen)
            # For a while after the page's call the window is still there and the client still runs.
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                self.assertEqual(stage.screen.windows(), [page.window])
                self.assertIsNone(page.client.returncode, page.client.describe())
                time.sleep(0.5)
            stage.screen.close(page.window)
            self.assertEqual(page.client.wait(), 0, page.client.describe())
            self.assertEqual(page.client.stderr(), "")
            self.assertEqual(page.client.wait_for_helpers(), [], "processes outlived the client")


if __name__ == "__main__":
    unittest.main()
