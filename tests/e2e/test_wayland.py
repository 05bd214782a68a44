"""The client on a Wayland compositor (weston's headless backend): it loads the dashboard in a window of
1280 x 860 and ends as when the user closes it, with status 0. A socket named by its full path works
inside the runtime folder; outside it, where the engine's sandbox cannot reach it, the window goes to
the X display, and with none the start fails with its report instead of a crash."""

import signal
import unittest

import harness

CONFIG = harness.Config.load()
REPORT_PREFIX = "failed to run Korvelle desktop application: "
# What GTK says of two things this stage lacks and a Wayland desktop has, the only lines allowed on
# standard error: weston's headless backend has no input devices, so no seat, and GTK asks the seat
# for its keyboard as it opens the display; and the private bus has no desktop portal, where the web
# process (in its sandbox, on Wayland) reads the desktop's settings.
STAGE_GAPS = ("assertion 'GDK_IS_SEAT (seat)' failed",
              "Failed to read portal settings: GDBus.Error:org.freedesktop.DBus.Error.ServiceUnknown")


class WaylandTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stage = harness.Stage(CONFIG, wayland=True)
        cls.addClassCleanup(cls.stage.close)

    def assert_loads_on_wayland_and_closes(self, client):
        loaded = self.stage.wait_for_report("loaded", client, after=len(self.stage.records.reports))
        self.assertEqual(loaded["viewport"], {"width": 1280, "height": 860, "devicePixelRatio": 1})
        self.assertEqual(loaded["status"], {"service": "korvelle", "state": "ok"})
        # Nothing went to the X server the stage also runs.
        self.assertEqual(self.stage.screen.top_level_windows(), [])
        # No window manager's close button here: SIGTERM closes the window as the user does.
        client.send_signal(signal.SIGTERM)
        self.assertEqual(client.wait(), 0, client.describe())
        lines = [line for line in client.stderr().splitlines() if line.strip()]
        self.assertEqual([line for line in lines if not any(gap in line for gap in STAGE_GAPS)], [], client.stderr())
        self.assertEqual(client.wait_for_helpers(), [], "processes outlived the client")

    def test_window_size_load_and_close_on_weston(self):
        self.assert_loads_on_wayland_and_closes(self.stage.launch(wayland=True))

    def test_a_socket_named_by_its_full_path_in_the_runtime_folder(self):
        profile = self.stage.profile("full-path")
        socket = profile.paths["XDG_RUNTIME_DIR"] / "wayland-0"
        self.assert_loads_on_wayland_and_closes(
            self.stage.launch(profile, wayland=True, environment={"WAYLAND_DISPLAY": str(socket)}))

    def test_a_socket_out_of_the_sandboxs_reach(self):
        outside = {"WAYLAND_DISPLAY": self.stage.weston.display}
        # With an X display the window goes there.
        seen = len(self.stage.records.reports)
        client = self.stage.launch(environment=outside)
        window = self.stage.screen.wait_for_window(client)
        self.stage.wait_for_report("loaded", client, after=seen)
        self.stage.screen.close(window)
        self.assertEqual(client.wait(), 0, client.describe())
        self.assertEqual(client.stderr(), "")
        # With none the start fails: one report line and 101.
        client = self.stage.launch(display=False, environment=outside)
        self.assertEqual(client.wait(harness.START_TIMEOUT), 101, client.describe())
        self.assertEqual(client.stderr(), REPORT_PREFIX + "cannot open display: " + self.stage.weston.display
                         + " (the web engine reaches a Wayland socket only inside XDG_RUNTIME_DIR)\n")
        self.assertEqual(client.wait_for_helpers(), [], "processes outlived the client")


if __name__ == "__main__":
    unittest.main()
