#!/usr/bin/env python3
"""The Windows installers as a user runs them, under Wine on a private X server.

The per-user setup (Korvelle-<version>-setup.exe) and the per-machine MSI (Korvelle-<version>-x64.msi)
are those the windows build's `package` target made. Setups and MSIs of other versions, and setups
whose WebView2 bootstrapper comes from this test's http server on 127.0.0.1, are made here with the
same maker (cmake/KorvelleMakeInstaller.cmake) from the same program files. The served bootstrapper is
a stand-in that records how it was started.

Each test gets a fresh Wine prefix, copied from one booted once and kept in the build folder.
"""

import argparse
import http.server
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

ARGS = None
wine_test = None  # tests/wine/wine_test.py: its X server, Wine and dialog texts

WEBVIEW2_CLIENT = r"Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
RUNTIME_KEYS = {
    "machine": rf"HKLM\SOFTWARE\WOW6432Node\{WEBVIEW2_CLIENT}",
    "user": rf"HKCU\Software\{WEBVIEW2_CLIENT}",
}
SETUP_ENTRY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvelle"
MACHINE_ENTRIES = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
BOOTSTRAPPER_PATH = "/MicrosoftEdgeWebview2Setup.exe"
STANDIN_RECORD = r"C:\korvelle-standin-record.txt"
OLDER, NEWER = "0.1.0", "0.2.0"
IMAGE_FILE_MACHINE_AMD64 = 0x8664


def user_name():
    return wine_test.user_name()


def pe_machine(path):
    data = pathlib.Path(path).read_bytes()
    offset = int.from_bytes(data[0x3C:0x40], "little")
    if data[:2] != b"MZ" or data[offset:offset + 4] != b"PE\0\0":
        raise AssertionError(f"{path} is no PE file")
    return int.from_bytes(data[offset + 4:offset + 6], "little")


