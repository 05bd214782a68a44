"""What the start-up bench runs its programs on: an X server of its own, a local https server for the
page, and a fresh home and XDG folders for each run.

The X server and the https server are the client harness's; the server notes, with time.monotonic(),
when each report (POST /report, a JSON object) arrived, so the bench times the page's load event as
the server saw it.
"""

import os
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "client_harness"))
from harness import Xvfb  # noqa: E402,F401
from server import HttpsServer  # noqa: E402,F401


def run_environment(root, display):
    """A whole environment for one run: fresh home and XDG folders under `root`, the display, no session
    bus, a UTF-8 locale and the search path; nothing else is inherited."""
    root = pathlib.Path(root)
    folders = {"HOME": "home", "XDG_CONFIG_HOME": "home/.config", "XDG_DATA_HOME": "home/.local/share",
               "XDG_STATE_HOME": "home/.local/state", "XDG_CACHE_HOME": "home/.cache", "XDG_RUNTIME_DIR": "runtime"}
    environment = {}
    for name, relative in folders.items():
        path = root / relative
        path.mkdir(parents=True, exist_ok=True, mode=0o700)
        environment[name] = str(path)
    environment.update(PATH=os.environ.get("PATH", "/usr/bin:/bin"), LANG="C.UTF-8",
                       DBUS_SESSION_BUS_ADDRESS="disabled:", DISPLAY=display)
    return environment
