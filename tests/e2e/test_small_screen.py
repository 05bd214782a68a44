"""The main window on screens smaller than it asks for, on a bare X server (no window manager, so no
frame, and the screen is the work area): it starts at the work area's size, centred in it, never below
its minimum unless the screen itself is smaller, and the page fills it."""

import unittest

import harness

CONFIG = harness.Config.load()


class SmallScreenTest(unittest.TestCase):
    def test_the_window_starts_fitted_and_centred_in_the_work_area(self):
        cases = [
            # A laptop: 1280 wide fits, 860 high does not.
            ((1366, 768), harness.Geometry(x=43, y=0, width=1280, height=768), "1024 by 700"),
            # Smaller than the minimum: the whole screen, and the limit comes down with it.
            ((1000, 650), harness.Geometry(x=0, y=0, width=1000, height=650), "1000 by 650"),
            # Where it fits, the size asked for holds.
            ((1300, 900), harness.Geometry(x=10, y=20, width=1280, height=860), "1024 by 700"),
        ]
        for screen_size, expected, minimum in cases:
            with self.subTest(screen=screen_size), harness.Stage(CONFIG, screen_size=screen_size) as stage:
                client, window, loaded = stage.open_dashboard()
                geometry = stage.screen.wait_for_geometry(window, lambda g: g == expected)
                self.assertEqual(geometry, expected)
                self.assertEqual(stage.screen.size_hints(window).get("program specified minimum size"), minimum)
                self.assertEqual((loaded["viewport"]["width"], loaded["viewport"]["height"]),
                                 (expected.width, expected.height))
                self.assertIsNone(client.returncode)


if __name__ == "__main__":
    unittest.main()
