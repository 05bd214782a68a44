"""Links the web view does not load itself, in the real engine, with the desktop's programs made
recorders of what they are asked to open (a private data and configuration folder with their desktop
entries and mimeapps.list): a mail or phone link goes to its program on a click, a link of another
scheme asks first (the answer kept for the site and that program, the link's scheme; another program
asks again, and a site-wide answer an earlier version kept asks again too and stays in the file as it
was), and a link with no program, to a file or to the engine's own pages, or one no one clicked, opens
nothing. The page stays in every case."""

import json
import pathlib
import sys
import time
import unittest

import harness
from policy_page import PolicyPage

CONFIG = harness.Config.load()
PAGES = pathlib.Path(__file__).parent / "link_pages"
RECORDER = pathlib.Path(__file__).parent / "record_open.py"
SITE = f"https://127.0.0.1:{CONFIG.port}"
PAGE_BLUE = (0x1F, 0x4F, 0xA8)
PROGRAMS = {"mail": "mailto", "phone": "tel", "chat": "x-korvelle-chat", "meet": "x-korvelle-meet"}


def near(colour, expected, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def install_programs(profile, folder):
    """Makes a recorder the desktop's program for each scheme of PROGRAMS; returns the files they
    write, by name."""
    applications = profile.paths["XDG_DATA_HOME"] / "applications"
    applications.mkdir(parents=True, exist_ok=True)
    records, defaults = {}, []
    for name, scheme in PROGRAMS.items():
        records[name] = folder / f"{name}.opened"
        (applications / f"korvelle-test-{name}.desktop").write_text(
            "[Desktop Entry]\nType=Application\n"
            f"Name=Test {name.title()}\nExec={sys.executable} {RECORDER} {records[name]} %u\n"
            f"MimeType=x-scheme-handler/{scheme};\nNoDisplay=true\n")
        defaults.append(f"x-scheme-handler/{scheme}=korvelle-test-{name}.desktop")
    (profile.paths["XDG_CONFIG_HOME"] / "mimeapps.list").write_text(
        "[Default Applications]\n" + "\n".join(defaults) + "\n")
    return records


def opened(record):
    return record.read_text().splitlines() if record.exists() else []


def wait_for_opened(record, expected):
    deadline = time.monotonic() + harness.START_TIMEOUT
    while opened(record) != expected:
        if time.monotonic() > deadline:
            raise AssertionError(f"{record.name}: {opened(record)}, expected {expected}")
        time.sleep(0.1)


def kept_file(profile):
    return profile.paths["XDG_DATA_HOME"] / "com.korvelle.desktop" / "site-permissions.json"


class LinkPage:
    def __init__(self, stage, kept=None):
        self.stage = stage
        self.profile = stage.profile()
        self.records = install_programs(self.profile, stage.folder)
        if kept is not None:
            kept_file(self.profile).parent.mkdir(parents=True, exist_ok=True)
            kept_file(self.profile).write_text(kept)
        self.page = PolicyPage.open(stage, self.profile)
        self.wait_for_no_prompt()

    def _prompt_pixel(self, image):
        return image.pixel(image.width // 2, 30)

    def wait_for_prompt(self):
        """Waits for the prompt, then moves the pointer onto it, after which it takes an answer."""
        self.stage.screen.wait_for_pixels(self.page.window, self.page.client.folder,
                                          lambda image: not near(self._prompt_pixel(image), PAGE_BLUE))
        origin = self.stage.screen.geometry(self.page.window)
        self.stage.screen.xdotool("mousemove", "--sync", str(origin.x + 640), str(origin.y + 500),
                                  "mousemove", "--sync", str(origin.x + 640), str(origin.y + 30))

    def wait_for_no_prompt(self):
        self.stage.screen.wait_for_pixels(self.page.window, self.page.client.folder,
                                          lambda image: near(self._prompt_pixel(image), PAGE_BLUE))

    def assert_page_stayed(self, test):
        test.assertEqual(self.page.ping()["document"], self.page.document)
        self.wait_for_no_prompt()

    def close(self, test):
        self.stage.screen.close(self.page.window)
        test.assertEqual(self.page.client.wait(), 0, self.page.client.describe())
        test.assertEqual(self.page.client.stderr(), "")


class ExternalLinksTest(unittest.TestCase):
    def test_mail_and_phone_links_go_to_the_desktop_and_nothing_else_opens(self):
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            run = LinkPage(stage)
            # Nothing opens for a link with no program, to a file or to the engine's own pages.
            for link in ("no-program", "file", "engine"):
                run.page.click(link)
            run.page.click("mailto")
            wait_for_opened(run.records["mail"], ["mailto:someone@example.com?subject=Monthly%20report"])
            run.page.click("tel")
            wait_for_opened(run.records["phone"], ["tel:+49301234567"])
            run.page.click("tel-blank")
            wait_for_opened(run.records["phone"], ["tel:+49301234567", "tel:+49309876543"])
            run.assert_page_stayed(self)
            # What the page tried with no one's click (a mail link, another program's in a frame, a
            # phone link in a new window) opened nothing and asked nothing.
            self.assertEqual(opened(run.records["chat"]), [])
            self.assertEqual(len(opened(run.records["mail"])), 1)
            self.assertEqual(len(opened(run.records["phone"])), 2)
            run.close(self)

    def test_another_program_is_asked_about_and_the_answer_kept_for_the_site(self):
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            run = LinkPage(stage)
            chat = run.records["chat"]
            run.page.click("chat")
            run.wait_for_prompt()
            stage.screen.key("Escape")  # not this time, and not kept
            run.wait_for_no_prompt()
            run.page.click("chat")
            run.wait_for_prompt()
            self.assertEqual(opened(chat), [])
            stage.screen.key("Tab", "Return")  # Allow
            wait_for_opened(chat, ["x-korvelle-chat:room-7"])
            self.assertEqual(json.loads(kept_file(run.profile).read_text()),
                             {"sites": {SITE: {"external-programs:x-korvelle-chat": "allow"}}})
            # Asked no more: the next click opens it at once.
            run.page.click("chat")
            wait_for_opened(chat, ["x-korvelle-chat:room-7"] * 2)
            run.assert_page_stayed(self)
            run.close(self)

    def test_each_program_is_asked_about_and_an_earlier_site_wide_answer_asks_again(self):
        # As an earlier version kept it: opening programs allowed for the whole site, beside other answers.
        earlier = (f'{{"sites": {{\n  "{SITE}": {{"notifications": "block", "external-programs": "allow"}},\n'
                   f'  "https://a.example": {{"geolocation": "allow"}}\n}}}}\n')
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            run = LinkPage(stage, kept=earlier)
            chat, meet = run.records["chat"], run.records["meet"]
            # The site-wide answer opens nothing by itself: the chat program is asked about.
            run.page.click("chat")
            run.wait_for_prompt()
            self.assertEqual(opened(chat), [])
            self.assertEqual(kept_file(run.profile).read_text(), earlier)
            stage.screen.key("Tab", "Return")  # Allow
            wait_for_opened(chat, ["x-korvelle-chat:room-7"])
            run.wait_for_no_prompt()
            # The meeting program, of another scheme, is asked about again; blocked.
            run.page.click("meet")
            run.wait_for_prompt()
            stage.screen.key("Return")  # Block
            run.wait_for_no_prompt()
            # Each answer holds for its own program: chat opens at once, the meeting neither opens nor asks.
            run.page.click("chat")
            wait_for_opened(chat, ["x-korvelle-chat:room-7"] * 2)
            run.page.click("meet")
            run.assert_page_stayed(self)
            self.assertEqual(opened(meet), [])
            # Both answers went in beside the earlier ones, which stand as they were.
            self.assertEqual(kept_file(run.profile).read_text(), (
                f'{{"sites": {{\n  "{SITE}": {{"notifications": "block", "external-programs": "allow", '
                f'"external-programs:x-korvelle-chat": "allow", "external-programs:x-korvelle-meet": "block"}},\n'
                f'  "https://a.example": {{"geolocation": "allow"}}\n}}}}\n'))
            run.close(self)


if __name__ == "__main__":
    unittest.main()
