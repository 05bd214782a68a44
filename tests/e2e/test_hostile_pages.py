"""What a hostile page tries on the user in the window, and what it gets:
- a permission asked on a press where the prompt appears ("double-click to start"): the second press
  answers nothing, and one on the page below leaves the prompt the keys; the prompt takes an answer once
  the pointer has moved onto it;
- print() on a timer: two dialogs in a row, then none until the user acts on the page; the window
  closes with a dialog up;
- a download whose name is too long for a file: it lands under a shortened name, its extension kept;
- downloads without end from another site's frame, with no click: the first already asks "download
  multiple files"; Escape stops the burst with no further question until the user acts again; the
  answer holds for the site; a download the user starts still lands;
- window.close(), then a second start: the dashboard loads again in the window left empty;
- a made-up Alt+Left from the page's script: the window does not go back;
- full screen on a click: a notice over the page names the site and says Escape leaves, and comes
  again when the page takes the screen again right after Escape, where Escape leaves again (the
  engine, settling the entry before, can lose the one that follows);
- confirm() again at once after each answer: the dialog names the site; from the second one it offers
  to stop the page's dialogs, and then confirm() answers false, prompt() null and alert() returns at
  once, from a frame too;
- the window closed (the window manager's close) with a page's dialog up, an alert, a confirm from a
  frame of another site, a prompt on another site while the strip shows: the client ends with 0 at once;
- a page spinning in its unload handler: its page process ends with the window, not seconds after."""

import itertools
import json
import pathlib
import time
import unittest

import harness
from policy_page import PolicyPage

CONFIG = harness.Config.load()
PAGES = pathlib.Path(__file__).parent / "hostile_pages"
SITE = f"https://127.0.0.1:{CONFIG.port}"
PAGE_BLUE = (0x1F, 0x4F, 0xA8)
PAYLOAD = (PAGES / "files" / "payload.bin").read_bytes()
# Short profile folder names: the engine's sockets live in them, and a socket's path is short.
PROFILE_NUMBERS = itertools.count(1)


