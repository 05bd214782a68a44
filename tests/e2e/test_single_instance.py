"""One instance per profile: a second start while the first runs hands over to the first, which comes
to the front with the keyboard focus, and ends at once with status 0, having shown and loaded nothing.
The profile folder's lock decides, with a session bus or without one, and a FIFO beside it carries the
handover."""

import os
import pathlib
import signal
import subprocess
import time
import unittest

import harness

CONFIG = harness.Config.load()


def without_bus(stage):
    """A session bus address where no bus listens: the client finds none."""
    return {"DBUS_SESSION_BUS_ADDRESS": f"unix:path={stage.folder / 'no-bus-here'}"}


def stacking(screen, window, other):
    """Whether `window` is above `other` (xwininfo lists the root's children top to bottom)."""
    order = screen.top_level_windows()
    return order.index(window) < order.index(other)


def focused(screen):
    done = subprocess.run(["xdotool", "getwindowfocus"], env={"DISPLAY": screen.display}, capture_output=True,
                          text=True, timeout=30)
    return int(done.stdout.strip() or 0)


def cover(stage, window):
    """Puts another window above the client's and gives it the focus; returns its id."""
    helper = stage.start_helper(CONFIG.drag_source, "text/plain", "cover")
    helper.wait_for_line(lambda line: line == "ready")
    other = next(w for w in stage.screen.windows_on_screen() if w != window)
    stage.screen.xdotool("windowraise", str(other), "windowfocus", "--sync", str(other))
    return other


def wait_until_in_front(screen, window, other, timeout=harness.START_TIMEOUT):
    deadline = time.monotonic() + timeout
    while not (stacking(screen, window, other) and focused(screen) == window):
        if time.monotonic() > deadline:
            raise TimeoutError(f"the first window did not come to the front within {timeout} s")
        time.sleep(0.02)


