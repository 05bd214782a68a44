"""Runs the client for real under Xvfb against the local https server, and looks at what it shows.

A `Stage` owns everything one test class needs: a temporary folder, an X server, the https server and
the clients it launches; closing it ends every process it started, by process id (each client by its
process group, which its web engine's helper processes share). The paths of the test build come from
the JSON file the build writes (tests/e2e/korvelle_e2e.json in the build folder), named by the
environment variable KORVELLE_E2E_CONFIG or given directly.

Set KORVELLE_E2E_KEEP=1 to keep the temporary folders (profiles, logs, captures) for a look afterwards.
"""

import contextlib
import dataclasses
import json
import os
import pathlib
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import zlib

import server as https

WINDOW_TITLE = "Korvelle"
# Generous limits, never waited out when things go right: every wait ends on what it waits for. The
# first start of the web engine on a busy two-core machine takes a while, and so does an ending, where
# the engine writes out what it holds and its processes end one after the other.
START_TIMEOUT = 120
EXIT_TIMEOUT = 120


@dataclasses.dataclass(frozen=True)
class Config:
    client: pathlib.Path          # the test build, whose dashboard is https://127.0.0.1:<port>
    product_client: pathlib.Path  # the product build
    x11_tool: pathlib.Path
    certificate: pathlib.Path     # the one certificate the test build trusts, and its key
    key: pathlib.Path
    port: int
    pages: pathlib.Path           # the test pages
    drag_source: pathlib.Path = None  # a window to drag things from (drag_source.c)
    locale: pathlib.Path = None       # the build's compiled catalogues of the shell's own texts
    client_module: pathlib.Path = None   # the modules with GTK and the web engine that each build loads
    product_module: pathlib.Path = None

    @classmethod
    def load(cls, path=None):
        path = path or os.environ.get("KORVELLE_E2E_CONFIG")
        if not path:
            raise RuntimeError("KORVELLE_E2E_CONFIG names no configuration file; run the tests through ctest")
        values = json.loads(pathlib.Path(path).read_text(encoding="utf-8"))
        return cls(port=int(values.pop("port")), **{key: pathlib.Path(value) for key, value in values.items()})


def _stop_process(process, timeout=10):
    """Ends a process we started: SIGTERM, then SIGKILL after `timeout` seconds."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def live_processes():
    """The live (not zombie) processes, as (pid, command name, parent pid, process group) tuples."""
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text(errors="replace")
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        state, parent, process_group = stat[stat.rindex(")") + 2:].split()[:3]
        if state != "Z":
            yield int(entry.name), name, int(parent), int(process_group)


def group_members(group):
    """The live processes of a process group, as a list of (pid, command name)."""
    return [(pid, name) for pid, name, _, process_group in live_processes() if process_group == group]


def private_x11_sockets():
    """In a mount namespace of the caller's own, puts an empty folder over /tmp/.X11-unix for the X servers
    started in it. An X server in a network namespace of its own sees the other displays' lock files but
    not their abstract sockets, and on its way to a free display number it replaces the socket files of
    displays in use: a client of another test run on the machine, whose web process reaches its display
    through that file, could then no longer open it."""
    folder = pathlib.Path("/tmp/.X11-unix")
    folder.mkdir(mode=0o1777, exist_ok=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "tmpfs", str(folder)], check=True,
                   stdin=subprocess.DEVNULL)


class Xvfb:
    """An X server on a display of its own: Xvfb tries display numbers until one is free and tells
    which through -displayfd once it accepts connections. Its keys do not repeat (-r): a key the tests
    press stays down as long as the machine keeps them from letting it go, and on a busy machine that
    can pass the repeat delay, typing the key again where the test typed it once."""

    def __init__(self, log_path, width=1920, height=1080):
        self.size = (width, height)
        self._log_path = pathlib.Path(log_path)
        self._process = None
        self.name = None

    def start(self, timeout=30):
        read_end, write_end = os.pipe()
        try:
            with open(self._log_path, "wb") as log:
                self._process = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.size[0]}x{self.size[1]}x24",
                     "-nolisten", "tcp", "-noreset", "-r"],
                    pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                    start_new_session=True)
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + timeout
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise RuntimeError(f"Xvfb did not start within {timeout} s: {self.log()}")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise RuntimeError(f"Xvfb ended at start: {self.log()}")
                number += chunk
        except BaseException:
            if self._process:
                _stop_process(self._process)
            raise
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.name = f":{int(number)}"
        return self

    def log(self):
        return self._log_path.read_text(encoding="utf-8", errors="replace") if self._log_path.exists() else ""

    def stop(self):
        if self._process:
            _stop_process(self._process)


class Weston:
    """A Wayland compositor without a screen: weston's headless backend, its socket in a folder of its
    own (`display`, the socket's full path)."""

    def __init__(self, folder, width=1920, height=1080):
        self.folder = pathlib.Path(folder)
        self.size = (width, height)
        self._process = None
        self.display = None

    def start(self, timeout=30):
        self.folder.mkdir(parents=True, exist_ok=True, mode=0o700)
        socket = self.folder / "wayland-0"
        log = self.folder / "weston.log"
        self._process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", f"--socket={socket.name}", f"--width={self.size[0]}",
             f"--height={self.size[1]}", "--idle-time=0", "--no-config", f"--log={log}"],
            env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": str(self.folder)},
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        deadline = time.monotonic() + timeout
        while not socket.is_socket():
            if self._process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                text = log.read_text(errors="replace") if log.exists() else ""
                raise RuntimeError(f"weston did not start within {timeout} s: {text}")
            time.sleep(0.05)
        self.display = str(socket)
        return self

    def stop(self):
        if self._process:
            _stop_process(self._process)


