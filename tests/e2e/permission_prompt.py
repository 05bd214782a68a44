"""The permission page (permission_pages/) in a client's window and the shell's prompt over it, answered
from the keyboard; and the file in a profile where the answers are kept."""

import pathlib

import harness
from policy_page import PolicyPage

CONFIG = harness.Config.load()
PAGES = pathlib.Path(__file__).parent / "permission_pages"
SITE = f"https://127.0.0.1:{CONFIG.port}"
PAGE_BLUE = (0x1F, 0x4F, 0xA8)


def kept_file(profile):
    return profile.paths["XDG_DATA_HOME"] / "com.korvelle.desktop" / "site-permissions.json"


def near(colour, expected, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


class Prompted:
    """The permission page in a client's window, and the prompt over it."""

    def __init__(self, stage, profile):
        self.stage = stage
        self.page = PolicyPage.open(stage, profile)
        self.folder = self.page.client.folder
        # The page reports its load before it is drawn, a while before on a busy machine: until the
        # window shows it, anything there but the page's blue would pass for a prompt.
        self.wait_for_no_prompt()

    def _prompt_pixel(self, image):
        # The prompt hangs from the top edge of the view, in its middle; the page is blue everywhere there.
        return image.pixel(image.width // 2, 30)

    def wait_for_prompt(self):
        """Waits for the prompt, then moves the pointer onto it from the page below, as a hand does:
        the prompt takes an answer at once after that."""
        self.stage.screen.wait_for_pixels(self.page.window, self.folder,
                                          lambda image: not near(self._prompt_pixel(image), PAGE_BLUE))
        origin = self.stage.screen.geometry(self.page.window)
        self.stage.screen.xdotool("mousemove", "--sync", str(origin.x + 640), str(origin.y + 500),
                                  "mousemove", "--sync", str(origin.x + 640), str(origin.y + 30))

    def wait_for_no_prompt(self):
        self.stage.screen.wait_for_pixels(self.page.window, self.folder,
                                          lambda image: near(self._prompt_pixel(image), PAGE_BLUE))

    def ask(self, button, *keys):
        """Presses the page's button, waits for the prompt, answers it with `keys` and returns the page's
        report of what it was answered."""
        seen = self.page.mark()
        self.page.click(button)
        self.wait_for_prompt()
        # Nothing is answered before the user is.
        self.assertNoReport(button, seen)
        self.stage.screen.key(*keys)
        self.wait_for_no_prompt()
        return self.page.wait_for(button, seen)

    def ask_unprompted(self, button):
        """Presses the button and returns the page's report, which comes without a prompt."""
        seen = self.page.mark()
        self.page.click(button)
        report = self.page.wait_for(button, seen)
        self.wait_for_no_prompt()
        return report

    def assertNoReport(self, event, after):
        found = self.page.reports(event, after)
        if found:
            raise AssertionError(f"the page was answered before the user: {found}")

    def states(self):
        seen = self.page.mark()
        self.page.click("states")
        return self.page.wait_for("states", seen)["states"]

    def close(self, test):
        self.stage.screen.close(self.page.window)
        test.assertEqual(self.page.client.wait(), 0, self.page.client.describe())
        test.assertEqual(self.page.client.stderr(), "")
