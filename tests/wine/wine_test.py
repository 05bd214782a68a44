#!/usr/bin/env python3
"""Runs the Windows build under Wine, on a private X server, and checks what a person would see.

Without the WebView2 runtime (or without its loader beside the executable) Korvelle.exe shows the
"Error" task dialog once, with the download link, and ends with status 101 and the setup-hook report
once OK is pressed; in English whatever the display language. The window-test build, whose
backend takes the runtime as present, opens the "Korvelle" window: 1280 x 860 client pixels at 100 %,
1920 x 1290 at 150 %, centred with its frame on the work area, no smaller than 1024 x 700 logical
pixels, with the default window icon as its small icon and no big one; closing it ends the process
with status 0. On a small virtual desktop it starts at the work area's size, frame included, centred.

The Wine prefix lives in the build folder; it is booted once and reused.
"""

import argparse
import json
import os
import pathlib
import pwd
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

ARGS = None

RUNTIME_PAGE = "https://developer.microsoft.com/en-us/microsoft-edge/webview2/"
DIALOG_TEXT = (
    "Could not find the WebView2 Runtime.\n"
    "\n"
    f'Make sure it is installed or download it from <A href="{RUNTIME_PAGE}">{RUNTIME_PAGE}</A>\n'
    "\n"
    "You may have it installed on another user account, but it is not available for this one.\n"
)
SETUP_REPORT = (
    "Failed to setup app: error encountered during setup hook: "
    "Could not find the webview runtime, make sure it is installed"
)
SCREEN = (2880, 1800)
# Bounds the waits for Wine; none of them decides a result.
PATIENCE = 90


def wait_for(what, check):
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        found = check()
        if found:
            return found
        time.sleep(0.2)
    raise AssertionError(f"gave up waiting for {what}")