class SessionBus:
    """A private D-Bus session bus for one stage's clients, so nothing reaches a desktop session's bus
    and the engine finds a bus where it looks for one. The services it starts on demand (the
    accessibility bus, say) get the bus folder as their runtime folder: each stage's have their own
    sockets, where two stages running at once would otherwise share one under the user's home."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.process = None
        self.address = None

    def start(self, timeout=30):
        self.folder.mkdir(parents=True, exist_ok=True, mode=0o700)
        self.process = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
             f"--address=unix:path={self.folder / 'bus'}"],
            env={**os.environ, "XDG_RUNTIME_DIR": str(self.folder)},
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, text=True)
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        line = self.process.stdout.readline().strip() if ready else ""
        if not line:
            self.stop()
            raise RuntimeError("the session bus did not start")
        self.address = line
        return self

    def stop(self):
        if self.process:
            _stop_process(self.process)
            self.process.stdout.close()
            self.process = None


class AccessibilityBus:
    """The accessibility bus of a stage's session, started at once rather than when a client first asks
    for it: a screen reader's view of the clients (accessibility.py) is read over it."""

    def __init__(self, session):
        self.session = session
        self.process = None

    def start(self, timeout=30):
        environment = {**os.environ, "DBUS_SESSION_BUS_ADDRESS": self.session.address,
                       "XDG_RUNTIME_DIR": str(self.session.folder)}
        environment.pop("DISPLAY", None)
        self.process = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                        env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        deadline = time.monotonic() + timeout
        while True:
            done = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                   "org.a11y.Bus.GetAddress"], env=environment, capture_output=True, text=True)
            if done.returncode == 0 and "unix:" in done.stdout:
                return self
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise RuntimeError(f"the accessibility bus did not start: {done.stderr}")
            time.sleep(0.1)

    def stop(self):
        if self.process:
            # The launcher's own bus daemon and registry are in its process group.
            with contextlib.suppress(ProcessLookupError):
                os.killpg(self.process.pid, signal.SIGTERM)
            _stop_process(self.process)
            self.process = None


