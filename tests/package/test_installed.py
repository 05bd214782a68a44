"""The product client as the Debian package installs it, started as its desktop entry says, under
Xvfb: it shows the dashboard from the address built into it, in the window the entry describes, keeps
its profile where the manual says, and a close ends it with status 0 and nothing on standard error.

The package's files are taken out with dpkg-deb into a temporary root, the machine's own state is left
alone. Run as a program, the module starts itself again with unshare, in network and mount
namespaces of its own: there only the loopback interface exists, the dashboard's host name leads to
127.0.0.1 (/etc/hosts), and a test authority that signed the server's certificate is the only one
trusted (the system's CA bundle), so the unchanged product build shows the test pages and no traffic
can leave the machine. Both files are replaced by bind mounts that live and die with the namespace.
"""

import dataclasses
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

import harness
import package_files
from package_files import run

CONFIG = package_files.Config.load()
SYSTEM_CA_BUNDLE = pathlib.Path("/etc/ssl/certs/ca-certificates.crt")
NAMESPACES = ("net", "mnt")
OUTER_NAMESPACES = "KORVELLE_PACKAGE_OUTER_NAMESPACES"  # the namespaces the test was started in


def namespace_ids():
    return " ".join(os.readlink(f"/proc/self/ns/{kind}") for kind in NAMESPACES)


def isolated():
    """Whether this process runs in network and mount namespaces other than those it was started in."""
    outer = os.environ.get(OUTER_NAMESPACES, "").split()
    current = namespace_ids().split()
    return len(outer) == len(current) and all(before != now for before, now in zip(outer, current))