class SecondStartTest(unittest.TestCase):
    def test_a_second_start_hands_over_to_the_first_and_ends_with_0(self):
        for name, environment in [("session bus", lambda stage: {}), ("no session bus", without_bus)]:
            with self.subTest(name), harness.Stage(CONFIG) as stage:
                profile = stage.profile()
                first = stage.launch(profile, environment=environment(stage))
                window = stage.screen.wait_for_window(first)
                stage.wait_for_report("loaded", first)
                other = cover(stage, window)
                self.assertFalse(stacking(stage.screen, window, other))
                pages_before = [r for r in stage.records.requests if r.path == "/"]

                second = stage.launch(profile, environment=environment(stage))
                self.assertEqual(second.wait(), 0, second.describe())
                self.assertEqual((second.stdout(), second.stderr()), ("", ""))
                self.assertEqual(second.wait_for_helpers(), [], "the second start left processes behind")
                wait_until_in_front(stage.screen, window, other)

                # Nothing new: one window, no second load of the dashboard, the first still running.
                self.assertEqual(stage.screen.windows(), [window])
                self.assertEqual([r for r in stage.records.requests if r.path == "/"], pages_before)
                self.assertIsNone(first.returncode)
                stage.screen.close(window)
                self.assertEqual(first.wait(), 0, first.describe())
                if not environment(stage):  # without a bus the engine's processes warn that there is none
                    self.assertEqual(first.stderr(), "")

    def test_a_second_start_hands_over_before_it_loads_the_toolkit_or_the_engine(self):
        # What makes a second start quick: the libraries of GTK and the web engine, most of what a start
        # costs, are loaded only by a start that shows a window. The dynamic linker says what it loads.
        for name, environment in [("session bus", lambda stage: {}), ("no session bus", without_bus)]:
            with self.subTest(name), harness.Stage(CONFIG) as stage:
                profile = stage.profile()
                first = stage.launch(profile, environment=environment(stage))
                stage.screen.wait_for_window(first)
                trace = stage.folder / "loaded"
                second = stage.launch(profile, environment={**environment(stage), "LD_DEBUG": "files",
                                                            "LD_DEBUG_OUTPUT": str(trace)})
                self.assertEqual(second.wait(), 0, second.describe())
                loaded = pathlib.Path(f"{trace}.{second.pid}").read_text()
                self.assertIn("libglib-2.0.so", loaded)
                for library in ("libgtk-3.so", "libwebkit2gtk-4.1.so", "libjavascriptcoregtk-4.1.so"):
                    self.assertNotIn(library, loaded)
                self.assertIsNone(first.returncode)

    def test_the_first_answers_the_second_starts_startup_notification(self):
        # A launcher with startup notification gives the start an id and shows a busy cursor until a
        # window answers for it; the second start's own window is the first's, which answers.
        for name, environment in [("session bus", lambda stage: {}), ("no session bus", without_bus)]:
            with self.subTest(name), harness.Stage(CONFIG) as stage:
                profile = stage.profile()
                first = stage.launch(profile, environment=environment(stage))
                stage.screen.wait_for_window(first)
                watcher = stage.start_helper(CONFIG.x11_tool, "startup-messages")
                watcher.wait_for_line(lambda line: line == "ready")

                startup_id = f"launcher-{name.replace(' ', '-')}-1_TIME{int(time.time())}"
                second = stage.launch(profile, environment={**environment(stage), "DESKTOP_STARTUP_ID": startup_id})
                self.assertEqual(second.wait(), 0, second.describe())
                watcher.wait_for_line(lambda line: line == f'remove: ID="{startup_id}"')
                self.assertIsNone(first.returncode)

    def test_another_profile_is_not_held_by_the_first(self):
        # Only the profile decides: a start in another profile opens its own window, on the same
        # session bus as the first or without one.
        for name, environment in [("session bus", lambda stage: {}), ("no session bus", without_bus)]:
            with self.subTest(name), harness.Stage(CONFIG) as stage:
                first = stage.launch(environment=environment(stage))
                stage.screen.wait_for_window(first)
                second = stage.launch(environment=environment(stage))
                deadline = time.monotonic() + harness.START_TIMEOUT
                while len(stage.screen.windows()) < 2:
                    self.assertIsNone(second.returncode, second.describe())
                    self.assertLess(time.monotonic(), deadline, "no second window")
                    time.sleep(0.1)
                self.assertIsNone(first.returncode)

    def test_a_flood_of_handovers_is_answered_once_for_each_read(self):
        # A thousand handovers at once, each with its own startup id: the window answers them with one
        # presentation, for the latest start, not one for each line; later starts are answered as before.
        with harness.Stage(CONFIG) as stage:
            profile = stage.profile()
            first = stage.launch(profile)
            window = stage.screen.wait_for_window(first)
            stage.wait_for_report("loaded", first)
            watcher = stage.start_helper(CONFIG.x11_tool, "startup-messages")
            watcher.wait_for_line(lambda line: line == "ready")

            fifo = profile.paths["XDG_DATA_HOME"] / "com.korvelle.desktop" / "instance.fifo"
            flood = "".join(f"\tflood-{n}_TIME1\n" for n in range(1000))
            descriptor = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
            try:
                self.assertEqual(os.write(descriptor, flood.encode()), len(flood))  # in one piece
            finally:
                os.close(descriptor)
            watcher.wait_for_line(lambda line: line == 'remove: ID="flood-999_TIME1"')

            # A start after the flood is answered, and the flood's earlier lines never were.
            other = cover(stage, window)
            second = stage.launch(profile, environment={"DESKTOP_STARTUP_ID": "after-flood_TIME2"})
            self.assertEqual(second.wait(), 0, second.describe())
            watcher.wait_for_line(lambda line: line == 'remove: ID="after-flood_TIME2"')
            wait_until_in_front(stage.screen, window, other)
            answered = {line for line in watcher.lines if line.startswith('remove: ID="flood-')}
            self.assertEqual(answered, {'remove: ID="flood-999_TIME1"'})
            self.assertIsNone(first.returncode)

    def test_a_start_after_the_first_was_killed_runs_as_the_first(self):
        # The killed run leaves its lock file and FIFO behind; the lock itself went with the process.
        with harness.Stage(CONFIG) as stage:
            profile = stage.profile()
            killed = stage.launch(profile, environment=without_bus(stage))
            stage.screen.wait_for_window(killed)
            killed.signal_group(signal.SIGKILL)
            killed.wait()
            killed.wait_for_helpers()
            seen = len(stage.records.reports)
            client = stage.launch(profile, environment=without_bus(stage))
            window = stage.screen.wait_for_window(client)
            stage.wait_for_report("loaded", client, after=seen)
            stage.screen.close(window)
            self.assertEqual(client.wait(), 0, client.describe())

if __name__ == "__main__":
    unittest.main()