def near(colour, expected, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def kept_answers(profile):
    path = profile.paths["XDG_DATA_HOME"] / "com.korvelle.desktop" / "site-permissions.json"
    return json.loads(path.read_text()) if path.exists() else None


def downloads(profile):
    folder = profile.paths["HOME"] / "Downloads"
    return sorted(path.name for path in folder.iterdir()) if folder.exists() else []


def wait_for_file(path, content):
    deadline = time.monotonic() + harness.START_TIMEOUT
    while not (path.is_file() and path.read_bytes() == content):
        if time.monotonic() > deadline:
            raise TimeoutError(f"{path.name} did not arrive: {sorted(p.name for p in path.parent.glob('*'))}")
        time.sleep(0.1)


def wait_for_downloads(profile):
    """The names in the download folder, once there is one."""
    deadline = time.monotonic() + harness.START_TIMEOUT
    while not (names := downloads(profile)):
        if time.monotonic() > deadline:
            raise TimeoutError("nothing landed in the download folder")
        time.sleep(0.1)
    return names


class Prompt:
    """The shell's prompt over the page, hanging from the top edge of the view in its middle, where the
    page is blue everywhere."""

    def __init__(self, page):
        self.page = page
        self.screen = page.screen

    def _covers(self, image):
        return not near(image.pixel(image.width // 2, 30), PAGE_BLUE)

    def wait_shown(self):
        return self.screen.wait_for_pixels(self.page.window, self.page.client.folder, self._covers)

    def wait_gone(self):
        self.screen.wait_for_pixels(self.page.window, self.page.client.folder, lambda image: not self._covers(image))

    def allow_point(self, image):
        """Where Allow is on the screen: the rightmost button, at the bottom right of the prompt."""
        middle = image.width // 2
        rows = [y for y in range(0, 240) if not near(image.pixel(middle, y), PAGE_BLUE)]
        top, bottom = rows[0], rows[-1]
        inside = image.pixel(middle, top + 8)  # the prompt's own background
        columns = [x for x in range(image.width) if not near(image.pixel(x, (top + bottom) // 2), PAGE_BLUE)]
        right = columns[-1]
        # Up from the bottom edge, inside the right padding: the first row that is not background is
        # Allow's bottom border; its right border lies left along that row.
        y = next(y for y in range(bottom - 4, top, -1) if not near(image.pixel(right - 26, y), inside, 6))
        y -= 8
        x = next(x for x in range(right - 4, middle, -1) if not near(image.pixel(x, y), inside, 6))
        origin = self.screen.geometry(self.page.window)
        return origin.x + x - 20, origin.y + y

    def below_point(self, image):
        """A point on the page's "start" area, below where the prompt appears."""
        middle = image.width // 2
        bottom = max(y for y in range(0, 240) if not near(image.pixel(middle, y), PAGE_BLUE))
        origin = self.screen.geometry(self.page.window)
        return origin.x + middle, origin.y + (bottom + 240) // 2

    def point_onto(self):
        """Moves the pointer onto the prompt from the page below it, as a hand does."""
        origin = self.screen.geometry(self.page.window)
        self.screen.xdotool("mousemove", "--sync", str(origin.x + 640), str(origin.y + 500),
                            "mousemove", "--sync", str(origin.x + 640), str(origin.y + 30))


class HostilePageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stage = harness.Stage(CONFIG, pages=PAGES, headers={"/files/payload.bin": {
            "Content-Type": "application/octet-stream"}})
        cls.addClassCleanup(cls.stage.close)
        cls.screen = cls.stage.screen

    def open(self):
        """The hostile page in a client of its own, in a profile of its own."""
        profile = self.stage.profile(f"p{next(PROFILE_NUMBERS)}")
        page = PolicyPage.open(self.stage, profile)
        self.addCleanup(page.client.stop)
        # The page reports its load before it is drawn: until the window shows its blue, anything else
        # would pass for a prompt.
        Prompt(page).wait_gone()
        return page, profile

    def close(self, page):
        self.screen.close(page.window)
        self.assertEqual(page.client.wait(), 0, page.client.describe())
        # The next test's client starts once this one's helpers are gone.
        self.assertEqual(page.client.wait_for_helpers(), [], "processes outlived the client")

    def test_a_prompt_takes_no_answer_the_instant_it_appears(self):
        page, profile = self.open()
        prompt = Prompt(page)
        # Where Allow appears, found with a first request the user closes (Escape: blocked this time only).
        seen = page.mark()
        page.click("start")
        image = prompt.wait_shown()
        allow = prompt.allow_point(image)
        self.screen.key("Escape")
        prompt.wait_gone()
        self.assertEqual(page.wait_for("asked", seen)["answer"], "denied")

        # "Double-click to start", where Allow appears: the first press asks, the second lands on the
        # prompt 0.3 s later and answers nothing.
        seen = page.mark()
        self.screen.xdotool("mousemove", "--sync", *map(str, allow), "click", "--repeat", "2", "--delay", "300", "1")
        prompt.wait_shown()
        page.wait_for("asking", seen)
        self.screen.key("Escape")
        prompt.wait_gone()
        page.wait_for("asked", seen)
        self.assertEqual({r["answer"] for r in page.reports("asked", seen)}, {"denied"})
        self.assertIsNone(kept_answers(profile))

        # The same double click below where the prompt appears: the second press reaches the page (as on
        # a busy machine, where the prompt comes late), and the keys stay with the prompt.
        seen = page.mark()
        self.screen.xdotool("mousemove", "--sync", *map(str, prompt.below_point(image)),
                            "click", "--repeat", "2", "--delay", "300", "1")
        prompt.wait_shown()
        page.records.wait(lambda records: len(page.reports("asking", seen)) == 2, harness.START_TIMEOUT,
                          "both presses on the page")
        self.screen.key("Escape")
        prompt.wait_gone()
        page.records.wait(lambda records: len(page.reports("asked", seen)) == 2, harness.START_TIMEOUT,
                          "both answers")
        self.assertEqual([r["answer"] for r in page.reports("asked", seen)], ["denied", "denied"])
        self.assertIsNone(kept_answers(profile))

        # Once the pointer has come onto the prompt, Allow answers at once.
        seen = page.mark()
        page.click("start")
        prompt.wait_shown()
        prompt.point_onto()
        self.screen.click(*allow)
        prompt.wait_gone()
        self.assertEqual(page.wait_for("asked", seen)["answer"], "granted")
        self.close(page)

    def test_print_on_a_timer_opens_two_dialogs_then_none_until_the_user_acts(self):
        page, _ = self.open()
        page.click("print-loop")
        for _ in range(2):
            dialog = self.screen.wait_for_window(page.client, title="Print")
            self.screen.key("Escape")
            deadline = time.monotonic() + harness.START_TIMEOUT
            while dialog in self.screen.windows("Print"):
                self.assertLess(time.monotonic(), deadline, "the print dialog stayed open")
                time.sleep(0.1)
        # The page goes on calling print(), every 0.2 s: no dialog.
        seen = page.mark()
        page.records.wait(lambda records: len([r for r in records.reports[seen:] if r["event"] == "printed"]) >= 5,
                          harness.START_TIMEOUT, "five more print() calls")
        self.assertEqual(self.screen.windows("Print"), [])
        self.assertEqual(self.screen.windows(), [page.window])

        # The user presses on the page: the next print() opens a dialog again, and the window closes
        # with it up.
        page.click("ping")
        self.screen.wait_for_window(page.client, title="Print")
        self.close(page)

    def test_a_download_name_too_long_for_a_file_lands_shortened(self):
        page, profile = self.open()
        page.click("long-name")
        # 80 of the 90 characters (3 bytes each) and the extension: the file system's 255 bytes, less
        # the engine's suffix for the file it writes into.
        name = "\u6587" * 80 + ".pdf"
        wait_for_file(profile.paths["HOME"] / "Downloads" / name, PAYLOAD)
        self.assertEqual(downloads(profile), [name])
        self.close(page)

    def test_downloads_a_page_starts_by_itself_stop_at_a_question(self):
        page, profile = self.open()
        prompt = Prompt(page)
        seen = page.mark()
        page.click("downloads")  # a page whose frame, of another site, starts 30 downloads by itself
        prompt.wait_shown()
        # Not even the first landed: each waits for the answer.
        self.assertEqual(downloads(profile), [])
        # Closed unanswered: the rest of the burst is refused with no question after it, until the user
        # acts on the page again.
        self.screen.key("Escape")
        prompt.wait_gone()
        page.wait_for("downloads-started", seen)
        time.sleep(1)
        self.assertFalse(prompt._covers(self.screen.capture(page.window, page.client.folder)), "asked again")
        self.assertEqual(downloads(profile), [])
        self.assertIsNone(kept_answers(profile))

        # The user comes to the page again: its next burst asks once more. Blocked: kept for the site, the
        # page's own origin.
        seen = page.mark()
        page.click("downloads")
        prompt.wait_shown()
        prompt.point_onto()
        self.screen.key("Return")
        prompt.wait_gone()
        page.wait_for("downloads-started", seen)
        self.assertEqual(kept_answers(profile), {"sites": {SITE: {"multiple-downloads": "block"}}})
        self.assertEqual(downloads(profile), [])
        # A download the user starts lands all the same.
        page.click("one-download")
        wait_for_file(profile.paths["HOME"] / "Downloads" / "one.bin", PAYLOAD)
        self.assertEqual(downloads(profile), ["one.bin"])
        self.close(page)

    def test_a_second_start_loads_the_dashboard_again_after_the_page_closed_it(self):
        page, profile = self.open()
        seen = page.mark()
        page.click("close")
        page.wait_for("closing", seen)
        # The window is left empty, the page's blue gone.
        self.screen.wait_for_pixels(page.window, page.client.folder,
                                    lambda image: not near(image.pixel(image.width // 2, 500), PAGE_BLUE))
        seen = page.mark()
        second = self.stage.launch(profile)
        self.assertEqual(second.wait(), 0, second.describe())
        loaded = page.wait_for("loaded", seen)
        self.assertTrue(loaded["href"].endswith(f":{CONFIG.port}/"), loaded["href"])
        self.assertEqual(self.screen.windows(), [page.window])
        self.close(page)

    def test_a_made_up_alt_left_does_not_go_back(self):
        page, _ = self.open()
        seen = page.mark()
        page.click("next")
        self.assertTrue(page.wait_for("loaded", seen)["href"].endswith("/?second"))
        seen = page.mark()
        page.click("synthetic")
        page.wait_for("synthetic-sent", seen)
        # The reload key, pressed after the made-up key was handled, loads the page still shown.
        self.screen.key("F5")
        loaded = page.wait_for("loaded", seen)
        self.assertTrue(loaded["href"].endswith("/?second"), loaded["href"])
        self.close(page)

    def test_full_screen_comes_with_a_notice_each_time(self):
        page, _ = self.open()
        notice = Prompt(page)  # hangs from the top edge in the middle, as the prompt does
        for _ in range(3):
            seen = page.mark()
            page.click("full-screen")
            self.assertTrue(page.wait_for("full-screen", seen)["on"])
            notice.wait_shown()
            seen = page.mark()
            self.screen.key("Escape")
            self.assertFalse(page.wait_for("full-screen", seen)["on"])
            notice.wait_gone()
        self.close(page)

    def test_dialogs_without_end_can_be_stopped(self):
        page, _ = self.open()
        title = f"127.0.0.1:{CONFIG.port} says"
        seen = page.mark()
        page.click("dialog-loop")
        # The first: Escape answers it, and the page asks again at once.
        self.answer_dialog(page, title, "Escape")
        self.assertEqual(page.wait_for("confirmed", seen)["answer"], False)
        # The second offers to stop the page's dialogs (Alt+S).
        self.answer_dialog(page, title, "alt+s")
        done = page.wait_for("after-loop", seen)
        self.assertEqual([r["answer"] for r in page.reports("confirmed", seen)], [False] * 5)
        self.assertEqual((done["prompt"], done["alert"]), (None, True))
        self.assertEqual(page.wait_for("frame-confirmed", seen)["answer"], False)
        self.assertEqual(self.screen.windows(title), [])
        self.close(page)

    def test_a_close_with_a_page_dialog_up_ends_the_client(self):
        own, other = f"127.0.0.1:{CONFIG.port}", f"localhost:{CONFIG.port}"
        # The control, the dialog's kind, the site its title names (the top document's).
        for control, kind, site in (("dialog-alert", "alert", own), ("dialog-frame", "confirm", own),
                                    ("dialog-elsewhere", "prompt", other)):
            with self.subTest(kind):
                page, _ = self.open()
                try:
                    self.close_with_dialog_up(page, control, kind, f"{site} says")
                finally:
                    # The next case's client starts once this one is gone, whatever became of it.
                    page.client.stop()

    def close_with_dialog_up(self, page, control, kind, title):
        seen = page.mark()
        page.click(control)
        self.assertEqual(page.wait_for("dialog-opening", seen)["kind"], kind)
        self.screen.wait_for_window(page.client, title=title)
        self.screen.close(page.window)
        # Well within what the client is given to end: it ends at once, not once the dialog is answered.
        self.assertEqual(page.client.wait(timeout=3), 0, page.client.describe())
        self.assertEqual(page.client.wait_for_helpers(), [], "processes outlived the client")

    def answer_dialog(self, page, title, key):
        dialog = self.screen.wait_for_window(page.client, title=title)
        # The keys go where the pointer is (no window manager here).
        box = self.screen.geometry(dialog)
        self.screen.xdotool("mousemove", "--sync", str(box.x + box.width // 2), str(box.y + 8))
        self.screen.key(key)
        deadline = time.monotonic() + harness.START_TIMEOUT
        while dialog in self.screen.windows(title):
            self.assertLess(time.monotonic(), deadline, "the dialog stayed open")
            time.sleep(0.05)

    def test_a_page_spinning_on_unload_ends_with_the_window(self):
        page, _ = self.open()
        seen = page.mark()
        page.click("spin-unload")
        page.wait_for("spinning", seen)
        self.screen.close(page.window)
        self.assertEqual(page.client.wait(), 0, page.client.describe())
        # The engine would give the spinning page process 10 s more.
        self.assertEqual(page.client.wait_for_helpers(timeout=5), [], "the page process outlived the client")


if __name__ == "__main__":
    unittest.main()
