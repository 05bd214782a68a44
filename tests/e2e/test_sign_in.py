"""A site asking for a name and password (HTTP sign-in) in the real engine: the shell's own dialog names
the server that asks (the dashboard when it asks itself, a frame's own site when that frame asks), says
whether the connection is secure, shows the realm as the server's words whatever it claims, takes no
Return in its first moment, and closes on Escape as Cancel; a wrong password is asked for again, a few
times at most, and then the page says it was refused. An image or a script of another site that asks
gets no dialog at all. A proxy that asks is named as the proxy. The password goes to the server, nowhere
else: not to the client's output."""

import base64
import gettext
import json
import pathlib
import shutil
import tempfile
import time
import unittest

import accessibility
import harness
from proxy import RecordingProxy
from server import SignIn

CONFIG = harness.Config.load()
PAGES = pathlib.Path(__file__).parent / "sign_in_pages"
DASHBOARD = f"127.0.0.1:{CONFIG.port}"
OTHER = f"localhost:{CONFIG.port}"  # another site: another host name, the same server
TITLE = "Sign In"
USER = "staff"
PASSWORD = "correct-horse-7"
LANGUAGES = [line.strip() for line in (pathlib.Path(__file__).parents[2] / "po" / "LINGUAS").read_text().splitlines()
             if line.strip() and not line.startswith("#")]


def question(server, again=False):
    text = f"The site \u201C{server}\u201D asks for your name and password."
    return f"The name or password was not accepted. {text}" if again else text


class SignInTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="korvelle-sign-in-")
        self.addCleanup(folder.cleanup)
        self.pages = pathlib.Path(folder.name) / "pages"
        shutil.copytree(PAGES, self.pages)

    def stage(self, plan=None, realm="Korvelle staff", prefix="/protected/"):
        if plan is not None:
            (self.pages / "plan.json").write_text(json.dumps(plan))
        return harness.Stage(CONFIG, pages=self.pages, accessibility=True,
                             sign_in={prefix: SignIn(realm, USER, PASSWORD)})

    def launch(self, stage, environment=None, profile=None):
        client = stage.launch(profile, environment=environment)
        self.addCleanup(client.stop)
        stage.screen.wait_for_window(client)
        return client

    def dialogs(self, stage, title=TITLE):
        return stage.screen.windows(title=title)

    def wait_for_dialog(self, stage, client, before=(), title=TITLE):
        deadline = time.monotonic() + harness.START_TIMEOUT
        while True:
            shown = [window for window in self.dialogs(stage, title) if window not in before]
            if shown:
                return shown[0]
            if time.monotonic() > deadline:
                raise AssertionError(f"no new {TITLE} dialog; {client.describe()}")
            time.sleep(0.1)

    def wait_for_no_dialog(self, stage, client):
        deadline = time.monotonic() + harness.START_TIMEOUT
        while self.dialogs(stage):
            if time.monotonic() > deadline:
                raise AssertionError(f"the {TITLE} dialog stays; {client.describe()}")
            time.sleep(0.1)

    def sign_in(self, stage, dialog, password):
        stage.screen.xdotool("windowfocus", "--sync", str(dialog))
        time.sleep(1)  # the dialog takes Return once it has been up a moment
        stage.screen.xdotool("type", "--delay", "20", USER)
        stage.screen.key("Tab")
        stage.screen.xdotool("type", "--delay", "20", password)
        stage.screen.key("Return")

    def authorized(self, stage, path):
        return [r.header_values("Authorization") for r in stage.records.requests if r.path == path]

    def assert_password_kept_nowhere(self, client):
        for output in ("stdout", "stderr"):
            self.assertNotIn(PASSWORD.encode(), (client.folder / output).read_bytes())

    def test_the_dashboard_asking_itself_is_named_and_a_wrong_password_asked_again(self):
        with self.stage(prefix="/") as stage:
            client_profile = stage.profile()
            client = self.launch(stage, profile=client_profile)
            first = self.wait_for_dialog(stage, client)
            accessibility.wait_for(stage, client, lambda tree: tree.find(name=question(DASHBOARD)))
            tree = accessibility.read_tree(stage, client)
            self.assertIsNotNone(tree.find(name="The connection to it is secure."), tree.describe())
            self.assertIsNotNone(tree.find(name="The server\u2019s own words: \u201CKorvelle staff\u201D"))
            self.assertIsNotNone(tree.find(name="User name"))
            self.assertIsNotNone(tree.find(name="Password"))
            # At once, Return gives nothing: it may have been meant for the page.
            stage.screen.xdotool("windowfocus", "--sync", str(first))
            stage.screen.key("Return")
            time.sleep(0.3)
            self.assertEqual(self.dialogs(stage), [first])
            self.assertEqual([h for h in self.authorized(stage, "/") if h], [])

            self.sign_in(stage, first, "wrong")
            again = self.wait_for_dialog(stage, client, before=[first])
            accessibility.wait_for(stage, client, lambda tree: tree.find(name=question(DASHBOARD, again=True)))
            self.sign_in(stage, again, PASSWORD)
            stage.wait_for_report("loaded", client)
            self.wait_for_no_dialog(stage, client)
            self.assertTrue(any(self.authorized(stage, "/")))
            stage.screen.close(stage.screen.wait_for_window(client))
            self.assertEqual(client.wait(), 0, client.describe())
            self.assert_password_kept_nowhere(client)
            # Neither the password nor the header that carried it is in a file of the profile.
            header = base64.b64encode(f"{USER}:{PASSWORD}".encode())
            for path in client_profile.root.rglob("*"):
                if path.is_file() and not path.is_symlink():
                    content = path.read_bytes()
                    self.assertFalse(PASSWORD.encode() in content or header in content, path)
            # Nothing kept it for the next start, which asks again.
            later = self.launch(stage, profile=client_profile)
            self.wait_for_dialog(stage, later)

    def test_a_frame_of_another_site_is_named_as_itself_whatever_its_realm_says_and_escape_cancels(self):
        realm = f'Dashboard {DASHBOARD} <b>Korvelle</b> "sign in"'
        with self.stage(plan={"frames": [f"https://{OTHER}/protected/frame.html"]}, realm=realm) as stage:
            client = self.launch(stage)
            self.wait_for_dialog(stage, client)
            tree = accessibility.wait_for(stage, client, lambda tree: tree.find(name=question(OTHER)) and tree)
            # The realm, word for word, in the label's text too (no markup taken from it); the dashboard
            # is not who asks.
            words = f"The server\u2019s own words: \u201C{realm}\u201D"
            label = tree.find(name=words)
            self.assertIsNotNone(label, tree.describe())
            self.assertEqual(label.get("text"), words)
            self.assertIsNone(tree.find(name=question(DASHBOARD)))
            seen = len(stage.records.reports)
            stage.screen.key("Escape")
            self.wait_for_no_dialog(stage, client)
            refused = stage.wait_for_report("sign-in-refused", client, after=seen)
            self.assertTrue(refused["href"].startswith(f"https://{OTHER}/protected/"), refused)
            self.assertEqual([r for r in stage.records.reports if r.get("event") == "signed-in"], [])
            self.assertEqual([h for h in self.authorized(stage, "/protected/frame.html") if h], [])

    def test_a_wrong_password_is_asked_again_a_few_times_then_the_frame_says_it_was_refused(self):
        with self.stage(plan={"frames": [f"https://{OTHER}/protected/frame.html"]}) as stage:
            client = self.launch(stage)
            shown = []
            for _ in range(3):
                shown.append(self.wait_for_dialog(stage, client, before=shown))
                seen = len(stage.records.reports)
                self.sign_in(stage, shown[-1], "wrong")
            refused = stage.wait_for_report("sign-in-refused", client, after=seen)
            self.assertTrue(refused["href"].startswith(f"https://{OTHER}/"), refused)
            time.sleep(1)
            self.assertEqual(self.dialogs(stage), [])
            tries = [h for h in self.authorized(stage, "/protected/frame.html") if h]
            self.assertEqual(len(tries), 3, tries)
            self.assert_password_kept_nowhere(client)

    def test_an_image_or_a_script_of_another_site_that_asks_gets_no_dialog(self):
        # Of another site than the page in the window: embedded by the page itself (which the engine
        # keeps from asking), and by a frame of that other site from its own (which the shell does).
        plan = {"images": [f"https://{OTHER}/protected/mark.svg"], "scripts": [f"https://{OTHER}/protected/script.js"],
                "frames": [f"https://{OTHER}/embedding.html"]}
        with self.stage(plan=plan) as stage:
            client = self.launch(stage)
            stage.wait_for_report("loaded", client)
            self.assertEqual(stage.wait_for_report("frame-image", client)["loaded"], False)
            ended = {r["event"]: r["loaded"] for r in stage.records.reports if r.get("event") in ("image", "script")}
            self.assertEqual(ended, {"image": False, "script": False})
            # They did ask: the server answered each with 401, and got no name and password.
            for path in ("/protected/mark.svg", "/protected/script.js"):
                self.assertEqual(self.authorized(stage, path), [[], []] if path.endswith(".svg") else [[]], path)
            time.sleep(1)
            self.assertEqual(self.dialogs(stage), [])
            self.assertEqual(accessibility.read_tree(stage, client).find(name=question(OTHER)), None)

    def test_a_proxy_that_asks_is_named_as_the_proxy(self):
        with RecordingProxy((USER, PASSWORD)) as proxy, self.stage() as stage:
            client = self.launch(stage, environment={"https_proxy": f"http://127.0.0.1:{proxy.port}"})
            dialog = self.wait_for_dialog(stage, client)
            asks = f"The proxy \u201C127.0.0.1:{proxy.port}\u201D asks for your name and password."
            tree = accessibility.wait_for(stage, client, lambda tree: tree.find(name=asks) and tree)
            self.assertIsNotNone(tree.find(name="The connection to it is not secure: others on the network can "
                                                "read the name and password."), tree.describe())
            self.sign_in(stage, dialog, PASSWORD)
            stage.wait_for_report("loaded", client)
            self.assertIn(proxy.expected_authorization(), [connect["authorization"] for connect in proxy.connects])
            self.assert_password_kept_nowhere(client)

    def test_closing_the_window_with_the_dialog_up_ends_the_client(self):
        with self.stage(prefix="/") as stage:
            client = self.launch(stage)
            self.wait_for_dialog(stage, client)
            closed = time.monotonic()
            stage.screen.close(stage.screen.wait_for_window(client))
            self.assertEqual(client.wait(), 0, client.describe())
            self.assertLess(time.monotonic() - closed, 5, "the client outlived its window")
            self.assertEqual(client.stderr(), "")

    def test_the_dialog_speaks_each_language_the_client_ships(self):
        with self.stage(prefix="/") as stage:
            for language in LANGUAGES:
                with self.subTest(language=language):
                    _ = gettext.translation("korvelle", localedir=str(CONFIG.locale), languages=[language]).gettext
                    self.assertNotEqual(_("Sign In"), "Sign In")
                    client = self.launch(stage, environment={"LANGUAGE": language})
                    self.wait_for_dialog(stage, client, title=_("Sign In"))
                    dialog = accessibility.wait_for(stage, client, lambda tree: tree.find(role="dialog"))
                    self.assertEqual(dialog["name"], _("Sign In"))
                    names = [node["name"] for node in dialog.walk()]
                    for text in (_("The site \u201C%s\u201D asks for your name and password.") % DASHBOARD,
                                 _("The connection to it is secure."),
                                 _("The server\u2019s own words: \u201C%s\u201D") % "Korvelle staff",
                                 _("_User name").replace("_", ""), _("_Password").replace("_", ""), _("Cancel")):
                        self.assertIn(text, names)
                    client.stop()


if __name__ == "__main__":
    unittest.main()
