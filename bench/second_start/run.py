"""Second-start bench: how long a second start takes to bring the running client's window to the front
(stacking order and keyboard focus, as the X server reports them), and to end itself, with a session
bus and without one (the profile folder's lock and FIFO). Prints figures; judges nothing.

Runs the end-to-end test build under the end-to-end harness (KORVELLE_E2E_CONFIG names its build)."""

import pathlib
import statistics
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "client_harness"))
import harness  # noqa: E402

ROUNDS = 10


def order(screen):
    return screen.top_level_windows()  # top to bottom


def focused(screen):
    done = subprocess.run(["xdotool", "getwindowfocus"], env={"DISPLAY": screen.display}, capture_output=True,
                          text=True, timeout=30)
    return int(done.stdout.strip() or 0)


def measure(stage, environment):
    profile = stage.profile()
    first = stage.launch(profile, environment=environment)
    window = stage.screen.wait_for_window(first)
    stage.wait_for_report("loaded", first)
    cover = stage.start_helper(stage.config.drag_source, "text/plain", "cover")
    cover.wait_for_line(lambda line: line == "ready")
    other = next(w for w in stage.screen.windows_on_screen() if w != window)
    to_front, to_end = [], []
    for _ in range(ROUNDS):
        stage.screen.xdotool("windowraise", str(other), "windowfocus", "--sync", str(other))
        started = time.monotonic()
        second = stage.launch(profile, environment=environment)
        ended = None
        while True:
            if ended is None and second.returncode is not None:
                ended = time.monotonic()
            stack = order(stage.screen)
            if stack.index(window) < stack.index(other) and focused(stage.screen) == window:
                break
            if time.monotonic() - started > 60:
                raise TimeoutError(f"no raise within 60 s; {first.describe()}; {second.describe()}")
        to_front.append(time.monotonic() - started)
        second.wait()
        to_end.append((ended or time.monotonic()) - started)
    stage.screen.close(window)
    first.wait()
    return to_front, to_end


def line(name, values):
    ms = [v * 1000 for v in values]
    return f"  {name:<22} median {statistics.median(ms):7.1f} ms   min {min(ms):7.1f} ms   max {max(ms):7.1f} ms"


def main():
    config = harness.Config.load()
    with harness.Stage(config) as stage:
        bus = measure(stage, {})
        none = measure(stage, {"DBUS_SESSION_BUS_ADDRESS": f"unix:path={stage.folder / 'no-bus-here'}"})
    print(f"second start, {ROUNDS} rounds each (polling the X server costs some milliseconds a look):")
    for name, (to_front, to_end) in [("with a session bus", bus), ("without a bus (lock, FIFO)", none)]:
        print(name)
        print(line("start to window in front", to_front))
        print(line("start to its own end", to_end))


if __name__ == "__main__":
    main()
