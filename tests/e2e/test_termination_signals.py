"""SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C in a terminal) end the client as closing its
window does: status 0, nothing on standard error, no process left, and what the page stored just before
is there on the next start in the same profile."""

import signal
import unittest

import harness
from policy_page import PAGES, PolicyPage

CONFIG = harness.Config.load()
STORED = "kept-in-local-storage"  # what the page puts in its local storage at login (policy.js)


class TerminationSignalTest(unittest.TestCase):
    def test_each_signal_closes_the_window_and_keeps_what_the_page_stored(self):
        # Ctrl+C in a terminal reaches the whole process group, the engine's helpers too.
        cases = [("SIGTERM", signal.SIGTERM, "send_signal"), ("SIGINT", signal.SIGINT, "send_signal"),
                 ("SIGHUP", signal.SIGHUP, "send_signal"), ("SIGINT to the group", signal.SIGINT, "signal_group")]
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            for name, number, send in cases:
                with self.subTest(name):
                    profile = stage.profile(f"profile-{name.replace(' ', '-')}")
                    page = PolicyPage.open(stage, profile)
                    self.assertIsNone(page.loaded["stored"])
                    seen = page.mark()
                    page.click("login")
                    self.assertEqual(page.wait_for("logged-in", seen)["stored"], STORED)

                    getattr(page.client, send)(number)
                    self.assertEqual(page.client.wait(), 0, page.client.describe())
                    self.assertEqual((page.client.stdout(), page.client.stderr()), ("", ""))
                    self.assertEqual(page.client.wait_for_helpers(), [], "processes outlived the client")

                    again = PolicyPage.open(stage, profile)
                    self.assertEqual(again.loaded["stored"], STORED)
                    stage.screen.close(again.window)
                    self.assertEqual(again.client.wait(), 0, again.client.describe())

    def test_a_signal_closes_the_window_behind_a_modal_dialog(self):
        # The print dialog holds the window's input, its close request included; the signal still ends
        # the client as closing the dialog and then the window does.
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            page = PolicyPage.open(stage)
            stage.screen.key("ctrl+p")
            stage.screen.wait_for_window(page.client, title="Print")
            page.client.send_signal(signal.SIGTERM)
            self.assertEqual(page.client.wait(), 0, page.client.describe())
            self.assertEqual(page.client.wait_for_helpers(), [], "processes outlived the client")
            # The print dialog looks for printers on the system bus, which this stage has not.
            lines = [line for line in page.client.stderr().splitlines() if line.strip()]
            self.assertEqual([line for line in lines if "D-Bus system bus" not in line], [], page.client.stderr())


if __name__ == "__main__":
    unittest.main()
