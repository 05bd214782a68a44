"""Downloads, from a link with the download attribute and from an answer sent as an attachment: each
lands in the user's download folder (~/Downloads where the desktop names none) under the name the
engine proposes, with no dialog and no other window, and the dashboard stays. A name already taken
gets a number, and the file that had it stays whole; a name that climbs out of the folder or hides the
file does neither."""

import time
import unittest

import harness
from policy_page import PAGES, PolicyPage

CONFIG = harness.Config.load()
# The server sends these as attachments: without the header the engine would show them.
ATTACHMENTS = {"/files/notes.txt": {"Content-Disposition": "attachment"},
               "/files/notes-named.txt": {"Content-Disposition": 'attachment; filename="../../korvelle-escape.txt"'}}


class DownloadTest(unittest.TestCase):
    def test_downloads_land_in_the_download_folder_without_a_dialog(self):
        # (control, file served, name it lands under)
        cases = [
            ("download-link", "report.csv", "report.csv"),
            ("download-link", "report.csv", "report (1).csv"),
            ("download-named-link", "report.csv", "korvelle-outside.csv"),  # download="../../korvelle-outside.csv"
            ("download-dotfile-link", "report.csv", "profile.csv"),  # download=".profile"
            ("attachment-link", "notes.txt", "notes.txt"),
            ("attachment-link", "notes.txt", "notes (1).txt"),
            ("attachment-named-link", "notes-named.txt", "korvelle-escape.txt"),
        ]
        with harness.Stage(CONFIG, pages=PAGES, headers=ATTACHMENTS) as stage:
            profile = stage.profile()
            home = profile.paths["HOME"]
            # The desktop names no download folder here (no user-dirs.dirs): Downloads in the home folder,
            # missing until the first download, never the home folder itself.
            folder = home / "Downloads"
            page = PolicyPage.open(stage, profile)
            for control, served, name in cases:
                with self.subTest(control=control, name=name):
                    before = set(folder.iterdir()) if folder.exists() else set()
                    page.click(control)
                    expected = (PAGES / "files" / served).read_bytes()
                    path = folder / name
                    deadline = time.monotonic() + harness.START_TIMEOUT
                    while not (path.is_file() and path.read_bytes() == expected):
                        if time.monotonic() > deadline:
                            self.fail(f"{path} did not arrive: {sorted(p.name for p in folder.iterdir())}")
                        time.sleep(0.1)
                    self.assertEqual(set(folder.iterdir()) - before, {path})
                    state = page.ping()
                    self.assertEqual((state["document"], state["href"]), (page.document, page.loaded["href"]))
                    self.assertEqual(stage.screen.windows_on_screen(), [page.window])

            # Every file stayed whole; nothing landed outside the folder.
            for _, served, name in cases:
                self.assertEqual((folder / name).read_bytes(), (PAGES / "files" / served).read_bytes(), name)
            self.assertEqual(sorted(path.name for path in home.iterdir() if not path.name.startswith(".")),
                             ["Downloads"])
            escaped = [path for path in stage.folder.rglob("korvelle-*.*") if path.parent != folder]
            self.assertEqual(escaped, [])
            self.assertIsNone(page.client.returncode)
            self.assertEqual(page.client.stderr(), "")


if __name__ == "__main__":
    unittest.main()