def make_certificates(folder, host):
    """A test authority and a server certificate for `host` it signed; returns (authority, certificate,
    key) paths."""
    folder = pathlib.Path(folder)
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run("openssl", "req", "-x509", *ec, "-keyout", folder / "authority.key", "-out", folder / "authority.pem",
        "-days", "2", "-subj", "/O=Korvelle/CN=Korvelle package test authority",
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign")
    run("openssl", "req", "-new", *ec, "-keyout", folder / "key.pem", "-out", folder / "request.csr",
        "-subj", f"/O=Korvelle/CN={host}")
    (folder / "server.cnf").write_text("basicConstraints = critical, CA:FALSE\n"
                                       "keyUsage = critical, digitalSignature\n"
                                       "extendedKeyUsage = serverAuth\n"
                                       f"subjectAltName = DNS:{host}\n")
    run("openssl", "x509", "-req", "-in", folder / "request.csr", "-CA", folder / "authority.pem",
        "-CAkey", folder / "authority.key", "-set_serial", "1", "-days", "2", "-extfile", folder / "server.cnf",
        "-out", folder / "certificate.pem")
    return folder / "authority.pem", folder / "certificate.pem", folder / "key.pem"


def bind(source, target):
    run("mount", "--bind", source, target)


class InstalledClientTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not isolated():
            raise RuntimeError("this test replaces /etc/hosts and the CA bundle in namespaces of its own: "
                               "run it as a program (python3 test_installed.py), as ctest does")
        deb = CONFIG.require_deb()
        dashboard = urllib.parse.urlsplit(CONFIG.dashboard_address)
        cls.host, cls.authority, port = dashboard.hostname, dashboard.netloc, dashboard.port or 443

        cls.folder = pathlib.Path(tempfile.mkdtemp(prefix="korvelle-installed-"))
        cls.addClassCleanup(shutil.rmtree, cls.folder, ignore_errors=True)
        cls.root = package_files.extract(deb, cls.folder / "root")
        certificates = cls.folder / "certificates"
        certificates.mkdir()
        authority, certificate, key = make_certificates(certificates, cls.host)

        # Only the loopback interface: glibc's getaddrinfo, asked as the engine asks (AI_ADDRCONFIG),
        # finds IPv4 names only where an address other than 127.0.0.1 is configured, hence 127.0.0.2.
        run("ip", "link", "set", "lo", "up")
        run("ip", "address", "add", "127.0.0.2/8", "dev", "lo")
        hosts = cls.folder / "hosts"
        hosts.write_text(f"127.0.0.1 localhost {cls.host}\n")
        bind(hosts, "/etc/hosts")
        bind(authority, SYSTEM_CA_BUNDLE)

        # As a launcher does: the entry's Exec, found on the search path, here the package's usr/bin.
        cls.entry_path = cls.root / "usr/share/applications/korvelle.desktop"
        cls.entry = package_files.desktop_entry(cls.entry_path)
        executable = shutil.which(cls.entry["Exec"].split()[0], path=str(cls.root / "usr/bin"))
        if not executable:
            raise AssertionError(f"Exec={cls.entry['Exec']} names no program the package installs")

        e2e = harness.Config.load(CONFIG.e2e_config)
        cls.pages = e2e.pages
        config = dataclasses.replace(e2e, client=pathlib.Path(executable), certificate=certificate, key=key, port=port)
        stage = harness.Stage(config)
        cls.addClassCleanup(stage.close)
        cls.profile = stage.profile()
        client = stage.launch(cls.profile)
        window = stage.screen.wait_for_window(client)
        cls.loaded = stage.wait_for_report("loaded", client)

        cls.title = stage.screen.text_property(window, "_NET_WM_NAME")
        cls.geometry = stage.screen.geometry(window)
        wm_class = subprocess.run(["xprop", "-id", str(window), "WM_CLASS"], capture_output=True, text=True,
                                  env={**os.environ, "DISPLAY": stage.xvfb.name}, check=True).stdout
        cls.wm_class = tuple(re.findall(r'"([^"]*)"', wm_class))  # (instance, class)
        cls.requests = stage.records.requests
        cls.tls_failures = stage.records.tls_failures

        stage.screen.close(window)
        cls.status = client.wait()
        cls.stdout, cls.stderr = client.stdout(), client.stderr()
        cls.helpers_left = client.wait_for_helpers()

    def test_it_shows_the_dashboard_from_its_built_in_address(self):
        self.assertEqual(self.loaded["href"], urllib.parse.urljoin(CONFIG.dashboard_address, "/"))
        self.assertEqual(self.loaded["status"], json.loads((self.pages / "status.json").read_text(encoding="utf-8")))
        self.assertEqual({value for request in self.requests for value in request.header_values("Host")},
                         {self.authority})
        self.assertEqual(self.tls_failures, [])

    def test_window_is_the_one_the_desktop_entry_describes(self):
        self.assertEqual(self.title, "Korvelle")
        self.assertEqual((self.geometry.width, self.geometry.height), (1280, 860))
        # X11 desktops match the window to the entry by its class; Wayland ones match the entry's name
        # to the application id, which GTK takes from the same program name as the instance.
        self.assertEqual(self.wm_class, (self.entry_path.stem, self.entry["StartupWMClass"]))

    def test_profile_is_kept_in_the_folder_the_manual_names(self):
        folder = self.profile.paths["XDG_DATA_HOME"] / CONFIG.identifier
        self.assertTrue(folder.is_dir() and any(folder.iterdir()), f"nothing kept in {folder}")

    def test_close_ends_it_with_status_0_and_nothing_on_stderr(self):
        self.assertEqual((self.status, self.stdout, self.stderr), (0, "", ""))
        self.assertEqual(self.helpers_left, [], "processes outlived the client")


if __name__ == "__main__":
    # Runs itself again in namespaces of its own; user namespaces let a user other than root do it too.
    if OUTER_NAMESPACES not in os.environ:
        os.environ[OUTER_NAMESPACES] = namespace_ids()
        os.execvp("unshare", ["unshare", "--user", "--map-root-user", "--net", "--mount", "--",
                              sys.executable, *sys.argv])
    harness.private_x11_sockets()
    unittest.main()
