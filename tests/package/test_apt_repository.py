"""The Debian package through an apt repository that scripts/publish-apt-repository makes: apt installs
it from a file: source after checking the release's OpenPGP signature, and `apt-get upgrade` brings a
later version published into the same folder. A repository without a signature, signed by a key the
source does not name, or changed after signing, is refused.

apt and dpkg work on this machine's own package database, in a throwaway root: run as a program, the
module starts itself again in a mount namespace of its own, where /etc, /usr and /var are overlays
whose changes land in a temporary folder and vanish with the namespace. Only the repository's source
is configured there, so nothing is fetched from the network.
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

import package_files
from package_files import run

CONFIG = package_files.Config.load()
PUBLISH = pathlib.Path(__file__).resolve().parents[2] / "scripts/publish-apt-repository"
OVERLAID = ("/etc", "/usr", "/var")
OUTER_NAMESPACE = "KORVELLE_APT_OUTER_NAMESPACE"
LATER = "0.1.2-test"
APT_ENV = {**os.environ, "DEBIAN_FRONTEND": "noninteractive", "LC_ALL": "C.UTF-8"}


def apt_get(*arguments, check=True):
    done = subprocess.run(["apt-get", "-q", "-y", "-o", "APT::Sandbox::User=root", *arguments],
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, env=APT_ENV, timeout=600)
    if check and done.returncode != 0:
        raise AssertionError(f"apt-get {' '.join(arguments)} failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    return done


def installed_version(package):
    done = run("dpkg-query", "-W", "-f", "${Status} ${Version}", package, check=False)
    fields = done.stdout.split()
    return fields[-1] if done.returncode == 0 and fields[:3] == ["install", "ok", "installed"] else None


class Key:
    """A throwaway OpenPGP signing key in a GnuPG home of its own."""

    def __init__(self, folder, name):
        self.home = pathlib.Path(folder)
        self.home.mkdir(mode=0o700, parents=True)
        uid = f"{name} <apt-{name.lower().replace(' ', '-')}@example.com>"
        run("gpg", "--homedir", self.home, "--batch", "--passphrase", "", "--quick-generate-key", uid,
            "ed25519", "sign", "never")
        listing = run("gpg", "--homedir", self.home, "--batch", "--with-colons", "--list-secret-keys").stdout
        self.fingerprint = next(line.split(":")[9] for line in listing.splitlines() if line.startswith("fpr:"))

    def publish(self, repository, *debs):
        """Publishes as someone whose umask keeps their files to themselves."""
        return run(PUBLISH, "--key", self.fingerprint, "--gnupg-home", self.home, "--url", f"file:{repository}",
                   repository, *debs, umask=0o077)

    def sign_release(self, suite_folder):
        for output, mode in (("InRelease", "--clearsign"), ("Release.gpg", "--detach-sign")):
            run("gpg", "--homedir", self.home, "--batch", "--yes", "--armor", "--local-user", self.fingerprint,
                mode, "--output", suite_folder / output, suite_folder / "Release")


def later_version(deb, folder):
    """The same package with a later version, as a release built after it would be."""
    folder.mkdir()
    tree = folder / "tree"
    run("dpkg-deb", "--raw-extract", deb, tree)
    control = tree / "DEBIAN/control"
    lines = [f"Version: {LATER}" if line.startswith("Version:") else line
             for line in control.read_text(encoding="utf-8").splitlines()]
    control.write_text("\n".join(lines) + "\n", encoding="utf-8")
    later = folder / f"korvelle_{LATER}_{CONFIG.architecture}.deb"
    run("dpkg-deb", "--root-owner-group", "--build", tree, later)
    return later


class AptRepositoryTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.deb = CONFIG.require_deb()
        cls.work = pathlib.Path(tempfile.mkdtemp(prefix="korvelle-apt-"))
        # The throwaway root: this machine's /etc, /usr and /var, with every change kept in the work folder.
        for folder in OVERLAID:
            layer = cls.work / "root" / folder.strip("/")
            (layer / "upper").mkdir(parents=True)
            (layer / "work").mkdir()
            run("mount", "-t", "overlay", "overlay", "-o",
                f"lowerdir={folder},upperdir={layer / 'upper'},workdir={layer / 'work'}", folder)
        if installed_version("korvelle"):
            run("dpkg", "--purge", "korvelle")
        for sources in [pathlib.Path("/etc/apt/sources.list"), *pathlib.Path("/etc/apt/sources.list.d").iterdir()]:
            sources.unlink(missing_ok=True)
        pathlib.Path("/etc/apt/keyrings").mkdir(exist_ok=True)
        cls.key = Key(cls.work / "key", "Korvelle Test Archive")
        cls.other_key = Key(cls.work / "other-key", "Someone Else")

    @classmethod
    def tearDownClass(cls):
        for folder in OVERLAID:
            subprocess.run(["umount", "--lazy", folder], check=False)
        shutil.rmtree(cls.work, ignore_errors=True)

    def add_source(self, repository):
        """Adds the repository as a user would: its key under /etc/apt/keyrings and its .sources file;
        forgets what apt knew of the sources before."""
        shutil.copy(repository / "korvelle-archive-keyring.gpg", "/etc/apt/keyrings/")
        shutil.copy(repository / "korvelle.sources", "/etc/apt/sources.list.d/korvelle.sources")
        for entry in pathlib.Path("/var/lib/apt/lists").glob("*"):
            if entry.is_file() and entry.name != "lock":
                entry.unlink()

    def test_installs_and_upgrades_keeping_the_profile(self):
        repository = self.work / "repository"
        self.key.publish(repository, self.deb)
        # Served as it is: anyone may read every file and enter every folder.
        for path in [repository, *repository.rglob("*")]:
            with self.subTest(path=path.relative_to(repository)):
                self.assertEqual(path.stat().st_mode & 0o005, 0o005 if path.is_dir() else 0o004)
        self.assertEqual((repository / "korvelle.sources").read_text(encoding="utf-8"),
                         f"Types: deb\nURIs: file:{repository}\nSuites: stable\nComponents: main\n"
                         "Signed-By: /etc/apt/keyrings/korvelle-archive-keyring.gpg\n")
        self.add_source(repository)
        update = apt_get("update")
        self.assertNotRegex(update.stdout + update.stderr, r"^(W|E):", "apt-get update warned")
        apt_get("install", "korvelle")
        self.assertEqual(installed_version("korvelle"), CONFIG.version)
        program = pathlib.Path("/usr/bin/korvelle")
        self.assertTrue(program.is_file())

        # The user's profile, which the package never owns.
        profile = self.work / "home/.local/share" / CONFIG.identifier
        profile.mkdir(parents=True, mode=0o700)
        (profile / "cookies.sqlite").write_bytes(b"a login")

        later = later_version(self.deb, self.work / "later")
        self.key.publish(repository, later)
        self.assertEqual(len(list(repository.glob("pool/main/k/korvelle/*.deb"))), 2)
        apt_get("update")
        upgrade = apt_get("upgrade")
        self.assertIn("korvelle", upgrade.stdout)
        self.assertEqual(installed_version("korvelle"), LATER)
        self.assertTrue(program.is_file())
        self.assertEqual((profile / "cookies.sqlite").read_bytes(), b"a login")
        self.assertEqual(profile.stat().st_mode & 0o777, 0o700)

    def test_a_repository_without_a_valid_signature_is_refused(self):
        def unsigned(suite):
            (suite / "InRelease").unlink()
            (suite / "Release.gpg").unlink()

        def signed_by_another_key(suite):
            self.other_key.sign_release(suite)

        def changed_after_signing(suite):
            packages = suite / "main" / f"binary-{CONFIG.architecture}" / "Packages"
            packages.write_text(packages.read_text(encoding="utf-8").replace("Priority: optional", "Priority: required"),
                                encoding="utf-8")
            run("gzip", "-9nkf", packages)

        cases = [  # what befalls the published repository; what apt says
            (unsigned, "is not signed"),
            (signed_by_another_key, "NO_PUBKEY"),
            (changed_after_signing, "Hash Sum mismatch|File has unexpected size"),
        ]
        for index, (spoil, refusal) in enumerate(cases):
            with self.subTest(spoil.__name__):
                if installed_version("korvelle"):
                    run("dpkg", "--purge", "korvelle")
                repository = self.work / f"refused-{index}"
                self.key.publish(repository, self.deb)
                spoil(repository / "dists/stable")
                self.add_source(repository)
                update = apt_get("update", check=False)
                self.assertRegex(update.stdout + update.stderr, refusal)
                install = apt_get("install", "korvelle", check=False)
                self.assertNotEqual(install.returncode, 0)
                self.assertIsNone(installed_version("korvelle"))


if __name__ == "__main__":
    # Runs itself again in a mount namespace of its own, whose overlays vanish with it.
    if OUTER_NAMESPACE not in os.environ:
        os.environ[OUTER_NAMESPACE] = os.readlink("/proc/self/ns/mnt")
        prefix = [] if os.geteuid() == 0 else ["--user", "--map-root-user"]
        os.execvp("unshare", ["unshare", *prefix, "--mount", "--propagation", "private", "--",
                              sys.executable, *sys.argv])
    if os.readlink("/proc/self/ns/mnt") == os.environ[OUTER_NAMESPACE]:
        raise SystemExit("not in a mount namespace of its own: the overlays would change this machine")
    unittest.main()