class BootstrapperServer:
    """Serves the stand-in bootstrapper on 127.0.0.1 and counts the requests for it."""

    def __init__(self, payload):
        server = self
        self.payload = payload

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.requests.append(self.path)
                if self.path != BOOTSTRAPPER_PATH:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Length", str(len(server.payload)))
                self.end_headers()
                self.wfile.write(server.payload)

            def log_message(self, *_):
                pass

        self.requests = []
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}{BOOTSTRAPPER_PATH}"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def make_installer(kind, version, output, url=None, signer="", program_dir=None, sign_command=None):
    """Makes a setup or an MSI of the given version from the windows build's program files (or those
    in program_dir), signed with sign_command where given."""
    program_dir = program_dir or ARGS.windows_build / "program"
    command = [ARGS.cmake, f"-DKIND={kind}", f"-DVERSION={version}", f"-DPROGRAM_DIR={program_dir}",
               f"-DICON={ARGS.source_dir / 'icons/icon.ico'}", f"-DOUTPUT={output}",
               f"-DSOURCE_DIR={ARGS.source_dir}", f"-DMAKENSIS={ARGS.makensis}", f"-DWIXL={ARGS.wixl}"]
    if url:
        command += [f"-DBOOTSTRAPPER_URL={url}", f"-DBOOTSTRAPPER_SIGNER={signer}"]
    if sign_command:
        command.append(f"-DSIGN_COMMAND={sign_command}")
    command += ["-P", str(ARGS.source_dir / "cmake/KorvelleMakeInstaller.cmake")]
    done = subprocess.run(command, capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        raise AssertionError(f"making {output} failed:\n{done.stdout}{done.stderr}")
    return output


class TestSigner:
    """A code-signing certificate named NAME under a root of its own, made with openssl, and
    Authenticode signatures made with osslsigncode. Wine's WinVerifyTrust takes any root as trusted
    (Windows does not), so the root is not installed in the prefix: what the tests can show here is the
    signature's integrity and the signer's name."""

    NAME = "Korvelle Test Signer"

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        config = self.folder / "openssl.cnf"
        config.write_text("[req]\ndistinguished_name = dn\n[dn]\n"
                          "[root]\nbasicConstraints = critical,CA:true\nkeyUsage = critical,keyCertSign\n"
                          "subjectKeyIdentifier = hash\n"
                          "[signer]\nbasicConstraints = CA:false\nkeyUsage = critical,digitalSignature\n"
                          "extendedKeyUsage = codeSigning\nauthorityKeyIdentifier = keyid\n")
        f = self.folder
        self.openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", f / "root.key", "-out", f / "root.pem",
                     "-days", "2", "-subj", "/CN=Korvelle Test Root", "-config", config, "-extensions", "root")
        self.openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", f / "signer.key", "-out", f / "signer.csr",
                     "-subj", f"/CN={self.NAME}", "-config", config)
        self.openssl("x509", "-req", "-in", f / "signer.csr", "-CA", f / "root.pem", "-CAkey", f / "root.key",
                     "-set_serial", "2", "-days", "2", "-out", f / "signer.pem", "-extfile", config, "-extensions", "signer")

    def protect(self, password):
        """The key as the build takes it: a PKCS#12 file, and an encrypted PEM key, with this password
        in a file."""
        f = self.folder
        (f / "password").write_text(password)
        self.openssl("pkcs12", "-export", "-in", f / "signer.pem", "-inkey", f / "signer.key", "-out", f / "signer.p12",
                     "-passout", f"file:{f / 'password'}")
        self.openssl("pkey", "-in", f / "signer.key", "-aes256", "-out", f / "signer-protected.key",
                     "-passout", f"file:{f / 'password'}")

    def verify(self, program):
        """Whether osslsigncode finds a valid signature of this signer under the test root; with a
        timestamp, that too must verify under the root."""
        done = subprocess.run(["osslsigncode", "verify", "-CAfile", self.folder / "root.pem",
                               "-TSA-CAfile", self.folder / "root.pem", "-in", program],
                              capture_output=True, text=True, timeout=120)
        return done.returncode == 0 and f"CN={self.NAME}" in done.stdout

    def timestamped(self, program):
        done = subprocess.run(["osslsigncode", "verify", "-CAfile", self.folder / "root.pem",
                               "-TSA-CAfile", self.folder / "root.pem", "-in", program],
                              capture_output=True, text=True, timeout=120)
        return "Timestamp Server Signature verification: ok" in done.stdout


    @staticmethod
    def openssl(*arguments):
        subprocess.run(["openssl", *map(str, arguments)], check=True, capture_output=True, timeout=120)

    def sign(self, program, output):
        subprocess.run(["osslsigncode", "sign", "-certs", self.folder / "signer.pem", "-key", self.folder / "signer.key",
                        "-n", "stand-in bootstrapper", "-in", program, "-out", output],
                       check=True, capture_output=True, timeout=120)
        return pathlib.Path(output).read_bytes()


