"""The policy page (policy_pages/) in a client's window: its controls, clicked where the page says they
are, and its reports, each naming the document that sent it."""

import pathlib

import harness

PAGES = pathlib.Path(__file__).parent / "policy_pages"
MODIFIERS = {"Control", "Shift", "Alt", "Meta"}


class PolicyPage:
    def __init__(self, stage, client, window, loaded, records=None):
        self.stage = stage
        self.records = records or stage.records  # of the server the page came from
        self.screen = stage.screen
        self.client = client
        self.window = window
        self.loaded = loaded
        self.document = loaded["document"]

    @classmethod
    def open(cls, stage, profile=None, environment=None):
        """Launches the test build and waits for its window and the page's "loaded" report."""
        seen = len(stage.records.reports)
        client = stage.launch(profile, environment=environment)
        window = stage.screen.wait_for_window(client)
        return cls(stage, client, window, stage.wait_for_report("loaded", client, after=seen))

    def point(self, element):
        """The middle of a control on the screen (no window manager: the window's inside starts at its
        position; the page's starts below the strip that names a site off the dashboard, when it shows)."""
        box = self.loaded["places"][element]
        origin = self.screen.geometry(self.window)
        metrics = self.loaded.get("metrics", {})
        inner = metrics.get("innerHeight")
        top = max(0, origin.height - round(inner)) if inner and metrics.get("devicePixelRatio", 1) == 1 else 0
        return origin.x + int(box["x"] + box["width"] / 2), origin.y + top + int(box["y"] + box["height"] / 2)

    def click(self, element, button=1):
        self.screen.click(*self.point(element), button=button)

    def mark(self):
        """How many reports there are now: wait_for(..., after=mark()) looks only at later ones."""
        return len(self.records.reports)

    def wait_for(self, event, after, timeout=harness.START_TIMEOUT):
        try:
            return self.records.wait_for_report(event, timeout, after)
        except TimeoutError as error:
            raise TimeoutError(f"{error}; {self.client.describe()}") from None

    def wait_for_input(self, event, after):
        """Waits for the page's report of a key other than a modifier alone ("key") or a wheel turn
        ("wheel"), among those from the `after`-th on, and returns it."""
        return self.records.wait(
            lambda records: next((x for x in records.reports[after:] if x.get("event") == event
                                  and x.get("key") not in MODIFIERS), None),
            harness.START_TIMEOUT, f"{event} seen by the page")

    def reports(self, event, after=0):
        return [report for report in self.records.reports[after:] if report.get("event") == event]

    def ping(self):
        """Presses "ping" and returns the page's answer: its state now, and the document it comes from."""
        seen = self.mark()
        self.click("ping")
        return self.wait_for("ping", seen)
