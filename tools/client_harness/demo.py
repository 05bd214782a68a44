#!/usr/bin/env python3
"""Shows the client on the local demo dashboard: the e2e test build, whose compiled-in dashboard is the
https server this script starts on 127.0.0.1 (it trusts that server's certificate alone), serving the
demo pages.

    demo.py --config BUILD/tests/e2e/korvelle_e2e.json --pages FOLDER --screenshot FILE.png
    demo.py --config BUILD/tests/e2e/korvelle_e2e.json --pages FOLDER --on-display

With --screenshot it runs the client under an Xvfb of its own, saves a screenshot of its window once the
page is drawn, and closes the window the way a person does (WM_DELETE_WINDOW). With --on-display it
opens the window on the display of this environment (DISPLAY or WAYLAND_DISPLAY) and waits until the
user closes it.

Either way the client runs in a profile of its own (XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and
XDG_STATE_HOME in a temporary folder), removed afterwards: the user's profile is never read or written,
and a Korvelle running in it neither takes this start over nor sees it (one instance runs per profile).

Exit status: the client's (0 after a clean close), or 1 when the demo could not be shown.
"""

import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import harness  # noqa: E402
import server as https  # noqa: E402

# The folders of a profile that the client and its web engine write to.
PROFILE_FOLDERS = ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME")


def settled(screen, window, folder, quiet=3.0, timeout=harness.START_TIMEOUT):
    """The window's picture once the page has drawn and nothing changed on it for `quiet` seconds
    (software rendering on a busy machine paints a while after the page's load)."""
    deadline = time.monotonic() + timeout
    image = screen.capture(window, folder)
    unchanged_since = time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.5)
        latest = screen.capture(window, folder)
        if latest.rgb != image.rgb:
            image, unchanged_since = latest, time.monotonic()
        elif time.monotonic() - unchanged_since >= quiet and len(
                set(image.rgb[i:i + 3] for i in range(0, len(image.rgb), 3 * 97))) > 8:
            break
    return image


def under_xvfb(config, pages, screenshot):
    with harness.Stage(config, pages=pages) as stage:
        print(f"Started: Xvfb on {stage.xvfb.name}, the demo dashboard at {stage.server.origin}/")
        client, window, _ = stage.open_dashboard()
        settled(stage.screen, window, stage.folder).save_png(screenshot)
        print(f"Screenshot of the Korvelle window: {screenshot}")
        stage.screen.close(window)
        status = client.wait()
        stderr = client.stderr()
        print(f"The window was closed; the client ended with status {status}.")
        if stderr:
            print("The client wrote on standard error:\n" + stderr.rstrip("\n"))
        print(f"Open {screenshot} to see the demo dashboard in the Korvelle window.")
        return status


def raise_window(client, display):
    """Brings the client's window in front on an X display, where xdotool can (a window manager may
    refuse a window that did not get the user's click); on Wayland the compositor decides."""
    if not display or not shutil.which("xdotool"):
        return
    deadline = time.monotonic() + harness.START_TIMEOUT
    while client.returncode is None and time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(client.pid)],
                               capture_output=True, text=True, stdin=subprocess.DEVNULL)
        windows = found.stdout.split()
        if windows:
            subprocess.run(["xdotool", "windowactivate", windows[-1]], capture_output=True,
                           stdin=subprocess.DEVNULL)
            return
        time.sleep(0.2)


def wait_for_dashboard(demo, client, timeout=harness.START_TIMEOUT):
    """Waits for the demo page's "loaded" report while the client runs."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            return demo.records.wait_for_report("loaded", 0.5)
        except TimeoutError:
            if client.returncode is not None:
                raise RuntimeError(f"the client ended before the dashboard loaded; {client.describe()}") from None
            if time.monotonic() > deadline:
                raise


def on_display(config, pages):
    display, wayland = os.environ.get("DISPLAY"), os.environ.get("WAYLAND_DISPLAY")
    if not display and not wayland:
        raise RuntimeError("neither DISPLAY nor WAYLAND_DISPLAY names a display")
    folder = pathlib.Path(tempfile.mkdtemp(prefix="korvelle-run-"))
    try:
        environment = dict(os.environ)
        for name in PROFILE_FOLDERS:
            path = folder / name.lower()
            path.mkdir(mode=0o700)
            environment[name] = str(path)
        with https.HttpsServer(pages, config.certificate, config.key, config.port) as demo:
            print(f"Started: the demo dashboard at {demo.origin}/, the profile in {folder}")
            client = harness.Client(config.client, environment, folder / "run")
            try:
                raise_window(client, display)
                wait_for_dashboard(demo, client)
                print(f"You should see the Korvelle window on {display or wayland}, showing the demo dashboard"
                      " (its summary cards and chart). Close the window to end.")
                status = client.wait(timeout=None)
            finally:
                client.stop()
            stderr = client.stderr()
            if stderr:
                print("The client wrote on standard error:\n" + stderr.rstrip("\n"))
            print(f"The window was closed; the client ended with status {status}.")
            return status
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        print(f"Removed the demo's profile {folder}.")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--config", required=True, help="the build's korvelle_e2e.json")
    parser.add_argument("--pages", required=True, help="folder the local dashboard serves")
    where = parser.add_mutually_exclusive_group(required=True)
    where.add_argument("--screenshot", help="PNG file to write, from a run under Xvfb")
    where.add_argument("--on-display", action="store_true", help="open the window on this environment's display")
    arguments = parser.parse_args()

    config = harness.Config.load(arguments.config)
    try:
        if arguments.on_display:
            return on_display(config, arguments.pages)
        screenshot = pathlib.Path(arguments.screenshot).resolve()
        screenshot.parent.mkdir(parents=True, exist_ok=True)
        return under_xvfb(config, arguments.pages, screenshot)
    except (OSError, RuntimeError, TimeoutError, AssertionError) as error:
        print(f"The demo could not be shown: {error}", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print("Interrupted: the demo's window and server are closed.", file=sys.stderr)
        return 130


if __name__ == "__main__":
    sys.exit(main())
