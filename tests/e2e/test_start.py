"""A start that cannot reach a display: one report line on standard error, status 101, nothing shown
and nothing loaded."""

import os
import unittest

import harness

CONFIG = harness.Config.load()
REPORT_PREFIX = "failed to run Korvelle desktop application: "


def unused_display():
    number = 1000
    while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
        number += 1
    return f":{number}"


class StartFailureTest(unittest.TestCase):
    def test_without_a_display_the_client_reports_and_ends_with_101(self):
        with harness.Stage(CONFIG) as stage:
            cases = [("no DISPLAY", {}), ("DISPLAY names no X server", {"DISPLAY": unused_display()})]
            for name, environment in cases:
                with self.subTest(name):
                    client = stage.launch(display=False, environment=environment)
                    status = client.wait(harness.START_TIMEOUT)
                    self.assertEqual(status, 101, client.describe())
                    stderr = client.stderr()
                    self.assertTrue(stderr.startswith(REPORT_PREFIX), stderr)
                    description = stderr[len(REPORT_PREFIX):]
                    self.assertRegex(description, r"\A\S[^\n]*\n\Z", "one report line with a description")
                    self.assertEqual(client.stdout(), "")
                    self.assertEqual(client.wait_for_helpers(), [], "processes outlived the client")
            # The stage's own display was there all along: the client opened nothing on it, and no page
            # was asked for.
            self.assertEqual(stage.screen.top_level_windows(), [])
            self.assertEqual(stage.records.requests, [])
            self.assertEqual(stage.records.tls_failures, [])


if __name__ == "__main__":
    unittest.main()
