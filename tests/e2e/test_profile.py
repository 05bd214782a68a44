"""The profile keeps a login: after a run that logged in and was closed as a user closes it, a second
start in the same profile sends the cookies with an expiry, the server's and the page script's, on its
very first request, and its page finds its local storage. A cookie without an expiry lasts one run only,
as in any browser. The profile folder, though made readable by all before, is the user's alone after a
run, and so is the cookie store; a profile folder that is a link is followed, and one of another user
refused. A cookie store that is no database (as a crash or a faulty disk can leave it) is kept aside,
private, and a fresh one keeps the login from then on; a sound store is left as it is."""

import http.cookies
import os
import stat
import unittest

import harness
from policy_page import PAGES, PolicyPage

CONFIG = harness.Config.load()
LOGIN = {"/login.json": {"Set-Cookie": "server_login=kept; Max-Age=86400; Path=/; Secure; HttpOnly"},
         "/session.json": {"Set-Cookie": "server_session=this-run; Path=/; Secure; HttpOnly"}}
STORED = "kept-in-local-storage"  # what the page puts in its local storage (policy.js)


def cookies(request):
    jar = http.cookies.SimpleCookie()
    for header in request.header_values("Cookie"):
        jar.load(header)
    return {name: morsel.value for name, morsel in jar.items()}