class XServer:
    """Xvfb on the first free display number, reachable only through its local socket."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
             "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as reader:
            number = reader.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


class Wine:
    def __init__(self, prefix, display):
        self.prefix = pathlib.Path(prefix).absolute()
        # Windows' display language comes from the locale variables: English unless a case names another.
        self.env = {key: value for key, value in os.environ.items()
                    if not key.startswith(("WEBVIEW2_", "LC_")) and key != "LANGUAGE"}
        self.env.update({
            "LANG": "C.UTF-8",
            "WINEPREFIX": str(self.prefix),
            "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
            "DBUS_SESSION_BUS_ADDRESS": "disabled:",
            "DISPLAY": display,
        })

    def run(self, *command):
        """Runs a command to its end. Its output goes through files, not pipes: the Wine processes a
        command starts in the background (wineserver, services) would keep a pipe open."""
        with tempfile.TemporaryFile() as stdout, tempfile.TemporaryFile() as stderr:
            status = subprocess.run(list(command), env=self.env, stdin=subprocess.DEVNULL, stdout=stdout,
                                    stderr=stderr, timeout=PATIENCE * 2).returncode
            stdout.seek(0)
            stderr.seek(0)
            return subprocess.CompletedProcess(command, status, stdout.read().decode(), stderr.read().decode())

    def boot(self):
        """Creates the prefix the first time; later runs reuse it."""
        ready = self.prefix / "korvelle-prefix-ready"
        if ready.exists():
            return
        shutil.rmtree(self.prefix, ignore_errors=True)
        self.prefix.parent.mkdir(parents=True, exist_ok=True)
        booted = self.run("wineboot", "--init")
        if booted.returncode != 0:
            raise RuntimeError(f"wineboot failed: {booted.stderr}")
        # Windows that no window manager manages are created at once, not after a wait for one.
        self.set_registry(r"HKCU\Software\Wine\X11 Driver", "Managed", "REG_SZ", "N")
        self.run("wineserver", "--wait")
        ready.touch()

    def set_registry(self, key, name, kind, data):
        done = self.run("wine", "reg", "add", key, "/v", name, "/t", kind, "/d", data, "/f")
        if done.returncode != 0:
            raise RuntimeError(f"reg add {key} {name} failed: {done.stderr}")

    def set_dpi(self, dpi):
        # Read by each program when it starts.
        self.set_registry(r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", str(dpi))

    def start_server(self):
        """A wineserver that stays up between programs until stop()."""
        self.run("wineserver", "--persistent")

    def start(self, program, **extra_env):
        """Starts a program; finish() waits for its end and reads its standard error."""
        stderr = tempfile.TemporaryFile()
        process = subprocess.Popen(["wine", str(program)], env={**self.env, **extra_env}, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=stderr)
        process.stderr_file = stderr
        return process

    def probe(self, *arguments):
        done = self.run("wine", str(ARGS.windows_build / "tests/wine/korvelle-window-probe.exe"), *arguments)
        return done.returncode, (json.loads(done.stdout) if done.returncode == 0 and done.stdout else None)

    def windows(self):
        status, found = self.probe("windows")
        if status != 0:
            raise RuntimeError("the window probe failed")
        return found

    def stop(self):
        self.run("wineserver", "--kill")


def finish(process):
    """The exit status and standard error of a program that is ending by itself."""
    status = process.wait(timeout=PATIENCE)
    process.stderr_file.seek(0)
    return status, process.stderr_file.read().decode("utf-8")


def stop(process):
    if process.poll() is None:
        process.kill()
        process.wait()
    process.stderr_file.close()


def user_name():
    """The name Wine gives the Windows user: the Unix one."""
    return os.environ.get("USER") or pwd.getpwuid(os.getuid()).pw_name


def default_window_icon():
    text = ARGS.window_icon.read_text()
    return bytes(int(value, 16) for value in re.findall(r"0x([0-9a-fA-F]{2})", text))


class UnderWine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = XServer()
        cls.wine = Wine(ARGS.prefix, cls.x.display)
        try:
            cls.wine.boot()
            cls.wine.start_server()
        except BaseException:
            cls.x.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.wine.stop()
        cls.x.stop()

    def start(self, program, **extra_env):
        process = self.wine.start(program, **extra_env)
        # Nothing a failed case left running may meet the next one.
        self.addCleanup(stop, process)
        return process

    def titles(self):
        return [window["title"] for window in self.wine.windows()]

    # ---- without the runtime ------------------------------------------------------------------

    def check_runtime_missing(self, program=None, title="Error", text=DIALOG_TEXT, **extra_env):
        process = self.start(program or ARGS.windows_build / "src/Korvelle.exe", **extra_env)

        def titles_once_the_dialog_shows():
            titles = self.titles()
            return titles if title in titles else None

        titles = wait_for(f'the "{title}" dialog', titles_once_the_dialog_shows)
        self.assertEqual(titles.count(title), 1)
        self.assertNotIn("Korvelle", titles)

        status, controls = self.wine.probe("controls", title)
        self.assertEqual(status, 0)
        texts = [(control["class"], control["text"]) for control in controls if control["visible"]]
        self.assertIn(("SysLink", text), texts)
        self.assertEqual([text for kind, text in texts if kind == "Button"], ["OK"])

        window = subprocess.run(["xdotool", "search", "--name", f"^{title}$"], env=self.wine.env,
                                capture_output=True, text=True).stdout.split()
        self.assertEqual(len(window), 1)
        subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], env=self.wine.env, check=True,
                       timeout=PATIENCE)
        subprocess.run(["xdotool", "key", "Return"], env=self.wine.env, check=True)

        status, stderr = finish(process)
        self.assertEqual(status, 101)
        # A Windows program's text-mode stream ends its lines with CR LF.
        self.assertEqual(stderr, SETUP_REPORT + "\r\n")

    def test_runtime_missing_shows_the_dialog_once_and_fails_the_setup(self):
        self.check_runtime_missing()

    def test_the_dialog_keeps_its_english_texts_in_another_display_language(self):
        self.check_runtime_missing(LC_ALL="fr_FR.UTF-8")

    def test_an_empty_browser_folder_is_no_runtime(self):
        empty = self.wine.prefix / "drive_c" / "korvelle-empty-runtime"
        empty.mkdir(exist_ok=True)
        self.check_runtime_missing(WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=r"C:\korvelle-empty-runtime")

    def test_without_the_loader_beside_it_the_runtime_counts_as_missing(self):
        alone = self.wine.prefix / "drive_c" / "korvelle-without-loader"
        alone.mkdir(exist_ok=True)
        shutil.copy2(ARGS.windows_build / "src/Korvelle.exe", alone)
        self.assertFalse((alone / "WebView2Loader.dll").exists())
        self.check_runtime_missing(alone / "Korvelle.exe")

    # ---- the window, runtime taken as present -----------------------------------------------

    def check_window(self, dpi, client, minimum):
        self.wine.set_dpi(dpi)
        process = self.start(ARGS.windows_build / "tests/wine/Korvelle-window-test.exe", LC_ALL="fr_FR.UTF-8")
        geometry = wait_for('the "Korvelle" window', lambda: self.wine.probe("geometry", "Korvelle")[1])

        self.assertEqual(geometry["client_size"], list(client))
        left, top, right, bottom = geometry["window"]
        work_left, work_top, work_right, work_bottom = geometry["primary_work_area"]
        self.assertEqual(left, work_left + (work_right - work_left - (right - left)) // 2)
        self.assertEqual(top, work_top + (work_bottom - work_top - (bottom - top)) // 2)
        # The frame is all that lies between the window's edges and its client area.
        origin_x, origin_y = geometry["client_origin"]
        self.assertTrue(left <= origin_x and origin_x + client[0] <= right)
        self.assertTrue(top < origin_y and origin_y + client[1] <= bottom)
        self.assertTrue(geometry["foreground"])

        status, shrunk = self.wine.probe("resize", "Korvelle", "200", "200")
        self.assertEqual(status, 0)
        self.assertEqual(shrunk["client_size"], list(minimum))

        self.assertEqual(self.wine.probe("close", "Korvelle")[0], 0)
        status, stderr = finish(process)
        self.assertEqual(status, 0)

        report = dict(line.split(": ", 1) for line in stderr.splitlines() if ": " in line)
        self.assertEqual(report["webview profile folder"],
                         rf"C:\users\{user_name()}\AppData\Local\com.korvelle.desktop")
        self.assertEqual(report["webview language"], "fr-FR")
        self.assertEqual(report["small icon"], "32x32 " + default_window_icon().hex())
        self.assertEqual(report["big icon"], "(none)")

    def test_window_at_100_percent(self):
        self.check_window(96, client=(1280, 860), minimum=(1024, 700))

    def test_window_at_150_percent(self):
        self.check_window(144, client=(1920, 1290), minimum=(1536, 1050))

    def on_small_desktop(self, size):
        """The window-test build and the probe run on a virtual desktop of `size` of their own, for this
        case only."""
        name = f"Korvelle{size[0]}x{size[1]}"
        self.wine.set_registry(r"HKCU\Software\Wine\Explorer\Desktops", name, "REG_SZ", f"{size[0]}x{size[1]}")
        for program in ("Korvelle-window-test.exe", "korvelle-window-probe.exe"):
            self.wine.set_registry(rf"HKCU\Software\Wine\AppDefaults\{program}\Explorer", "Desktop", "REG_SZ", name)
            self.addCleanup(self.wine.run, "wine", "reg", "delete", rf"HKCU\Software\Wine\AppDefaults\{program}", "/f")

    def test_window_fits_a_small_desktop(self):
        # A laptop's 1366 x 768, and a screen smaller than the minimum: the window starts at the work
        # area's height, frame included, centred on it; the minimum holds where the work area holds it.
        for size, client_width, minimum_fits in (((1366, 768), 1280, True), ((1000, 650), None, False)):
            with self.subTest(desktop=size):
                self.wine.set_dpi(96)
                self.on_small_desktop(size)
                process = self.start(ARGS.windows_build / "tests/wine/Korvelle-window-test.exe")
                geometry = wait_for('the "Korvelle" window', lambda: self.wine.probe("geometry", "Korvelle")[1])

                work_left, work_top, work_right, work_bottom = geometry["primary_work_area"]
                self.assertEqual(work_right - work_left, size[0], geometry)
                self.assertLessEqual(work_bottom - work_top, size[1])
                left, top, right, bottom = geometry["window"]
                self.assertEqual((top, bottom), (work_top, work_bottom), geometry)
                self.assertTrue(work_left <= left and right <= work_right, geometry)
                self.assertEqual(left, work_left + (work_right - work_left - (right - left)) // 2)
                width, height = geometry["client_size"]
                origin_x, origin_y = geometry["client_origin"]
                self.assertEqual(width, client_width or (work_right - work_left) - (right - left - width))
                self.assertEqual(height, (work_bottom - work_top) - (bottom - top - height))
                self.assertTrue(top < origin_y and origin_y + height <= bottom)

                status, shrunk = self.wine.probe("resize", "Korvelle", "200", "200")
                self.assertEqual(status, 0)
                self.assertEqual(shrunk["client_size"], [1024, 700] if minimum_fits else [width, height])

                self.assertEqual(self.wine.probe("close", "Korvelle")[0], 0)
                self.assertEqual(finish(process)[0], 0)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--windows-build", type=pathlib.Path, required=True,
                        help="the windows preset's build folder")
    parser.add_argument("--prefix", type=pathlib.Path, required=True, help="the Wine prefix to use or create")
    parser.add_argument("--window-icon", type=pathlib.Path, required=True,
                        help="context/default_window_icon_rgba.inc")
    ARGS, rest = parser.parse_known_args()
    ARGS.windows_build = ARGS.windows_build.absolute()
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
