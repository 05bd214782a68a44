"""The client on a Wayland compositor (weston's headless backend), with no X server in reach: it loads
the dashboard in a window of 1280 x 860, and ends as when the user closes it, with status 0 and nothing
on standard error."""

import signal
import unittest

import harness

CONFIG = harness.Config.load()
# What GTK says of two things this stage lacks and a Wayland desktop has, the only lines allowed on
# standard error: weston's headless backend has no input devices, so no seat, and GTK asks the seat
# for its keyboard as it opens the display; and the private bus has no desktop portal, where the web
# process (in its sandbox, on Wayland) reads the desktop's settings.
STAGE_GAPS = ("assertion 'GDK_IS_SEAT (seat)' failed",
              "Failed to read portal settings: GDBus.Error:org.freedesktop.DBus.Error.ServiceUnknown")


class WaylandTest(unittest.TestCase):
    def test_window_size_load_and_close_on_weston(self):
        with harness.Stage(CONFIG, wayland=True) as stage:
            client = stage.launch(wayland=True)
            loaded = stage.wait_for_report("loaded", client)
            self.assertEqual(loaded["viewport"], {"width": 1280, "height": 860, "devicePixelRatio": 1})
            self.assertEqual(loaded["status"], {"service": "korvelle", "state": "ok"})
            # Nothing went to the X server the stage also runs.
            self.assertEqual(stage.screen.top_level_windows(), [])
            # No window manager's close button here: SIGTERM closes the window as the user does.
            client.send_signal(signal.SIGTERM)
            self.assertEqual(client.wait(), 0, client.describe())
            lines = [line for line in client.stderr().splitlines() if line.strip()]
            self.assertEqual([line for line in lines if not any(cause in line for cause in STAGE_GAPS)], [],
                             client.stderr())
            self.assertEqual(client.wait_for_helpers(), [], "processes outlived the client")


if __name__ == "__main__":
    unittest.main()
