"""On a display scaled by two (GDK_SCALE=2) the window keeps its size in logical pixels: 1280 x 860
logical, 2560 x 1720 device pixels, centred, with its minimum size scaled alike, and the page sees a
device pixel ratio of 2 with the same CSS viewport as at scale 1."""

import unittest

import harness

CONFIG = harness.Config.load()


class ScaledDisplayTest(unittest.TestCase):
    def test_window_and_page_at_scale_two(self):
        # A screen of 3840 x 2160 device pixels, 1920 x 1080 logical ones at scale 2.
        with harness.Stage(CONFIG, screen_size=(3840, 2160)) as stage:
            seen = len(stage.records.reports)
            client = stage.launch(environment={"GDK_SCALE": "2"})
            window = stage.screen.wait_for_window(client)
            loaded = stage.wait_for_report("loaded", client, after=seen)
            self.assertEqual(loaded["viewport"], {"width": 1280, "height": 860, "devicePixelRatio": 2})
            # (3840 - 2560) / 2 and (2160 - 1720) / 2
            self.assertEqual(stage.screen.geometry(window), harness.Geometry(x=640, y=220, width=2560, height=1720))
            hints = stage.screen.size_hints(window)
            self.assertEqual(hints.get("program specified minimum size"), "2048 by 1400", hints)
            stage.screen.close(window)
            self.assertEqual(client.wait(), 0, client.describe())
            self.assertEqual(client.stderr(), "")


if __name__ == "__main__":
    unittest.main()