class TimestampServer:
    """An RFC 3161 timestamp authority on 127.0.0.1 (openssl ts) with a certificate under the test
    signer's root, standing in for the public one a release build names."""

    CONFIG = ("[req]\ndistinguished_name = dn\n[dn]\n"
              "[tsa_certificate]\nbasicConstraints = CA:false\nkeyUsage = critical,digitalSignature\n"
              "extendedKeyUsage = critical,timeStamping\n"
              "[tsa]\ndefault_tsa = authority\n"
              "[authority]\nserial = {folder}/serial\nsigner_digest = sha256\ndefault_policy = 1.3.6.1.4.1.99999.1\n"
              "digests = sha256, sha384, sha512\naccuracy = secs:1\nordering = yes\n"
              "tsa_name = no\ness_cert_id_chain = no\ness_cert_id_alg = sha256\n")

    def __init__(self, signer):
        folder = self.folder = signer.folder / "timestamps"
        folder.mkdir()
        config = folder / "openssl.cnf"
        config.write_text(self.CONFIG.format(folder=folder))
        (folder / "serial").write_text("01\n")
        TestSigner.openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", folder / "tsa.key", "-out", folder / "tsa.csr",
                           "-subj", "/CN=Korvelle Test Timestamps", "-config", config)
        TestSigner.openssl("x509", "-req", "-in", folder / "tsa.csr", "-CA", signer.folder / "root.pem",
                           "-CAkey", signer.folder / "root.key", "-set_serial", "3", "-days", "2",
                           "-out", folder / "tsa.pem", "-extfile", config, "-extensions", "tsa_certificate")
        server = self
        self.requests = 0

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                query = folder / "query.tsq"
                query.write_bytes(self.rfile.read(int(self.headers["Content-Length"])))
                reply = folder / "reply.tsr"
                TestSigner.openssl("ts", "-reply", "-config", config, "-queryfile", query, "-inkey", folder / "tsa.key",
                                   "-signer", folder / "tsa.pem", "-out", reply)
                server.requests += 1
                body = reply.read_bytes()
                self.send_response(200)
                self.send_header("Content-Type", "application/timestamp-reply")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *_):
                pass

        self.httpd = http.server.HTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Prefix:
    """A fresh Wine prefix: a copy of the booted template, with its own wineserver."""

    def __init__(self, display, folder):
        self.root = pathlib.Path(folder)
        subprocess.run(["cp", "-a", str(ARGS.template), str(self.root)], check=True)
        self.wine = wine_test.Wine(self.root, display)
        # Wine's http client would follow a proxy named in the environment; the test's server is local.
        for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
            self.wine.env.pop(name, None)
        self.wine.env["KORVELLE_STANDIN_RECORD"] = STANDIN_RECORD
        self.wine.start_server()

    def close(self):
        self.wine.stop()
        shutil.rmtree(self.root, ignore_errors=True)

    def path(self, windows_path):
        """The Unix path of a C: path in this prefix."""
        drive, _, rest = windows_path.partition(":\\")
        assert drive.upper() == "C", windows_path
        return self.root / "drive_c" / pathlib.PureWindowsPath(rest).as_posix()

    @property
    def local_app_data(self):
        return rf"C:\users\{user_name()}\AppData\Local"

    @property
    def user_programs_menu(self):
        return rf"C:\users\{user_name()}\AppData\Roaming\Microsoft\Windows\Start Menu\Programs"

    def run(self, *command):
        done = self.wine.run("wine", *map(str, command))
        return done.returncode

    def registry(self, key):
        """The values under a key as {name: data} (REG_DWORD as int), or None where the key is missing."""
        done = self.wine.run("wine", "reg", "query", key)
        if done.returncode != 0:
            return None
        values = {}
        for line in done.stdout.splitlines():
            match = re.match(r"^    (.*?)    (REG_\w+)    ?(.*)$", line)
            if match:
                name, kind, data = match.groups()
                values[name] = int(data, 16) if kind == "REG_DWORD" else data
        return values

    def subkeys(self, key):
        """The full names of a key's subkeys."""
        done = self.wine.run("wine", "reg", "query", key)
        own = key.split("\\", 1)[1].lower()
        return [line.strip() for line in done.stdout.splitlines()
                if line.startswith("HKEY_") and not line.strip().lower().endswith(own)]

    def set_value(self, key, name, data):
        self.wine.set_registry(key, name, "REG_SZ", data)

    def delete_key(self, key):
        self.wine.run("wine", "reg", "delete", key, "/f")

    def standin_runs(self):
        record = self.path(STANDIN_RECORD)
        return record.read_text(encoding="utf-8").splitlines() if record.exists() else []


class InstallerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = wine_test.XServer()
        cls.work = pathlib.Path(tempfile.mkdtemp(prefix="installer-", dir=ARGS.work))

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()
        shutil.rmtree(cls.work, ignore_errors=True)

    def prefix(self):
        prefix = Prefix(self.x.display, self.work / f"prefix-{self.id().rsplit('.', 1)[1]}")
        self.addCleanup(prefix.close)
        return prefix

    def assert_installed_files(self, prefix, folder):
        for name in ("Korvelle.exe", "WebView2Loader.dll"):
            with self.subTest(name):
                installed = prefix.path(rf"{folder}\{name}")
                self.assertTrue(installed.is_file(), f"no {installed}")
                self.assertTrue(installed.read_bytes() == (ARGS.windows_build / "program" / name).read_bytes(),
                                f"{installed} differs from the build's {name}")

    def shortcut_target(self, prefix, link):
        """The program a shell link starts: the local path it holds."""
        data = prefix.path(link).read_bytes()
        match = re.search(rb"([A-Z]:\\[^\0]*?\.exe)\0", data)
        self.assertIsNotNone(match, f"{link} names no program")
        return match[1].decode("ascii")


class SetupTest(InstallerTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.product = ARGS.windows_build / f"Korvelle-{ARGS.version}-setup.exe"
        if not cls.product.is_file():
            raise AssertionError(f"no setup at {cls.product}: make it with `cmake --build --preset windows --target package`")
        cls.server = BootstrapperServer((ARGS.windows_build / "tests/installer/korvelle-standin-bootstrapper.exe").read_bytes())
        try:
            cls.local = {version: make_installer("setup", version, cls.work / f"local-{version}-setup.exe", cls.server.url)
                         for version in (OLDER, ARGS.version, NEWER)}
            cls.checked = {signer: make_installer("setup", ARGS.version, cls.work / f"checked-{index}-setup.exe",
                                                  cls.server.url, signer=signer)
                           for index, signer in enumerate(("Microsoft Corporation", TestSigner.NAME))}
        except BaseException:
            cls.server.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        super().tearDownClass()

    def install_folder(self, prefix):
        return rf"{prefix.local_app_data}\Programs\Korvelle"

    def requests_during(self, action):
        before = len(self.server.requests)
        action()
        return self.server.requests[before:]

    def test_setup_and_uninstaller_are_x86_64_programs(self):
        self.assertEqual(pe_machine(self.product), IMAGE_FILE_MACHINE_AMD64)

    def test_silent_install_and_uninstall_leave_the_profile(self):
        prefix = self.prefix()
        # With the runtime registered, the product setup has nothing to download.
        prefix.set_value(RUNTIME_KEYS["user"], "pv", "120.0.2210.91")
        self.assertEqual(prefix.run(self.product, "/S"), 0)

        folder = self.install_folder(prefix)
        self.assert_installed_files(prefix, folder)
        uninstaller = rf"{folder}\Uninstall Korvelle.exe"
        self.assertTrue(prefix.path(uninstaller).is_file())
        self.assertEqual(pe_machine(prefix.path(uninstaller)), IMAGE_FILE_MACHINE_AMD64)

        shortcut = rf"{prefix.user_programs_menu}\Korvelle.lnk"
        self.assertEqual(self.shortcut_target(prefix, shortcut), rf"{folder}\Korvelle.exe")

        entry = prefix.registry(SETUP_ENTRY)
        self.assertIsNotNone(entry, "no uninstall entry")
        installed_size = sum(prefix.path(rf"{folder}\{name}").stat().st_size
                             for name in ("Korvelle.exe", "WebView2Loader.dll", "Uninstall Korvelle.exe"))
        self.assertEqual({name: entry.get(name) for name in
                          ("DisplayName", "DisplayVersion", "Publisher", "DisplayIcon", "InstallLocation",
                           "UninstallString", "QuietUninstallString", "EstimatedSize")}, {
            "DisplayName": "Korvelle",
            "DisplayVersion": ARGS.version,
            "Publisher": "Korvelle",
            "DisplayIcon": rf"{folder}\Korvelle.exe,0",
            "InstallLocation": folder,
            "UninstallString": f'"{uninstaller}"',
            "QuietUninstallString": f'"{uninstaller}" /S',
            "EstimatedSize": installed_size // 1024,  # in whole KiB
        })

        profile = prefix.path(rf"{prefix.local_app_data}\com.korvelle.desktop")
        (profile / "Default").mkdir(parents=True)
        (profile / "Default" / "Cookies").write_bytes(b"a login")

        # The uninstaller runs a copy of itself from the temporary folder and returns at once: wait for
        # that copy, which has no window, to finish.
        self.assertEqual(prefix.run(uninstaller, "/S"), 0)
        wine_test.wait_for("the uninstaller to finish",
                           lambda: not prefix.path(folder).exists() and prefix.registry(SETUP_ENTRY) is None)
        self.assertFalse(prefix.path(shortcut).exists())
        self.assertEqual((profile / "Default" / "Cookies").read_bytes(), b"a login")

    def test_without_the_runtime_the_bootstrapper_runs_silently_and_korvelle_asks_for_it(self):
        prefix = self.prefix()
        requests = self.requests_during(lambda: self.assertEqual(prefix.run(self.local[ARGS.version], "/S"), 0))
        self.assertEqual(requests, [BOOTSTRAPPER_PATH])
        self.assertEqual(prefix.standin_runs(), ["/silent /install"])
        # The stand-in installs no runtime: the install still finished, and the program says what is
        # missing when it starts, through the shortcut's program and the loader installed beside it.
        self.assertIsNotNone(prefix.registry(SETUP_ENTRY))
        program = self.shortcut_target(prefix, rf"{prefix.user_programs_menu}\Korvelle.lnk")
        process = prefix.wine.start(program)
        self.addCleanup(wine_test.stop, process)
        window = wine_test.wait_for('the "Error" dialog', lambda: self.dialog(prefix))

        # While it runs, its files cannot be replaced: a silent update stops with status 2 and changes
        # nothing, rather than leave the old program under the new version's entry.
        prefix.set_value(RUNTIME_KEYS["user"], "pv", "120.0.2210.91")
        self.assertEqual(prefix.run(self.local[NEWER], "/S"), 2)
        self.assertEqual(prefix.registry(SETUP_ENTRY)["DisplayVersion"], ARGS.version)

        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=prefix.wine.env, check=True,
                       timeout=wine_test.PATIENCE)
        subprocess.run(["xdotool", "key", "Return"], env=prefix.wine.env, check=True)
        status, stderr = wine_test.finish(process)
        self.assertEqual(status, 101)
        self.assertEqual(stderr, wine_test.SETUP_REPORT + "\r\n")

        self.assertEqual(prefix.run(self.local[NEWER], "/S"), 0)
        self.assertEqual(prefix.registry(SETUP_ENTRY)["DisplayVersion"], NEWER)

    def dialog(self, prefix):
        """The X window of the one "Error" dialog, once it shows."""
        titles = [window["title"] for window in self.windows(prefix)]
        if "Error" not in titles:
            return None
        self.assertEqual(titles.count("Error"), 1)
        found = subprocess.run(["xdotool", "search", "--name", "^Error$"], env=prefix.wine.env,
                               capture_output=True, text=True).stdout.split()
        self.assertEqual(len(found), 1)
        return found[0]

    def windows(self, prefix):
        done = prefix.wine.run("wine", str(ARGS.windows_build / "tests/wine/korvelle-window-probe.exe"), "windows")
        return json.loads(done.stdout) if done.returncode == 0 and done.stdout else []

    def test_a_registered_runtime_is_not_downloaded_again(self):
        prefix = self.prefix()
        cases = [  # where the runtime registered its version, what; whether the setup downloads
            ("machine", "120.0.2210.91", False),
            ("user", "120.0.2210.91", False),
            ("machine", "0.0.0.0", True),
            ("user", "", True),
        ]
        for where, version, downloads in cases:
            with self.subTest(where=where, version=version):
                prefix.set_value(RUNTIME_KEYS[where], "pv", version)
                requests = self.requests_during(
                    lambda: self.assertEqual(prefix.run(self.local[ARGS.version], "/S"), 0))
                self.assertEqual(requests, [BOOTSTRAPPER_PATH] if downloads else [])
                prefix.delete_key(RUNTIME_KEYS[where])
        self.assertEqual(len(prefix.standin_runs()), 2)

    def test_the_bootstrapper_runs_only_with_a_valid_signature_of_the_expected_signer(self):
        prefix = self.prefix()
        signer = TestSigner(self.work / "signer")
        standin = ARGS.windows_build / "tests/installer/korvelle-standin-bootstrapper.exe"
        signed = signer.sign(standin, self.work / "signed-standin.exe")
        tampered = bytearray(signed)
        tampered[0x400] ^= 0xFF  # inside the code, which the signature's digest covers
        self.addCleanup(setattr, self.server, "payload", standin.read_bytes())
        cases = [  # what is served, the signer the setup expects; whether the setup runs it
            ("unsigned", standin.read_bytes(), "Microsoft Corporation", False),
            ("signed by another signer", signed, "Microsoft Corporation", False),
            ("signed by the expected signer", signed, TestSigner.NAME, True),
            ("altered after signing", bytes(tampered), TestSigner.NAME, False),
        ]
        for name, payload, expected_signer, runs in cases:
            with self.subTest(name):
                self.server.payload = payload
                before = len(prefix.standin_runs())
                requests = self.requests_during(
                    lambda: self.assertEqual(prefix.run(self.checked[expected_signer], "/S"), 0))
                self.assertEqual(requests, [BOOTSTRAPPER_PATH])
                self.assertEqual(prefix.standin_runs()[before:], ["/silent /install"] if runs else [])
                # Whatever came of the runtime step, the install finished.
                self.assertEqual(prefix.registry(SETUP_ENTRY)["DisplayVersion"], ARGS.version)

    def test_installing_over_older_and_newer_versions_in_place(self):
        prefix = self.prefix()
        prefix.set_value(RUNTIME_KEYS["user"], "pv", "120.0.2210.91")
        folder = r"C:\KorvelleElsewhere"  # wine would quote a path with spaces, which /D= does not take
        # The first install goes where the user chose; every later one, older or newer, follows it.
        self.assertEqual(prefix.run(self.local[OLDER], "/S", f"/D={folder}"), 0)
        for version in (ARGS.version, NEWER, ARGS.version):
            with self.subTest(version=version):
                self.assertEqual(prefix.run(self.local[version], "/S"), 0)
                entry = prefix.registry(SETUP_ENTRY)
                self.assertEqual((entry["DisplayVersion"], entry["InstallLocation"]), (version, folder))
                self.assert_installed_files(prefix, folder)
        self.assertFalse(prefix.path(self.install_folder(prefix)).exists())
        self.assertEqual(self.shortcut_target(prefix, rf"{prefix.user_programs_menu}\Korvelle.lnk"),
                         rf"{folder}\Korvelle.exe")


