"""The profile keeps a login: after a run that logged in and was closed as a user closes it, a second
start in the same profile sends the cookies with an expiry, the server's and the page script's, on its
very first request, and its page finds its local storage. A cookie without an expiry lasts one run only,
as in any browser. The profile folder, though made readable by all before, is the user's alone after a
run, and so is the cookie store."""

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


if __name__ == "__main__":
    unittest.main()
