"""The Windows zip as a user unpacks it: one folder holding Korvelle.exe and the WebView2 loader,
exactly as the windows preset built them, and nothing else needed beside them but Windows itself."""

import pathlib
import re
import time
import unittest
import zipfile

import package_files
from package_files import run

CONFIG = package_files.Config.load()
# What every Windows 10 and 11 has in System32; any other DLL a program imports has to travel with it.
SYSTEM_DLLS = {"advapi32.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "dwmapi.dll",
               "gdi32.dll", "kernel32.dll", "msvcrt.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "shell32.dll",
               "shlwapi.dll", "user32.dll", "uxtheme.dll", "version.dll", "ws2_32.dll"}


class WindowsZipTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.zip = pathlib.Path(CONFIG.windows_zip)
        if not cls.zip.is_file():
            raise AssertionError(f"no zip at {cls.zip}: make it with `cmake --build --preset windows --target package`")
        # The files as the windows build packs them: Korvelle.exe is signed there when the build signs.
        cls.built = pathlib.Path(CONFIG.windows_exe).parent.parent / "program"
        with zipfile.ZipFile(cls.zip) as archive:
            cls.files = {info.filename: archive.read(info) for info in archive.infolist() if not info.is_dir()}

    def test_one_folder_holds_the_program_and_the_loader_as_built(self):
        folder = CONFIG.windows_zip_folder
        self.assertEqual(set(self.files), {f"{folder}/Korvelle.exe", f"{folder}/WebView2Loader.dll"})
        for name in ("Korvelle.exe", "WebView2Loader.dll"):
            with self.subTest(name):
                self.assertTrue(self.files[f"{folder}/{name}"] == (self.built / name).read_bytes(),
                                f"{name} in the zip differs from {self.built / name}: make the zip again")

    def test_each_imports_only_windows_dlls_and_each_other(self):
        self.assertTrue(CONFIG.mingw_objdump, "no x86_64-w64-mingw32-objdump to read the imports with")
        shipped = {pathlib.PurePosixPath(name).name.lower() for name in self.files}
        for name in ("Korvelle.exe", "WebView2Loader.dll"):
            with self.subTest(name):
                imports = re.findall(r"^\s*DLL Name: (\S+)$", run(CONFIG.mingw_objdump, "-p", self.built / name).stdout,
                                     re.MULTILINE)
                self.assertTrue(imports)
                self.assertEqual({dll.lower() for dll in imports} - SYSTEM_DLLS - shipped, set())

    def test_the_program_carries_no_debug_sections_and_the_loader_is_microsoft_s(self):
        folder = CONFIG.windows_zip_folder
        exe = self.files[f"{folder}/Korvelle.exe"]
        self.assertLessEqual(len(exe), 2 * 1024 * 1024)
        sections = re.findall(r"^\s*\d+\s+(\S+)\s", run(CONFIG.mingw_objdump, "-h", self.built / "Korvelle.exe").stdout,
                              re.MULTILINE)
        self.assertIn(".text", sections)
        self.assertEqual([name for name in sections if name.startswith(".debug") or name.startswith(".zdebug")], [])
        # Only a link to the debug file kept beside the build.
        self.assertIn(".gnu_debuglink", sections)
        self.assertIn(b"Korvelle.exe.debug", exe)
        # Not the tests' scripted loader, which reads its script from the environment.
        self.assertNotIn("KORVELLE_SCRIPTED_RUNTIME".encode("utf-16-le"), self.files[f"{folder}/WebView2Loader.dll"])

    def test_members_carry_the_last_commit_s_date_and_sha256sums_lists_every_package(self):
        with zipfile.ZipFile(self.zip) as archive:
            infos = archive.infolist()
        # The zip's times are DOS times, local ones: cpack writes them in UTC.
        commit = time.gmtime(package_files.commit_date(CONFIG.icons.parent))
        self.assertEqual({info.date_time for info in infos}, {tuple(commit[:5]) + (commit[5] // 2 * 2,)},
                         "not the last commit's date: make the zip again")
        folder = self.zip.parent
        packages = [self.zip.name, f"Korvelle-{CONFIG.version}-setup.exe", f"Korvelle-{CONFIG.version}-x64.msi"]
        self.assertEqual(package_files.checksums(folder),
                         {name: package_files.sha256(folder / name) for name in packages})


if __name__ == "__main__":
    unittest.main()
