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


if __name__ == "__main__":
    unittest.main()
