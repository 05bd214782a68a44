#!/usr/bin/env python3
"""Shows the client where there is no display: runs the e2e test build under Xvfb against a local demo
dashboard served over https, saves a screenshot of its window once the page is drawn, and closes the
window the way a person does (WM_DELETE_WINDOW).

    demo.py --config BUILD/tests/e2e/korvelle_e2e.json --pages FOLDER --screenshot FILE.png

Exit status: the client's (0 after a clean close), or 1 when the demo could not be shown.
"""

import argparse
import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import harness  # noqa: E402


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
        elif time.monotonic() - unchanged_since >= quiet and len(set(image.rgb[i:i + 3] for i in range(0, len(image.rgb), 3 * 97))) > 8:
            break
    return image


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--config", required=True, help="the build's korvelle_e2e.json")
    parser.add_argument("--pages", required=True, help="folder the local dashboard serves")
    parser.add_argument("--screenshot", required=True, help="PNG file to write")
    arguments = parser.parse_args()

    config = harness.Config.load(arguments.config)
    screenshot = pathlib.Path(arguments.screenshot).resolve()
    screenshot.parent.mkdir(parents=True, exist_ok=True)
    try:
        with harness.Stage(config, pages=arguments.pages) as stage:
            print(f"Xvfb on {stage.xvfb.name}; demo dashboard at {stage.server.origin}/")
            client, window, _ = stage.open_dashboard()
            settled(stage.screen, window, stage.folder).save_png(screenshot)
            print(f"Screenshot of the Korvelle window: {screenshot}")
            stage.screen.close(window)
            status = client.wait()
            stderr = client.stderr()
            print(f"The window was closed; the client ended with status {status}.")
            if stderr:
                print("The client wrote on standard error:\n" + stderr.rstrip("\n"))
            return status
    except (OSError, RuntimeError, TimeoutError, AssertionError) as error:
        print(f"The demo could not be shown: {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