class Profile:
    """A fresh home and XDG folders; two runs given the same profile share what the client keeps."""

    FOLDERS = {"HOME": "home", "XDG_CONFIG_HOME": "home/.config", "XDG_DATA_HOME": "home/.local/share",
               "XDG_STATE_HOME": "home/.local/state", "XDG_CACHE_HOME": "home/.cache",
               "XDG_RUNTIME_DIR": "runtime"}

    def __init__(self, root):
        self.root = pathlib.Path(root)
        self.paths = {name: self.root / relative for name, relative in self.FOLDERS.items()}
        for path in self.paths.values():
            path.mkdir(parents=True, exist_ok=True, mode=0o700)

    def environment(self, display, bus_address):
        """The whole environment of a client run: nothing is inherited from the test's own (no
        WAYLAND_DISPLAY, no desktop session bus, no scaling) but the search path and a UTF-8 locale."""
        environment = {name: str(path) for name, path in self.paths.items()}
        environment.update(PATH=os.environ.get("PATH", "/usr/bin:/bin"), LANG="C.UTF-8",
                           DBUS_SESSION_BUS_ADDRESS=bus_address)
        if display:
            environment["DISPLAY"] = display
        return environment


class Client:
    """One run of a client build, its standard output and error kept in files."""

    def __init__(self, executable, environment, folder):
        self.folder = pathlib.Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self._stdout_path = self.folder / "stdout"
        self._stderr_path = self.folder / "stderr"
        with open(self._stdout_path, "wb") as stdout, open(self._stderr_path, "wb") as stderr:
            self._process = subprocess.Popen([str(executable)], env=environment, cwd=self.folder,
                                             stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr,
                                             start_new_session=True)
        self.pid = self._process.pid

    @property
    def returncode(self):
        return self._process.poll()

    def wait(self, timeout=EXIT_TIMEOUT):
        """The exit status; raises TimeoutError if the client is still running after `timeout` s."""
        try:
            return self._process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"the client did not end within {timeout} s") from None

    def stdout(self):
        return self._stdout_path.read_text(encoding="utf-8", errors="replace")

    def stderr(self):
        return self._stderr_path.read_text(encoding="utf-8", errors="replace")

    def processes(self):
        """The client and its helpers still alive: its process group's members."""
        return group_members(self.pid)

    def wait_for_helpers(self, timeout=EXIT_TIMEOUT):
        """Waits for every process of the client's group to end; returns those still alive then."""
        deadline = time.monotonic() + timeout
        while (left := self.processes()) and time.monotonic() < deadline:
            time.sleep(0.1)
        return left

    def send_signal(self, number):
        """Sends a signal to the client process alone, as `kill` does."""
        self._process.send_signal(number)

    def signal_group(self, number):
        """Sends a signal to the client and its helpers, as a terminal does on Ctrl+C."""
        os.killpg(self.pid, number)

    def stop(self, timeout=10):
        """Ends the client and its helpers, if still running: SIGTERM to the group, then SIGKILL."""
        if self._process.poll() is None or self.processes():
            with contextlib.suppress(ProcessLookupError):
                os.killpg(self.pid, signal.SIGTERM)
            if self.wait_for_helpers(timeout):
                with contextlib.suppress(ProcessLookupError):
                    os.killpg(self.pid, signal.SIGKILL)
        self._process.wait()

    def describe(self):
        status = self._process.poll()
        state = "running" if status is None else f"exit status {status}"
        return f"client {self.pid} ({state}); stdout: {self.stdout()!r}; stderr: {self.stderr()!r}"


class Helper:
    """A program run beside the clients (an XSETTINGS manager, a window to drag from), its standard output
    and error read a line at a time."""

    def __init__(self, command, environment):
        self.process = subprocess.Popen([str(part) for part in command], env=environment,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT)
        self.lines = []
        self._unread = b""  # read from the pipe, not yet a whole line

    def wait_for_line(self, accept, timeout=START_TIMEOUT):
        """Reads lines until accept(line) holds and returns that line; the lines read stay in `lines`."""
        deadline = time.monotonic() + timeout
        while True:
            while b"\n" in self._unread:
                line, self._unread = self._unread.split(b"\n", 1)
                self.lines.append(line.decode(errors="replace"))
                if accept(self.lines[-1]):
                    return self.lines[-1]
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                raise TimeoutError(f"{self.process.args[0]} said nothing awaited within {timeout} s: {self.lines}")
            # Straight from the pipe: a buffered reader would keep lines where select() does not look.
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise AssertionError(f"{self.process.args[0]} ended ({self.process.wait()}): {self.lines}")
            self._unread += chunk

    def signal(self, number):
        self.process.send_signal(number)

    def stop(self):
        _stop_process(self.process)
        self.process.stdout.close()


