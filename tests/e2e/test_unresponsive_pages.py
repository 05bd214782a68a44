"""A page whose script spins, as the engine sees it: its web process stops answering the window's input.
A notice over the page says so, named for a screen reader, naming the site, with "Wait" and the way back
to the dashboard; "Wait" hides it, and it comes again while the page still does not answer. Going back,
by the notice's button, the strip's button or Alt+Home, ends the process that does not answer and loads
the dashboard in a fresh one; these ends are not taken for crashes (a crash after two of them still
loads the dashboard again, not the shell's "stopped" page). Cases: a page of another site spinning
without end in its top document; one of another site spinning in a frame of the dashboard; one that
spins for a few seconds and answers again, when the notice goes by itself; a spinning page that asks
before it is left (beforeunload)."""

import contextlib
import json
import pathlib
import shutil
import tempfile
import time
import unittest

import accessibility
import harness
from web_process import kill_web_process

CONFIG = harness.Config.load()
PAGES = pathlib.Path(__file__).parent / "unresponsive_pages"
DASHBOARD = f"https://127.0.0.1:{CONFIG.port}/"
OTHER = f"https://localhost:{CONFIG.port}"
OTHER_SITE = f"localhost:{CONFIG.port}"
PAGE_BLUE = (0x1F, 0x4F, 0xA8)
# The engine finds a process that does not answer within seconds; far less than this.
NOTICE_TIMEOUT = 30
NOTICE_BACKGROUND = (246, 245, 244)  # the theme's, around the notice's buttons