class MsiTest(InstallerTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.product = ARGS.windows_build / f"Korvelle-{ARGS.version}-x64.msi"
        if not cls.product.is_file():
            raise AssertionError(f"no MSI at {cls.product}: make it with `cmake --build --preset windows --target package`")
        cls.versions = {version: make_installer("msi", version, cls.work / f"Korvelle-{version}-x64.msi")
                        for version in (OLDER, NEWER)}
        cls.versions[ARGS.version] = cls.product

    def korvelle_entries(self, prefix):
        """The machine's uninstall entries named Korvelle: {product code key: values}."""
        entries = {}
        for key in prefix.subkeys(MACHINE_ENTRIES):
            values = prefix.registry(key)
            if values and values.get("DisplayName") == "Korvelle":
                entries[key] = values
        return entries

    def shortcut(self, prefix):
        # ProgramMenuFolder: for a per-machine install Windows resolves it to the common Start menu;
        # Wine's msiexec resolves it to the user's.
        for menu in (r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs", prefix.user_programs_menu):
            if prefix.path(rf"{menu}\Korvelle.lnk").exists():
                return rf"{menu}\Korvelle.lnk"
        return None

    def test_msiexec_installs_for_the_machine_and_removes_all_but_the_profile(self):
        prefix = self.prefix()
        self.assertEqual(prefix.run("msiexec", "/i", self.product, "/qn"), 0)
        folder = r"C:\Program Files\Korvelle"
        self.assert_installed_files(prefix, folder)
        shortcut = self.shortcut(prefix)
        self.assertIsNotNone(shortcut, "no Start-menu shortcut")
        self.assertEqual(self.shortcut_target(prefix, shortcut), rf"{folder}\Korvelle.exe")
        entries = self.korvelle_entries(prefix)
        self.assertEqual(len(entries), 1)
        (entry,) = entries.values()
        self.assertEqual((entry["DisplayVersion"], entry["Publisher"]), (ARGS.version, "Korvelle"))

        profile = prefix.path(rf"{prefix.local_app_data}\com.korvelle.desktop")
        profile.mkdir(parents=True)
        (profile / "Cookies").write_bytes(b"a login")

        self.assertEqual(prefix.run("msiexec", "/x", self.product, "/qn"), 0)
        self.assertFalse(prefix.path(folder).exists())
        self.assertIsNone(self.shortcut(prefix))
        self.assertEqual(self.korvelle_entries(prefix), {})
        self.assertEqual((profile / "Cookies").read_bytes(), b"a login")

    def test_another_version_replaces_the_installed_one(self):
        prefix = self.prefix()
        for version in (OLDER, ARGS.version, NEWER, ARGS.version):
            with self.subTest(version=version):
                self.assertEqual(prefix.run("msiexec", "/i", self.versions[version], "/qn"), 0)
                self.assertEqual([entry["DisplayVersion"] for entry in self.korvelle_entries(prefix).values()],
                                 [version])
                self.assert_installed_files(prefix, r"C:\Program Files\Korvelle")


class SignedTest(InstallerTest):
    """The build's signing (packaging/windows/authenticode-sign, and the maker's SIGN_COMMAND) with a
    throwaway code-signing certificate: Korvelle.exe signed with the PKCS#12 file and a password from
    the environment, timestamped by a local timestamp authority; the setup, its uninstaller and the MSI
    with the PEM pair and a password file, without a timestamp."""

    PASSWORD = "throwaway password"
    PASSWORD_VARIABLE = "KORVELLE_TEST_SIGNING_PASSWORD"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.signer = TestSigner(cls.work / "signer")
        cls.signer.protect(cls.PASSWORD)
        signer, sign = cls.signer.folder, ARGS.source_dir / "packaging/windows/authenticode-sign"
        cls.program = cls.work / "program"
        shutil.copytree(ARGS.windows_build / "program", cls.program)
        cls.timestamps = TimestampServer(cls.signer)
        try:
            subprocess.run([sign, "--pkcs12", signer / "signer.p12", "--password-env", cls.PASSWORD_VARIABLE,
                            "--timestamp", cls.timestamps.url, cls.program / "Korvelle.exe"], check=True, timeout=120,
                           env={**os.environ, cls.PASSWORD_VARIABLE: cls.PASSWORD})
        finally:
            cls.timestamps.stop()
        command = cls.work / "sign"
        command.write_text(f"#!/bin/sh\nexec '{sign}' --certificate '{signer / 'signer.pem'}' "
                           f"--key '{signer / 'signer-protected.key'}' --password-file '{signer / 'password'}' "
                           "-- \"$@\"\n")
        command.chmod(0o755)
        # With the product's bootstrapper address; the tests register a runtime, so nothing is fetched.
        cls.setup = make_installer("setup", ARGS.version, cls.work / f"Korvelle-{ARGS.version}-setup.exe",
                                   url="https://go.microsoft.com/fwlink/p/?LinkId=2124703",
                                   signer="Microsoft Corporation", program_dir=cls.program, sign_command=command)
        cls.msi = make_installer("msi", ARGS.version, cls.work / f"Korvelle-{ARGS.version}-x64.msi",
                                 program_dir=cls.program, sign_command=command)

    def assert_signed(self, path):
        self.assertTrue(self.signer.verify(path), f"{path} carries no valid signature of the test signer")
        data = bytearray(pathlib.Path(path).read_bytes())
        # A byte of the code (a program) or of the embedded cabinet (the MSI), which the digest covers.
        offset = data.find(b"MSCF") + 0x200 if data.startswith(b"\xd0\xcf\x11\xe0") else 0x400
        data[offset] ^= 0xFF
        changed = self.work / f"changed-{pathlib.Path(path).name}"
        changed.write_bytes(bytes(data))
        self.assertFalse(self.signer.verify(changed), f"{path} still verifies with a byte changed at {offset:#x}")

    def test_the_signed_files_verify_and_a_changed_byte_breaks_them(self):
        for path in (self.program / "Korvelle.exe", self.setup, self.msi):
            with self.subTest(path.name):
                self.assert_signed(path)
        self.assertEqual(self.timestamps.requests, 1)
        self.assertTrue(self.signer.timestamped(self.program / "Korvelle.exe"))
        self.assertFalse(self.signer.timestamped(self.setup))
        # Microsoft's loader goes in as it came.
        self.assertEqual((self.program / "WebView2Loader.dll").read_bytes(),
                         (ARGS.windows_build / "program/WebView2Loader.dll").read_bytes())

    def test_the_signed_setup_installs_a_signed_uninstaller_and_removes_it(self):
        prefix = self.prefix()
        prefix.set_value(RUNTIME_KEYS["user"], "pv", "120.0.2210.91")
        # The setup checks its own integrity when it starts: the signature added after it was made
        # must not break that.
        self.assertEqual(prefix.run(self.setup, "/S"), 0)
        folder = rf"{prefix.local_app_data}\Programs\Korvelle"
        installed = prefix.path(rf"{folder}\Korvelle.exe")
        self.assertTrue(installed.read_bytes() == (self.program / "Korvelle.exe").read_bytes())
        uninstaller = rf"{folder}\Uninstall Korvelle.exe"
        self.assert_signed(prefix.path(uninstaller))
        self.assertEqual(prefix.run(uninstaller, "/S"), 0)
        wine_test.wait_for("the uninstaller to finish",
                           lambda: not prefix.path(folder).exists() and prefix.registry(SETUP_ENTRY) is None)

    def test_the_signed_msi_installs_and_removes(self):
        prefix = self.prefix()
        self.assertEqual(prefix.run("msiexec", "/i", self.msi, "/qn"), 0)
        folder = r"C:\Program Files\Korvelle"
        for name in ("Korvelle.exe", "WebView2Loader.dll"):
            with self.subTest(name):
                self.assertTrue(prefix.path(rf"{folder}\{name}").read_bytes() == (self.program / name).read_bytes())
        self.assertEqual(prefix.run("msiexec", "/x", self.msi, "/qn"), 0)
        self.assertFalse(prefix.path(folder).exists())


def boot_template():
    """Boots the prefix every test copies, once per build folder."""
    ready = ARGS.template / "korvelle-prefix-ready"
    if ready.exists():
        return
    x = wine_test.XServer()
    try:
        wine_test.Wine(ARGS.template, x.display).boot()
    finally:
        x.stop()


def main():
    global ARGS, wine_test
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--windows-build", type=pathlib.Path, required=True, help="the windows preset's build folder")
    parser.add_argument("--source-dir", type=pathlib.Path, required=True, help="the source tree")
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--template", type=pathlib.Path, required=True, help="the booted Wine prefix to copy")
    parser.add_argument("--work", type=pathlib.Path, required=True, help="a folder for prefixes and installers")
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--makensis", default="makensis")
    parser.add_argument("--wixl", default="wixl")
    ARGS, rest = parser.parse_known_args()
    for name in ("windows_build", "source_dir", "template", "work"):
        setattr(ARGS, name, getattr(ARGS, name).absolute())
    ARGS.work.mkdir(parents=True, exist_ok=True)
    sys.path.insert(0, str(ARGS.source_dir / "tests/wine"))
    import wine_test as module
    wine_test = module
    wine_test.ARGS = argparse.Namespace(windows_build=ARGS.windows_build)
    boot_template()
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