class ProfileTest(unittest.TestCase):
    def test_a_second_start_in_the_same_profile_is_still_logged_in(self):
        with harness.Stage(CONFIG, pages=PAGES, headers=LOGIN) as stage:
            profile = stage.profile()
            folder = profile.paths["XDG_DATA_HOME"] / "com.korvelle.desktop"
            folder.mkdir()
            os.chmod(folder, 0o755)
            first = PolicyPage.open(stage, profile)
            seen = first.mark()
            first.click("login")
            logged_in = first.wait_for("logged-in", seen)
            self.assertEqual(logged_in["stored"], STORED)
            self.assertEqual(logged_in["cookies"], "script_cookie=set-by-script")  # the others are HttpOnly
            # The first run had all three: its report of the login carried them.
            report = [r for r in stage.records.requests if r.path == "/report"][-1]
            self.assertEqual(cookies(report), {"server_login": "kept", "server_session": "this-run",
                                               "script_cookie": "set-by-script"})
            stage.screen.close(first.window)
            self.assertEqual(first.client.wait(), 0, first.client.describe())
            self.assertEqual(first.client.wait_for_helpers(), [], "processes outlived the first run")
            self.assertEqual(first.client.stderr(), "")
            self.assertEqual(stat.S_IMODE(folder.stat().st_mode), 0o700)
            self.assertEqual(stat.S_IMODE((folder / "cookies.sqlite").stat().st_mode), 0o600)

            before = len(stage.records.requests)
            second = PolicyPage.open(stage, profile)
            request = stage.records.requests[before]
            self.assertEqual((request.method, request.target), ("GET", "/"))
            self.assertEqual(cookies(request), {"server_login": "kept", "script_cookie": "set-by-script"})
            self.assertEqual(second.loaded["stored"], STORED)
            self.assertEqual(second.loaded["cookies"], "script_cookie=set-by-script")
            # Where the profile is: the data folder under the application's identifier.
            self.assertTrue((folder / "cookies.sqlite").is_file())
            stage.screen.close(second.window)
            self.assertEqual(second.client.wait(), 0, second.client.describe())
            self.assertEqual(second.client.stderr(), "")

    def test_a_profile_folder_that_is_a_link_is_followed_and_the_folder_it_names_made_private(self):
        # The profile moved elsewhere and linked back: the folder it now is becomes the user's alone,
        # and the cookie store is made 0600 even where the umask would let all read what is created.
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            profile = stage.profile()
            moved = stage.folder / "moved-profile"
            moved.mkdir()
            os.chmod(moved, 0o777)
            (profile.paths["XDG_DATA_HOME"] / "com.korvelle.desktop").symlink_to(moved)
            umask = os.umask(0)
            try:
                run = PolicyPage.open(stage, profile)
            finally:
                os.umask(umask)
            self.assertEqual(stat.S_IMODE(moved.stat().st_mode), 0o700)
            self.assertEqual(stat.S_IMODE((moved / "cookies.sqlite").stat().st_mode), 0o600)
            stage.screen.close(run.window)
            self.assertEqual(run.client.wait(), 0, run.client.describe())
            self.assertEqual(run.client.stderr(), "")

    def test_a_cookie_store_that_is_no_database_is_kept_aside_and_the_next_login_persists(self):
        garbage = bytes(range(256)) * 64
        with harness.Stage(CONFIG, pages=PAGES, headers=LOGIN) as stage:
            profile = stage.profile()
            folder = profile.paths["XDG_DATA_HOME"] / "com.korvelle.desktop"
            folder.mkdir(mode=0o700)
            store = folder / "cookies.sqlite"
            store.write_bytes(garbage)
            os.chmod(store, 0o644)
            # A journal left beside it goes with it: the fresh store must not take it for its own.
            (folder / "cookies.sqlite-journal").write_bytes(garbage[:512])
            first = PolicyPage.open(stage, profile)
            seen = first.mark()
            first.click("login")
            first.wait_for("logged-in", seen)
            stage.screen.close(first.window)
            self.assertEqual(first.client.wait(), 0, first.client.describe())
            # Where the engine could not write its store, it says so here ("file is not a database").
            self.assertEqual(first.client.stderr(), "")
            kept = folder / "cookies.sqlite.broken"
            self.assertEqual(kept.read_bytes(), garbage)
            self.assertEqual(stat.S_IMODE(kept.stat().st_mode), 0o600)
            self.assertEqual(store.read_bytes()[:16], b"SQLite format 3\0")
            self.assertEqual(stat.S_IMODE(store.stat().st_mode), 0o600)

            sound = store.stat()
            sound_bytes = store.read_bytes()
            before = len(stage.records.requests)
            second = PolicyPage.open(stage, profile)
            self.assertEqual(cookies(stage.records.requests[before]),
                             {"server_login": "kept", "script_cookie": "set-by-script"})
            stage.screen.close(second.window)
            self.assertEqual(second.client.wait(), 0, second.client.describe())
            self.assertEqual(second.client.stderr(), "")
            # The sound store is the same file, with the same bytes; the one kept aside is still there, alone.
            self.assertEqual((store.stat().st_ino, store.read_bytes()), (sound.st_ino, sound_bytes))
            self.assertEqual(sorted(path.name for path in folder.glob("cookies.sqlite*")),
                             ["cookies.sqlite", "cookies.sqlite.broken", "cookies.sqlite.broken-journal"])
            self.assertEqual((folder / "cookies.sqlite.broken-journal").read_bytes(), garbage[:512])

            # Broken once more: kept beside the first, which stays as it was.
            store.write_bytes(garbage[::-1])
            third = PolicyPage.open(stage, profile)
            stage.screen.close(third.window)
            self.assertEqual(third.client.wait(), 0, third.client.describe())
            self.assertEqual((folder / "cookies.sqlite.broken-2").read_bytes(), garbage[::-1])
            self.assertEqual(kept.read_bytes(), garbage)

    @unittest.skipUnless(os.geteuid() == 0, "making a folder another user's takes root")
    def test_a_profile_folder_of_another_user_is_refused(self):
        # Followed through a link or not, a folder another user owns cannot be made private by this one:
        # the start ends with a report, before any window.
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            for linked in (False, True):
                with self.subTest(linked=linked):
                    profile = stage.profile(f"profile-linked-{linked}")
                    folder = profile.paths["XDG_DATA_HOME"] / "com.korvelle.desktop"
                    theirs = stage.folder / f"theirs-{linked}" if linked else folder
                    theirs.mkdir()
                    os.chown(theirs, 65534, 65534)
                    if linked:
                        folder.symlink_to(theirs)
                    client = stage.launch(profile)
                    self.assertEqual(client.wait(harness.START_TIMEOUT), 101, client.describe())
                    self.assertEqual(client.stderr(),
                                     "failed to run Korvelle desktop application: cannot make private the profile "
                                     f'folder "{folder}": it belongs to another user\n')
                    self.assertEqual(stage.screen.windows(), [])
                    self.assertFalse((theirs / "cookies.sqlite").exists())


if __name__ == "__main__":
    unittest.main()
