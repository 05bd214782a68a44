"""The main window on screens smaller than it asks for: on a bare X server (no window manager, so no
frame, and the screen is the work area) it starts at the work area's size, centred in it, never below
its minimum unless the screen itself is smaller, and the page fills it; under a window manager with a
panel at the bottom, the framed window starts on the work area the panel leaves, centred in it."""

import os
import re
import shutil
import subprocess
import time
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


def frame_extents(screen, window):
    """(left, right, top, bottom) of the window manager's frame around the window."""
    line = screen._run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS").stdout
    return tuple(int(value) for value in re.findall(r"\d+", line.partition("=")[2]))


def root_work_area(screen):
    line = screen._run("xprop", "-root", "_NET_WORKAREA", check=False).stdout
    return tuple(int(value) for value in re.findall(r"\d+", line.partition("=")[2]))[:4]


def wait_until(what, check, timeout=harness.START_TIMEOUT):
    deadline = time.monotonic() + timeout
    while not (found := check()):
        if time.monotonic() > deadline:
            raise TimeoutError(f"no {what} within {timeout} s")
        time.sleep(0.1)
    return found


@unittest.skipUnless(shutil.which("openbox"), "needs openbox (scripts/install-deps all)")
class PanelTest(unittest.TestCase):
    def test_the_framed_window_starts_on_the_work_area_a_panel_leaves(self):
        panel_height = 32
        with harness.Stage(CONFIG, screen_size=(1366, 768)) as stage:
            environment = {**os.environ, "DISPLAY": stage.xvfb.name}
            manager = subprocess.Popen(["openbox", "--sm-disable"], env=environment, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            panel = subprocess.Popen([CONFIG.x11_tool, "panel", str(panel_height)], env=environment,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True)
            for process in (manager, panel):
                self.addCleanup(process.wait)
                self.addCleanup(process.terminate)
            self.assertEqual(panel.stdout.readline().strip(), "ready")
            work = (0, 0, 1366, 768 - panel_height)
            wait_until("work area without the panel", lambda: root_work_area(stage.screen) == work)

            client, window, loaded = stage.open_dashboard()
            left, right, top, bottom = wait_until("frame", lambda: frame_extents(stage.screen, window))

            def framed_in_work_area(g):
                return (g.y - top == work[1] and g.y + g.height + bottom == work[3]
                        and abs((g.x - left) - (work[2] - (g.x + g.width + right))) <= 1)

            geometry = stage.screen.wait_for_geometry(window, framed_in_work_area)
            self.assertEqual(geometry.width, 1280)
            self.assertEqual(stage.screen.size_hints(window).get("program specified minimum size"), "1024 by 700")
            self.assertIsNone(client.returncode)


if __name__ == "__main__":
    unittest.main()
