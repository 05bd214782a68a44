"""The browser's shortcuts on a key the page leaves alone: F5, Ctrl+R and, past the cache, Ctrl+Shift+R
reload; Alt+Left and Alt+Right, and the mouse's side buttons, go back and forward; Ctrl+F opens a find
bar over the page that finds as one types and Escape closes; Ctrl+P opens the system's print dialog. A
key the page handles itself does none of this. The page's own print() shows the same dialog."""

import pathlib
import time
import unittest

import harness
from policy_page import PolicyPage

CONFIG = harness.Config.load()
PAGES = pathlib.Path(__file__).parent / "shortcut_pages"
PAGE_COLOUR = (23, 89, 151)  # shortcut_pages/shortcuts.css
# Where the find bar shows: the top right corner of the page, which the page leaves empty.
BAR_AREA = [(x, y) for x in range(880, 1264, 8) for y in range(2, 40, 4)]


def bar_shown(image):
    return sum(image.pixel(x, y) != PAGE_COLOUR for x, y in BAR_AREA) > len(BAR_AREA) // 4


class ShortcutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stage = harness.Stage(CONFIG, pages=PAGES)
        cls.addClassCleanup(cls.stage.close)
        cls.screen = cls.stage.screen
        cls.page = PolicyPage.open(cls.stage)

    def tearDown(self):
        # The client runs throughout, until the last test closes it.
        if not self.id().endswith("closes_cleanly"):
            self.assertIsNone(self.page.client.returncode, self.page.client.describe())

    def pages_asked(self):
        return [r for r in self.stage.records.requests if r.method == "GET" and r.path.endswith((".html", "/"))]

    def press(self, *keys):
        """Presses keys and returns the page that loads after them."""
        seen = self.page.mark()
        self.screen.key(*keys)
        return self.page.wait_for("loaded", seen)

    def capture(self):
        return self.screen.capture(self.page.window, self.stage.folder)

    def test_1_reload_keys_load_the_page_again_the_last_past_the_cache(self):
        document = self.page.document
        for keys, past_the_cache in [("F5", False), ("ctrl+r", False), ("ctrl+shift+r", True)]:
            with self.subTest(keys):
                before = len(self.stage.records.requests)
                loaded = self.press(keys)
                self.assertNotEqual(loaded["document"], document)
                self.assertFalse(loaded["shellHandler"], "the page sees the shell's key handler")
                self.assertTrue(loaded["href"].endswith(":%d/" % CONFIG.port), loaded["href"])
                document = loaded["document"]
                request = next(r for r in self.stage.records.requests[before:] if r.path == "/")
                cache_control = " ".join(request.header_values("Cache-Control") + request.header_values("Pragma"))
                self.assertEqual("no-cache" in cache_control, past_the_cache, request.headers)
        self.page.loaded = loaded

    def test_2_back_and_forward_by_key_and_by_mouse_button(self):
        seen = self.page.mark()
        self.page.click("next")
        self.assertTrue(self.page.wait_for("loaded", seen)["href"].endswith("/second.html"))
        steps = [(lambda: self.screen.key("alt+Left"), "/"), (lambda: self.screen.key("alt+Right"), "/second.html"),
                 (lambda: self.screen.click(*self.inside(), button=8), "/"),
                 (lambda: self.screen.click(*self.inside(), button=9), "/second.html"),
                 (lambda: self.screen.key("alt+Left"), "/")]
        for number, (step, path) in enumerate(steps):
            with self.subTest(step=number):
                seen = self.page.mark()
                step()
                loaded = self.page.wait_for("loaded", seen)
                self.assertTrue(loaded["href"].endswith(f":{CONFIG.port}{path}"), loaded["href"])
        self.page.loaded = loaded

    def inside(self):
        geometry = self.screen.geometry(self.page.window)
        return geometry.x + 640, geometry.y + 700

    def test_3_find_bar_opens_finds_as_one_types_and_closes_on_escape_or_another_page(self):
        self.assertFalse(bar_shown(self.capture()))
        seen = self.page.mark()
        self.screen.key("ctrl+f")
        self.screen.wait_for_pixels(self.page.window, self.stage.folder, bar_shown)
        self.screen.xdotool("type", "--delay", "50", "MARMA")
        time.sleep(0.5)
        self.screen.key("Escape")
        self.screen.wait_for_pixels(self.page.window, self.stage.folder, lambda image: not bar_shown(image))
        # The match is left selected in the page, which has the focus again.
        self.screen.key("ctrl+c")
        self.screen.wait_for_clipboard(bool)  # the page's process makes the copy in its own time
        self.assertEqual(self.screen.clipboard(), "marma")
        # The page saw the shortcut and the copy, none of what was typed into the bar.
        keys = [r["key"] for r in self.page.reports("key", seen)]
        self.assertNotIn("M", keys)
        self.assertNotIn("Escape", keys)

        # Another page ends the finding: the reload key, pressed in the bar, closes it.
        self.screen.key("ctrl+f")
        self.screen.wait_for_pixels(self.page.window, self.stage.folder, bar_shown)
        self.page.loaded = self.press("F5")
        self.screen.wait_for_pixels(self.page.window, self.stage.folder, lambda image: not bar_shown(image))

    def test_4_print_key_and_the_pages_print_open_the_systems_print_dialog(self):
        asked = len(self.pages_asked())
        # With no printer here the dialog offers printing to a file, output.pdf in the working folder;
        # Down picks it, Return prints.
        printed = lambda: list(self.stage.folder.rglob("output.pdf"))  # noqa: E731
        steps = [("ctrl+p, cancelled", "ctrl+p", ["Escape"]), ("print(), cancelled", None, ["Escape"]),
                 ("ctrl+p, printed", "ctrl+p", ["Down", "Return"])]
        for name, key, answer in steps:
            with self.subTest(name):
                if key:
                    self.screen.key(key)
                else:
                    self.page.click("print")
                dialog = self.screen.wait_for_window(self.page.client, title="Print")
                self.assertNotEqual(dialog, self.page.window)
                self.screen.key(*answer)
                deadline = time.monotonic() + harness.START_TIMEOUT
                while self.screen.windows("Print"):
                    self.assertLess(time.monotonic(), deadline, "the print dialog stayed open")
                    time.sleep(0.1)
                self.assertEqual(len(self.pages_asked()), asked)
                self.assertEqual(self.screen.windows(), [self.page.window])
                if answer == ["Escape"]:
                    self.assertEqual(printed(), [])
        # The page went to the file, printed in the main loop while the window went on answering.
        deadline = time.monotonic() + harness.START_TIMEOUT
        while not (printed() and b"%%EOF" in printed()[0].read_bytes()[-1024:]):
            self.assertLess(time.monotonic(), deadline, "nothing was printed")
            time.sleep(0.1)
        self.assertEqual(len(printed()), 1)
        self.assertTrue(printed()[0].read_bytes().startswith(b"%PDF-"))

    def test_5_keys_the_page_handles_do_nothing_more(self):
        seen = self.page.mark()
        self.page.click("keep")
        self.page.wait_for("keeping", seen)
        asked = len(self.pages_asked())
        for keys in ("F5", "ctrl+r", "ctrl+f", "alt+Left"):
            self.screen.key(keys)
        # The page answers in order: once it has seen the last key, it has seen and kept the others.
        self.screen.key("x")
        self.stage.records.wait(lambda r: any(x.get("key") == "x" for x in r.reports[seen:]), harness.START_TIMEOUT,
                                "the last key")
        time.sleep(1)
        kept = [(r["key"], r["kept"]) for r in self.page.reports("key", seen)]
        self.assertEqual([key for key, _ in kept if key not in ("Control", "Alt", "Shift")],
                         ["F5", "r", "f", "ArrowLeft", "x"])
        self.assertTrue(all(k for _, k in kept))
        self.assertEqual(len(self.pages_asked()), asked, "a key the page kept reloaded or navigated")
        self.assertEqual(self.page.reports("loaded", seen), [])
        self.assertFalse(bar_shown(self.capture()))

    def test_6_the_window_still_closes_cleanly(self):
        # With the find bar used and the print dialog opened and cancelled.
        self.screen.close(self.page.window)
        self.assertEqual(self.page.client.wait(), 0, self.page.client.describe())
        # The print dialog looks for printers on the system bus, which this stage has not.
        lines = [line for line in self.page.client.stderr().splitlines() if line.strip()]
        self.assertEqual([line for line in lines if "D-Bus system bus" not in line], [], self.page.client.stderr())
        self.assertEqual(self.page.client.wait_for_helpers(), [], "processes outlived the client")


if __name__ == "__main__":
    unittest.main()