def near(colour, expected, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


class UnresponsivePageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._exits = contextlib.ExitStack()
        cls.addClassCleanup(cls._exits.close)
        cls.pages = pathlib.Path(cls._exits.enter_context(tempfile.TemporaryDirectory(prefix="korvelle-busy-")))
        shutil.copytree(PAGES, cls.pages, dirs_exist_ok=True)
        cls.plan({})
        cls.stage = cls._exits.enter_context(harness.Stage(CONFIG, pages=cls.pages, accessibility=True))
        cls.screen = cls.stage.screen

    @classmethod
    def plan(cls, plan):
        (cls.pages / "plan.json").write_text(json.dumps(plan), encoding="utf-8")

    def mark(self):
        return len(self.stage.records.reports)

    def report(self, event, after, href=None, timeout=harness.START_TIMEOUT):
        def found(records):
            return next((r for r in records.reports[after:]
                         if r.get("event") == event and (href is None or r.get("href") == href)), None)
        try:
            return self.stage.records.wait(found, timeout, f'report "{event}" of {href or "any page"}')
        except TimeoutError as error:
            raise TimeoutError(f"{error}; {self.client.describe()}") from None

    def open(self, address):
        """A client whose dashboard moves on to `address` at once; returns its window once that page loaded."""
        self.plan({"next": address})
        self.announcements = accessibility.Announcements(self.stage)
        self.addCleanup(self.announcements.stop)
        seen = self.mark()
        self.client = self.stage.launch()
        self.addCleanup(self.client.stop)
        self.window = self.screen.wait_for_window(self.client)
        self.report("loaded", seen, href=address)
        # Whatever loads the dashboard later stays on it.
        self.plan({})
        self.screen.wait_for_pixels(self.window, self.client.folder,
                                    lambda image: near(image.pixel(image.width // 2, 400), PAGE_BLUE))
        return self.window

    def spin(self, tell_the_engine=True):
        """Presses the page, whose script then spins. With `tell_the_engine`, the user moves the pointer and
        turns the wheel on the page: input the busy process cannot answer, which the engine times (a move
        alone it does not, and a press queued behind a move neither)."""
        box = self.screen.geometry(self.window)
        seen = self.mark()
        self.screen.click(box.x + box.width // 2, box.y + 400)
        self.report("spinning", seen)
        if tell_the_engine:
            time.sleep(1)
            self.screen.xdotool("mousemove", str(box.x + box.width // 2 + 60), str(box.y + 420))
            self.screen.xdotool("click", "5")

    def wait_for_notice(self, message):
        return self.announcements.wait_for(lambda event: event == {"role": "alert", "name": message},
                                           NOTICE_TIMEOUT)

    def read(self, accept):
        return accessibility.wait_for(self.stage, self.client, accept)

    def no_notice(self):
        self.read(lambda tree: tree.find(role="frame") and not tree.find(role="alert", state="showing"))

    def notice_box(self, image):
        """The notice's top and bottom rows and its right edge, or None while it is not shown: it hangs
        from the top of the page in its middle, over the page's blue."""
        middle = image.width // 2
        page_top = next(y for y in range(image.height) if near(image.pixel(middle, y), PAGE_BLUE))
        rows = [y for y in range(page_top, page_top + 200) if not near(image.pixel(middle, y), PAGE_BLUE)]
        if not rows:
            return None
        top, bottom = rows[0], rows[-1]
        # The notice's right edge: the first of the page's blue right of the middle.
        right = next(x for x in range(middle, image.width) if near(image.pixel(x, (top + bottom) // 2), PAGE_BLUE))
        return top, bottom, right - 1

    def button_points(self):
        """Where the notice's buttons are on the screen, from the last (the way back) leftwards: along a
        row through their lower half, each is a run of their own shade between the notice's background."""
        image = self.screen.capture(self.window, self.client.folder)
        top, bottom, right = self.notice_box(image)
        row = bottom - 14
        buttons, start = [], None
        for x in range(right - 2, image.width // 2 - 300, -1):
            inside = not near(image.pixel(x, row), NOTICE_BACKGROUND, 3)
            if inside and start is None:
                start = x
            elif not inside and start is not None:
                if start - x > 10:
                    buttons.append((x + start) // 2)
                start = None
        origin = self.screen.geometry(self.window)
        return [(origin.x + x, origin.y + (top + bottom) // 2) for x in buttons]

    def wait_for_notice_gone(self):
        self.screen.wait_for_pixels(self.window, self.client.folder, lambda image: self.notice_box(image) is None)

    def leave_point(self):
        return self.button_points()[0]

    def leave_by(self, how):
        """Goes back to the dashboard `how` ("key", "strip", "notice"); returns the seconds until the
        dashboard reported its load, from the press."""
        seen = self.mark()
        start = time.monotonic()
        if how == "key":
            self.screen.key("alt+Home")
        elif how == "strip":
            box = self.screen.geometry(self.window)
            self.screen.click(box.x + box.width - 30, box.y + 16)
        else:
            self.screen.click(*self.leave_point())
        self.report("loaded", seen, href=DASHBOARD)
        taken = time.monotonic() - start
        print(f"\n{self.id()}: back on the dashboard by {how} {taken:.2f} s after the press", flush=True)
        return taken

    def close(self):
        self.screen.close(self.window)
        self.assertEqual(self.client.wait(), 0, self.client.describe())
        self.assertEqual(self.client.wait_for_helpers(), [], "processes outlived the client")

    def test_a_page_spinning_in_its_top_document_is_left_by_the_key_and_the_strip(self):
        self.open(f"{OTHER}/spin.html")
        self.spin()
        message = f"{OTHER_SITE} is not responding."
        self.wait_for_notice(message)
        # Named and labelled for a screen reader (the page's own part of the tree does not answer either).
        notice = self.read(lambda tree: tree.find(role="alert", name=message, state="showing"))
        self.assertIsNotNone(notice.find(role="label", name=message), notice.describe())
        self.assertIsNotNone(notice.find(role="push button", name="Wait"), notice.describe())
        self.assertIsNotNone(notice.find(role="push button", name="Back to the dashboard"), notice.describe())

        # "Wait": the notice goes, and comes again while the page still does not answer.
        wait = self.button_points()[1]
        self.screen.click(*wait)
        self.wait_for_notice_gone()
        self.wait_for_notice(message)

        # Alt+Home, which the busy page would never pass on: the dashboard, in a fresh process.
        self.assertLess(self.leave_by("key"), 10)
        self.no_notice()

        # Again, now by the strip's button before the engine has found out: the load it hands over is
        # what the engine times, then ends. A second end within the minute shows no "stopped" page.
        self.plan({"next": f"{OTHER}/spin.html"})
        self.report("loaded", self.mark(), href=f"{OTHER}/spin.html")
        self.plan({})
        self.screen.wait_for_pixels(self.window, self.client.folder,
                                    lambda image: near(image.pixel(image.width // 2, 400), PAGE_BLUE))
        self.spin(tell_the_engine=False)
        self.assertLess(self.leave_by("strip"), 15)
        self.no_notice()

        # Neither end was the page's failure: a crash now, the first one, loads the dashboard again
        # rather than showing the page that says it stopped.
        seen = self.mark()
        kill_web_process(self.client)
        self.report("loaded", seen, href=DASHBOARD)
        self.close()

    def test_a_frame_of_another_site_spinning_in_the_dashboard_is_left_by_the_notice(self):
        self.open(f"{DASHBOARD}framed.html")
        self.report("loaded", 0, href=f"{OTHER}/spin.html")
        self.spin()
        self.wait_for_notice("The dashboard is not responding.")
        # No strip on the dashboard: the notice's own button loads it afresh.
        self.assertLess(self.leave_by("notice"), 10)
        self.no_notice()
        self.close()

    def test_a_page_that_answers_again_loses_its_notice(self):
        address = f"{OTHER}/spin.html?seconds=8"
        self.open(address)
        self.spin()
        self.wait_for_notice(f"{OTHER_SITE} is not responding.")
        seen = self.mark()
        self.report("answering", 0, href=address)
        self.wait_for_notice_gone()
        self.no_notice()
        # The page stays, its process too: nothing loaded since.
        self.assertEqual([r for r in self.stage.records.reports[seen:] if r.get("event") == "loaded"], [])
        self.close()

    def test_a_spinning_page_that_asks_before_it_is_left_is_left_all_the_same(self):
        self.open(f"{OTHER}/spin.html?beforeunload")
        self.spin()
        self.wait_for_notice(f"{OTHER_SITE} is not responding.")
        self.assertLess(self.leave_by("notice"), 10)
        # No question about leaving, from a page that could not have asked it.
        self.assertEqual(self.screen.windows_on_screen(), [self.window])
        self.no_notice()
        self.close()


if __name__ == "__main__":
    unittest.main()