@dataclasses.dataclass(frozen=True)
class Geometry:
    x: int
    y: int
    width: int
    height: int


class Image:
    """Pixels in RGB, as the X helper captures them."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @classmethod
    def read_ppm(cls, path):
        data = pathlib.Path(path).read_bytes()
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        if not match:
            raise ValueError(f"{path} is no 8-bit binary PPM")
        width, height = int(match[1]), int(match[2])
        return cls(width, height, data[match.end():match.end() + width * height * 3])

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.rgb[offset:offset + 3])

    def save_png(self, path):
        stride = self.width * 3
        raw = b"".join(b"\0" + self.rgb[row * stride:(row + 1) * stride] for row in range(self.height))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        pathlib.Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                                       + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


class Screen:
    """Reads and acts on the windows of one X display through the X utilities and the X helper."""

    def __init__(self, display, x11_tool):
        self.display = display
        self._x11_tool = str(x11_tool)

    def _run(self, *command, check=True):
        done = subprocess.run(command, env={**os.environ, "DISPLAY": self.display}, stdin=subprocess.DEVNULL,
                              capture_output=True, encoding="utf-8", errors="replace", timeout=START_TIMEOUT)
        if check and done.returncode != 0:
            raise RuntimeError(f"{' '.join(command)} failed ({done.returncode}): {done.stderr.strip()}")
        return done

    def windows(self, title=WINDOW_TITLE):
        """Ids of the viewable windows whose name is exactly `title`."""
        for _ in range(10):
            done = self._run("xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$", check=False)
            # A window destroyed while xdotool looks at it ends the search with an X error and no result
            # (the toolkit makes and destroys windows of its own, around dialogs): search again.
            if "BadWindow" not in done.stderr:
                break
        return [int(line) for line in done.stdout.split()]

    def top_level_windows(self):
        """Ids of the root window's viewable children."""
        tree = self._run("xwininfo", "-root", "-children").stdout
        ids = [int(match, 16) for match in re.findall(r"^\s+(0x[0-9a-f]+) ", tree, re.MULTILINE)]
        # A window gone since the list was read is no longer viewable (xwininfo fails on it).
        return [window for window in ids
                if "IsViewable" in self._run("xwininfo", "-id", str(window), check=False).stdout]

    def windows_on_screen(self):
        """The viewable top-level windows that show at least in part, top first (the X server's stacking
        order): not those the toolkit keeps out of sight above and left of the screen for its own ends
        (drags, menus)."""
        def shows(window):
            geometry = self.geometry(window)
            return geometry.x + geometry.width > 0 and geometry.y + geometry.height > 0

        return [window for window in self.top_level_windows() if shows(window)]

    def wait_for_window(self, client, title=WINDOW_TITLE, timeout=START_TIMEOUT):
        """Waits for exactly one viewable window named `title`, while the client runs; returns its id."""
        deadline = time.monotonic() + timeout
        while True:
            found = self.windows(title)
            if len(found) == 1:
                return found[0]
            if len(found) > 1:
                raise AssertionError(f"{len(found)} windows named {title!r}: {found}")
            if client.returncode is not None:
                raise AssertionError(f"the client ended before showing its window; {client.describe()}")
            if time.monotonic() > deadline:
                raise TimeoutError(f"no window named {title!r} within {timeout} s; {client.describe()}")
            time.sleep(0.1)

    def geometry(self, window):
        """The window's position on the screen and its size, borders excluded."""
        text = self._run("xwininfo", "-id", str(window)).stdout

        def field(label):
            return int(re.search(rf"^\s*{label}:\s*(-?\d+)", text, re.MULTILINE)[1])

        return Geometry(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                        field("Height"))

    def wait_for_geometry(self, window, accept, timeout=START_TIMEOUT):
        """Waits until accept(geometry) holds and returns that geometry."""
        deadline = time.monotonic() + timeout
        while not accept(geometry := self.geometry(window)):
            if time.monotonic() > deadline:
                raise TimeoutError(f"the window's geometry is still {geometry} after {timeout} s")
            time.sleep(0.1)
        return geometry

    def text_property(self, window, name):
        """A text property's value (None if the window has none)."""
        line = self._run("xprop", "-id", str(window), name).stdout.strip()
        match = re.fullmatch(rf'{re.escape(name)}\([A-Z0-9_]+\) = "(.*)"', line)
        return json.loads(f'"{match[1]}"') if match else None

    def size_hints(self, window):
        """WM_NORMAL_HINTS as xprop prints it, a dictionary from its labels to their values."""
        text = self._run("xprop", "-id", str(window), "WM_NORMAL_HINTS").stdout
        return dict(re.findall(r"^\s+([^:\n]+):\s*(.*)$", text, re.MULTILINE))

    def request_size(self, window, width, height):
        """Asks the X server to resize the window, as any client may."""
        self._run("xdotool", "windowsize", str(window), str(width), str(height))

    def drag(self, x, y, to_x, to_y):
        """Presses the primary button at (x, y), moves to (to_x, to_y) and lets go, as a hand does."""
        self._run("xdotool", "mousemove", "--sync", str(x), str(y), "mousedown", "1",
                  "mousemove", "--sync", str((x + to_x) // 2), str((y + to_y) // 2),
                  "mousemove", "--sync", str(to_x), str(to_y), "mouseup", "1")

    def pointer(self):
        """Where the pointer is on the screen."""
        found = dict(re.findall(r"(\w+):(\S+)", self._run("xdotool", "getmouselocation").stdout))
        return int(found["x"]), int(found["y"])

    def click(self, x, y, button=1):
        """Moves the pointer to (x, y) and clicks `button` (1 primary, 2 middle, 3 secondary)."""
        # A synchronous move waits for the pointer to move, long in vain when it is there already.
        move = ["mousemove", "--sync", str(x), str(y)] if self.pointer() != (x, y) else []
        self._run("xdotool", *move, "click", str(button))

    def key(self, *keys):
        """Types each key combination in turn ("ctrl+plus", "F12"), as xdotool names them, to the window
        that has the keyboard focus."""
        self._run("xdotool", "key", *keys)

    def xdotool(self, *arguments):
        """Runs one xdotool command chain ("keydown", "ctrl", "click", "4", ...) on this display."""
        self._run("xdotool", *arguments)

    def double_click(self, x, y):
        self._run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "--repeat", "2", "--delay", "80", "1")

    def close(self, window):
        """Sends WM_DELETE_WINDOW, as a window manager's close button does."""
        self._run(self._x11_tool, "close", str(window))

    def clipboard(self):
        """The text on the clipboard, or "" when there is none."""
        done = self._run(self._x11_tool, "clipboard", check=False)
        return done.stdout if done.returncode == 0 else ""

    def wait_for_clipboard(self, accept, timeout=START_TIMEOUT):
        """Reads the clipboard until accept(text) holds and returns that text: a copy is made by the
        program that has the focus, in its own time."""
        deadline = time.monotonic() + timeout
        while not accept(text := self.clipboard()):
            if time.monotonic() > deadline:
                raise TimeoutError(f"the clipboard holds {text!r} after {timeout} s")
            time.sleep(0.1)
        return text

    def wait_for_copied_text(self, accept, client, timeout=START_TIMEOUT):
        """Selects all and copies, as a user would, in the window with the keyboard focus, until the copy
        holds text that accept(text) takes; returns that text. `client` is described if it never does."""
        deadline = time.monotonic() + timeout
        while True:
            self.key("ctrl+a", "ctrl+c")
            text = self.clipboard()
            if accept(text):
                return text
            if time.monotonic() > deadline:
                raise TimeoutError(f"the window shows {text!r} after {timeout} s; {client.describe()}")
            time.sleep(0.3)

    def capture(self, window, folder):
        """The window's pixels now."""
        ppm = pathlib.Path(folder) / f"capture-{window}.ppm"
        self._run(self._x11_tool, "capture", str(window), str(ppm))
        image = Image.read_ppm(ppm)
        ppm.unlink()
        return image

    def wait_for_pixels(self, window, folder, accept, timeout=START_TIMEOUT):
        """Captures the window until accept(image) holds; returns that image, or raises TimeoutError
        (saving the last capture in `folder` as last-capture.png)."""
        deadline = time.monotonic() + timeout
        while True:
            image = self.capture(window, folder)
            if accept(image):
                return image
            if time.monotonic() > deadline:
                image.save_png(pathlib.Path(folder) / "last-capture.png")
                raise TimeoutError(f"the window did not show what was awaited within {timeout} s")
            time.sleep(0.2)


