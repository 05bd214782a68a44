"""The main window as a person meets it on a bare X server (no window manager, so no frame): its title,
size, place and size limits, the dashboard drawn over the whole of it, and what a close does."""

import re
import unittest

import harness

CONFIG = harness.Config.load()
PAGE_COLOUR = (23, 89, 151)  # the background of pages/style.css


class OpenWindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stage = harness.Stage(CONFIG)
        cls.addClassCleanup(cls.stage.close)
        cls.screen = cls.stage.screen
        cls.client, cls.window, cls.loaded = cls.stage.open_dashboard()

    def test_title_is_exactly_korvelle(self):
        for name in ("_NET_WM_NAME", "WM_NAME"):
            with self.subTest(property=name):
                self.assertEqual(self.screen.text_property(self.window, name), "Korvelle")

    def test_window_is_1280_by_860_centred_on_the_screen_and_hints_its_minimum_size(self):
        # (1920 - 1280) / 2 and (1080 - 860) / 2
        self.assertEqual(self.screen.geometry(self.window), harness.Geometry(x=320, y=110, width=1280, height=860))
        hints = self.screen.size_hints(self.window)
        self.assertEqual(hints.get("program specified minimum size"), "1024 by 700", hints)

    def test_the_icon_comes_at_every_size_the_package_installs(self):
        # What task bars and switchers draw: _NET_WM_ICON holds one image of each size, whichever they pick.
        # (xprop reads a property's first bytes only, unless told to read more.)
        icons = self.screen._run("xprop", "-len", "16000000", "-id", str(self.window), "-notype", "_NET_WM_ICON").stdout
        sizes = [(int(width), int(height)) for width, height in re.findall(r"Icon \((\d+) x (\d+)\)", icons)]
        self.assertEqual(sorted(sizes), [(size, size) for size in (16, 24, 32, 48, 64, 128, 256)], icons[:300])

    def test_dashboard_fills_the_client_area(self):
        self.assertEqual(self.loaded["viewport"], {"width": 1280, "height": 860, "devicePixelRatio": 1})
        # The page's own colour reaches every edge of the window: no toolkit chrome inside it.
        points = [(0, 0), (1279, 0), (0, 859), (1279, 859), (640, 2), (2, 430)]
        self.screen.wait_for_pixels(self.window, self.stage.folder,
                                    lambda image: all(image.pixel(x, y) == PAGE_COLOUR for x, y in points))


class ResizeTest(unittest.TestCase):
    # Without a window manager nothing between the request and the window enforces the hints: the
    # client's own toolkit has to bring it back to the minimum.
    def test_a_resize_below_the_minimum_leaves_the_window_at_the_minimum(self):
        cases = [((800, 600), (1024, 700)),    # both below
                 ((900, 800), (1024, 800)),    # the width only
                 ((1100, 650), (1100, 700))]   # the height only
        with harness.Stage(CONFIG) as stage:
            client, window, _ = stage.open_dashboard()
            for requested, expected in cases:
                with self.subTest(requested=requested):
                    seen = len(stage.records.reports)
                    stage.screen.request_size(window, *requested)
                    # Both the window and the page inside it end at the expected size.
                    stage.records.wait(
                        lambda records: any(report.get("event") == "resize"
                                            and (report["viewport"]["width"], report["viewport"]["height"]) == expected
                                            for report in records.reports[seen:]),
                        harness.START_TIMEOUT, f"page resized to {expected}")
                    geometry = stage.screen.wait_for_geometry(window, lambda g: (g.width, g.height) == expected)
                    self.assertEqual((geometry.x, geometry.y), (320, 110), "the window stays where it was")
            self.assertIsNone(client.returncode)


class CloseTest(unittest.TestCase):
    def test_closing_the_window_ends_the_program_with_status_0_and_nothing_on_stderr(self):
        with harness.Stage(CONFIG) as stage:
            client, window, _ = stage.open_dashboard()
            stage.screen.close(window)
            self.assertEqual(client.wait(), 0, client.describe())
            self.assertEqual(client.stderr(), "")
            self.assertEqual(client.wait_for_helpers(), [], "processes outlived the client")
            self.assertEqual(stage.screen.top_level_windows(), [])


if __name__ == "__main__":
    unittest.main()
