"""The Debian package as a user's apt meets it: its control fields and dependencies, the files it puts
in place and what is in them, and what lintian says of it."""

import gettext
import gzip
import io
import pathlib
import re
import shutil
import subprocess
import tarfile
import tempfile
import unittest
import xml.etree.ElementTree

import package_files
from package_files import run

CONFIG = package_files.Config.load()
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
LANGUAGES = [line.strip() for line in (pathlib.Path(__file__).parents[2] / "po" / "LINGUAS").read_text().splitlines()
             if line.strip() and not line.startswith("#")]


class ControlTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fields = package_files.control_fields(CONFIG.require_deb())

    def test_fields(self):
        cases = [("Package", "korvelle"), ("Version", CONFIG.version), ("Architecture", CONFIG.architecture),
                 ("Section", "web"), ("Priority", "optional")]
        for name, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.fields.get(name), expected)
        self.assertRegex(self.fields.get("Maintainer", ""), r"\A[^<>@]+ <[^<>@\s]+@[^<>@\s]+\.[a-z]+>\Z")

    def test_description_has_a_synopsis_and_a_long_text(self):
        synopsis, _, long_text = self.fields["Description"].partition("\n")
        self.assertEqual(synopsis, "desktop client for the Korvelle dashboard")
        lines = long_text.splitlines()
        self.assertGreaterEqual(len(lines), 2, long_text)
        for line in lines:
            self.assertRegex(line, r"\A (\.|\S.{0,78})\Z", "one space, then text under 80 columns or a lone dot")
        self.assertIn(CONFIG.dashboard_address, long_text)

    def test_depends_names_the_package_of_every_library_the_client_links(self):
        depends = package_files.depends_names(self.fields.get("Depends", ""))
        for package in ("libgtk-3-0", "libwebkit2gtk-4.1-0", "libc6"):
            self.assertIn(package, depends)
        # The program and the module it loads, which links GTK and the web engine.
        libraries = sorted({library for binary in (CONFIG.product_client, CONFIG.product_module)
                            for library in re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]",
                                                      run("readelf", "--dynamic", binary).stdout)})
        self.assertIn("libwebkit2gtk-4.1.so.0", libraries)
        for library in libraries:
            with self.subTest(library):
                owners = {line.split(":")[0] for line in run("dpkg-query", "--search", f"*/{library}").stdout.splitlines()}
                self.assertTrue(owners & depends, f"{library} comes from {owners}, none of which Depends names")

    def test_recommends_the_pac_runner_for_a_proxy_that_configures_itself(self):
        recommends = package_files.depends_names(self.fields.get("Recommends", ""))
        self.assertIn("libproxy1-plugin-webkit", recommends)
        files = run("dpkg-query", "--listfiles", "libproxy1-plugin-webkit").stdout
        self.assertRegex(files, r"/libproxy/[^/]+/modules/pacrunner_\w+\.so")

    def test_apt_would_install_it_here_and_nothing_else(self):
        done = run("apt-get", "install", "--simulate", "--quiet", CONFIG.deb)
        installed = set(re.findall(r"^Inst (\S+)", done.stdout, re.MULTILINE))
        # Every dependency is already on this machine, which builds and runs the client.
        self.assertLessEqual(installed, {"korvelle"}, done.stdout)


class ContentsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        deb = CONFIG.require_deb()
        cls.root = pathlib.Path(tempfile.mkdtemp(prefix="korvelle-deb-"))
        cls.addClassCleanup(shutil.rmtree, cls.root, ignore_errors=True)
        package_files.extract(deb, cls.root)
        # dpkg-deb --contents lists mode, owner/group, size, date and path of each member.
        cls.listing = {}
        for line in run("dpkg-deb", "--contents", deb).stdout.splitlines():
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            cls.listing[path.removeprefix("./").rstrip("/")] = (mode, owner)

    def test_files_and_their_modes_are_exactly_these(self):
        expected = {"usr/bin/korvelle": "-rwxr-xr-x",
                    f"usr/{CONFIG.installed_module}": "-rw-r--r--",
                    "usr/share/applications/korvelle.desktop": "-rw-r--r--",
                    f"usr/share/metainfo/{CONFIG.identifier}.metainfo.xml": "-rw-r--r--",
                    "usr/share/man/man1/korvelle.1.gz": "-rw-r--r--",
                    "usr/share/doc/korvelle/copyright": "-rw-r--r--",
                    "usr/share/doc/korvelle/changelog.gz": "-rw-r--r--"}
        expected.update({f"usr/share/icons/hicolor/{n}x{n}/apps/korvelle.png": "-rw-r--r--" for n in ICON_SIZES})
        expected.update({f"usr/share/locale/{language}/LC_MESSAGES/korvelle.mo": "-rw-r--r--" for language in LANGUAGES})
        files = {path: mode for path, (mode, _) in self.listing.items() if not mode.startswith("d")}
        self.assertEqual(files, expected)
        for path, (mode, owner) in self.listing.items():
            with self.subTest(path):
                self.assertEqual(owner, "root/root")
                if mode.startswith("d"):
                    self.assertEqual(mode, "drwxr-xr-x")

    def test_the_catalogues_in_the_system_locale_folder_translate_the_shells_texts(self):
        for language in LANGUAGES:
            with self.subTest(language):
                translations = gettext.translation("korvelle", localedir=str(self.root / "usr/share/locale"),
                                                   languages=[language])
                self.assertNotEqual(translations.gettext("Try again"), "Try again")
                self.assertEqual(translations.gettext("en"), language.replace("_", "-"))

    def test_client_is_this_builds_product_stripped(self):
        # The build id ties each to this build's product (build/<preset>/src/korvelle and the module it
        # loads): not the test build, not an older build.
        for packed, built in (("usr/bin/korvelle", CONFIG.product_client),
                              (f"usr/{CONFIG.installed_module}", CONFIG.product_module)):
            with self.subTest(packed):
                binary = self.root / packed
                self.assertEqual(package_files.build_id(binary), package_files.build_id(built),
                                 "the package holds another build of the client: make the package again")
                sections = set(re.findall(r"^\s*\[\s*\d+\]\s+(\S+)",
                                          run("readelf", "--wide", "--sections", binary).stdout, re.MULTILINE))
                self.assertFalse({".symtab", ".comment"} & sections or any(s.startswith(".debug") for s in sections),
                                 sorted(sections))

    def test_run_path_is_relative_to_the_program_as_built_and_as_installed(self):
        # The loader finds the window module from where the program is, in the build folder as installed:
        # no entry names the build folder (which would make two build folders two programs), and none is
        # empty (which would make the loader search the current folder for every library).
        build_folder = str(pathlib.Path(CONFIG.product_client).resolve().parents[1]).encode()
        expected = "$ORIGIN/../" + CONFIG.installed_module.rpartition("/")[0]
        for binary in (pathlib.Path(CONFIG.product_client), self.root / "usr/bin/korvelle"):
            with self.subTest(str(binary)):
                dynamic = run("readelf", "--wide", "--dynamic", binary).stdout
                paths = re.findall(r"\((?:RUNPATH|RPATH)\)\s+Library (?:runpath|rpath): \[(.*)\]", dynamic)
                self.assertEqual(paths, [expected])
                self.assertNotIn(build_folder, binary.read_bytes())

    def test_icons_are_the_project_icons_in_the_sizes_their_folders_name(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                icon = self.root / f"usr/share/icons/hicolor/{size}x{size}/apps/korvelle.png"
                self.assertEqual(package_files.png_size(icon), (size, size))
                self.assertEqual(icon.read_bytes(), (CONFIG.icons / f"{size}x{size}.png").read_bytes())

    def test_desktop_entry_is_valid_and_names_the_installed_program_and_icon(self):
        path = self.root / "usr/share/applications/korvelle.desktop"
        done = run("desktop-file-validate", path, check=False)
        self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ""))
        entry = package_files.desktop_entry(path)
        cases = [("Type", "Application"), ("Name", "Korvelle"), ("Exec", "korvelle"), ("Icon", "korvelle"),
                 ("Terminal", "false"), ("Categories", "Network;"), ("StartupWMClass", "Korvelle")]
        for key, expected in cases:
            with self.subTest(key):
                self.assertEqual(entry.get(key), expected)
        self.assertTrue(entry.get("Comment"))
        self.assertTrue((self.root / "usr/bin" / entry["Exec"]).is_file())

    def test_metainfo_is_valid_and_describes_the_desktop_entry(self):
        path = self.root / f"usr/share/metainfo/{CONFIG.identifier}.metainfo.xml"
        done = run("appstreamcli", "validate", "--no-net", "--pedantic", "--no-color", path, check=False)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        component = xml.etree.ElementTree.parse(path).getroot()
        entry_path = self.root / "usr/share/applications/korvelle.desktop"
        entry = package_files.desktop_entry(entry_path)
        self.assertEqual(component.get("type"), "desktop-application")
        cases = [("id", CONFIG.identifier), ("launchable[@type='desktop-id']", entry_path.name),
                 ("name", entry["Name"]), ("summary", entry["Comment"]), ("icon", entry["Icon"]),
                 ("provides/binary", entry["Exec"]), ("releases/release[1]", None)]
        for element, expected in cases:
            with self.subTest(element):
                found = component.find(element)
                self.assertIsNotNone(found)
                if expected is not None:
                    self.assertEqual(found.text, expected)
        self.assertEqual(component.find("releases/release[1]").get("version"), CONFIG.version)
        self.assertTrue(component.find("description/p").text.strip())

    def test_documents(self):
        doc = self.root / "usr/share/doc/korvelle"
        self.assertTrue((doc / "copyright").read_text(encoding="utf-8").startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        changelog = gzip.decompress((doc / "changelog.gz").read_bytes()).decode()
        self.assertRegex(changelog.splitlines()[0], rf"\Akorvelle \({re.escape(CONFIG.version)}\) \S+; urgency=\w+\Z",
                         "the newest changelog entry is this version's")
        manual = gzip.decompress((self.root / "usr/share/man/man1/korvelle.1.gz").read_bytes()).decode()
        self.assertTrue(manual.startswith(".TH KORVELLE 1 "))
        for text in (CONFIG.dashboard_address, CONFIG.identifier, CONFIG.version):
            self.assertIn(text, manual)

    def test_compressed_files_are_reproducible_gzip(self):
        for path in ("usr/share/doc/korvelle/changelog.gz", "usr/share/man/man1/korvelle.1.gz"):
            with self.subTest(path):
                header = (self.root / path).read_bytes()[:10]
                flags, mtime, extra_flags = header[3], int.from_bytes(header[4:8], "little"), header[8]
                # gzip -9n: no file name (flag bit 3), no time stamp, maximum compression (2).
                self.assertEqual((header[:3], flags & 0x08, mtime, extra_flags), (b"\x1f\x8b\x08", 0, 0, 2))


class ReproducibleTest(unittest.TestCase):
    def test_members_belong_to_root_and_carry_the_last_commit_s_date(self):
        deb = CONFIG.require_deb()
        data = subprocess.run(["dpkg-deb", "--fsys-tarfile", str(deb)], capture_output=True, check=True).stdout
        with tarfile.open(fileobj=io.BytesIO(data)) as archive:
            members = archive.getmembers()
        self.assertEqual({(member.uid, member.gid, member.uname, member.gname) for member in members},
                         {(0, 0, "root", "root")})
        self.assertEqual({member.mtime for member in members}, {package_files.commit_date(CONFIG.icons.parent)},
                         "not the last commit's date: make the package again")
        names = [member.name for member in members]
        self.assertEqual(names, sorted(names, key=lambda name: name.rstrip("/").split("/")))

    def test_a_packager_s_strict_umask_makes_the_same_bytes(self):
        # Under umask 077 the folders cpack stages and the archive members it writes come out 0700 and
        # 0600 unless the packaging sets their modes; 0700 folders installed would shut users out.
        deb = CONFIG.require_deb()
        with tempfile.TemporaryDirectory() as folder:
            run(CONFIG.cpack, "--config", CONFIG.cpack_config, "-B", folder, umask=0o077)
            again = pathlib.Path(folder) / deb.name
            self.assertEqual(package_files.sha256(again), package_files.sha256(deb),
                             "packed again under umask 077, the package differs (or this one is stale: make it again)")

    def test_sha256sums_beside_the_package_lists_it(self):
        deb = CONFIG.require_deb()
        self.assertEqual(package_files.checksums(deb.parent), {deb.name: package_files.sha256(deb)})


class LintianTest(unittest.TestCase):
    def test_lintian_finds_no_error_and_no_warning(self):
        deb = CONFIG.require_deb()
        done = subprocess.run(["lintian", "--display-info", str(deb)], stdin=subprocess.DEVNULL,
                              capture_output=True, encoding="utf-8", errors="replace", timeout=600)
        print(done.stdout, end="")
        tags = done.stdout.splitlines()
        self.assertEqual([tag for tag in tags if tag.startswith(("E:", "W:"))], [])
        self.assertEqual(done.returncode, 0, done.stderr)


if __name__ == "__main__":
    unittest.main()
