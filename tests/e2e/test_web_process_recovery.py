"""A web process that dies (a crash, an out-of-memory kill) is followed by a fresh load of the dashboard;
one that dies again within a minute leaves the shell's own page, which says the dashboard stopped and
whose button loads it again. The client itself runs on throughout."""

import unittest

import harness
from web_process import descendants, kill_web_process

CONFIG = harness.Config.load()


class WebProcessRecoveryTest(unittest.TestCase):
    def test_a_dead_web_process_is_followed_by_a_load_and_a_second_death_by_the_shells_page(self):
        with harness.Stage(CONFIG) as stage:
            client, window, _ = stage.open_dashboard()
            pages = lambda: [r for r in stage.records.requests if r.path == "/"]  # noqa: E731

            seen = len(stage.records.reports)
            killed = kill_web_process(client)
            stage.wait_for_report("loaded", client, after=seen)
            self.assertEqual(len(pages()), 2, "the dashboard was loaded again")
            self.assertNotIn(killed, [pid for pid, _ in descendants(client.pid)])

            kill_web_process(client)
            text = wait_for_page_text(stage, client, "The dashboard stopped")
            self.assertIn("Reload", text)
            self.assertEqual(len(pages()), 2, "the shell's page is the shell's own: nothing was asked of the server")

            # Its button has the focus: Return loads the dashboard again.
            seen = len(stage.records.reports)
            stage.screen.key("Return")
            stage.wait_for_report("loaded", client, after=seen)
            self.assertEqual(len(pages()), 3)
            self.assertIsNone(client.returncode)
            stage.screen.close(window)
            self.assertEqual(client.wait(), 0, client.describe())
            self.assertEqual(client.stderr(), "")


def wait_for_page_text(stage, client, expected, timeout=harness.START_TIMEOUT):
    """Selects all of the page and copies it, as a user would, until the copy holds `expected`."""
    return stage.screen.wait_for_copied_text(lambda text: expected in text, client, timeout)


if __name__ == "__main__":
    unittest.main()