class Stage:
    """A temporary folder, Xvfb and the https server serving `pages` with the test certificate (or
    another pair), on the port the test build names, asking clients for a certificate of `client_ca`
    where one is given (naming it with `name_client_ca`), and for a name and password under the path
    prefixes of `sign_in` (server.SignIn by prefix). Clients launched here end with the stage."""

    def __init__(self, config, pages=None, certificate=None, key=None, headers=None, screen_size=(1920, 1080),
                 wayland=False, accessibility=False, client_ca=None, name_client_ca=False, sign_in=None):
        self.config = config
        self.weston = None
        self._exits = contextlib.ExitStack()
        self._launches = 0
        try:
            self.folder = pathlib.Path(tempfile.mkdtemp(prefix="korvelle-e2e-"))
            if not os.environ.get("KORVELLE_E2E_KEEP"):
                self._exits.callback(shutil.rmtree, self.folder, ignore_errors=True)
            self.xvfb = Xvfb(self.folder / "xvfb.log", *screen_size).start()
            self._exits.callback(self.xvfb.stop)
            self.bus = SessionBus(self.folder / "bus").start()
            self._exits.callback(self.bus.stop)
            if accessibility:  # read through accessibility.py
                self._exits.callback(AccessibilityBus(self.bus).start().stop)
            if wayland:  # a Wayland display beside the X one
                self.weston = Weston(self.folder / "weston", *screen_size).start()
                self._exits.callback(self.weston.stop)
            self.screen = Screen(self.xvfb.name, config.x11_tool)
            self.server = https.HttpsServer(pages or config.pages, certificate or config.certificate,
                                            key or config.key, config.port, headers, client_ca,
                                            name_client_ca, sign_in).start()
            self._exits.callback(self.server.stop)
        except BaseException:
            self._exits.close()
            raise

    @property
    def records(self):
        return self.server.records

    def profile(self, name="profile"):
        return Profile(self.folder / name)

    def launch(self, profile=None, display=True, executable=None, environment=None, wayland=False):
        """Starts a client (the test build unless `executable` is given) in `profile` (a fresh one by
        default), on this stage's display unless `display` is false, or on its Wayland display alone
        when `wayland` is true."""
        self._launches += 1
        profile = profile or self.profile(f"profile-{self._launches}")
        env = profile.environment(self.xvfb.name if display and not wayland else None, self.bus.address)
        if wayland:
            # The engine's sandbox lets its processes reach the socket named in WAYLAND_DISPLAY inside the
            # runtime folder only: the socket is linked there.
            link = profile.paths["XDG_RUNTIME_DIR"] / "wayland-0"
            if not link.is_symlink():
                link.symlink_to(self.weston.display)
            env.update(WAYLAND_DISPLAY=link.name, GDK_BACKEND="wayland")
        env.update(environment or {})
        client = Client(executable or self.config.client, env, self.folder / f"run-{self._launches}")
        self._exits.callback(client.stop)
        return client

    def start_helper(self, *command):
        """Starts a program beside the clients, on this stage's display and bus; it ends with the stage."""
        helper = Helper(command, {**os.environ, "DISPLAY": self.xvfb.name,
                                  "DBUS_SESSION_BUS_ADDRESS": self.bus.address})
        self._exits.callback(helper.stop)
        return helper

    def open_dashboard(self, profile=None):
        """Launches the test build and waits for its window and the page's "loaded" report; returns
        (client, window id, report)."""
        seen = len(self.records.reports)
        client = self.launch(profile)
        window = self.screen.wait_for_window(client)
        report = self.wait_for_report("loaded", client, after=seen)
        return client, window, report

    def wait_for_report(self, event, client, timeout=START_TIMEOUT, after=0):
        try:
            return self.records.wait_for_report(event, timeout, after)
        except TimeoutError as error:
            raise TimeoutError(f"{error}; {client.describe()}") from None

    def close(self):
        self._exits.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
