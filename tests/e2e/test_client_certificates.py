"""A dashboard server that asks who the user is, in the real engine, with a real PKCS#11 token: a
SoftHSM2 card registered with p11-kit for the client's runs alone holds a client certificate from a
certification authority made for the test, which the server (127.0.0.1, the test build's dashboard)
requires. The shell's picker offers it, the shell's PIN dialog unlocks the card (a wrong PIN is asked
again), and the dashboard opens; Cancel gives the page that says a certificate was asked for. A server
that names the authorities it accepts is offered only the certificates they issued."""

import pathlib
import tempfile
import time
import unittest

import accessibility
import harness
import smart_card

CONFIG = harness.Config.load()
HEADING = "This page cannot be reached"


class ClientCertificatesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._folder = tempfile.TemporaryDirectory(prefix="korvelle-card-")
        folder = pathlib.Path(cls._folder.name)
        cls.authority = smart_card.make_authority(folder, "Korvelle Test Staff CA")
        cls.card = smart_card.SmartCard(folder / "card")
        cls.card.add(*smart_card.issue(folder, cls.authority, "Staff Member"), "Staff Member")
        # A second card: a certificate of another authority first, then one of the staff authority.
        cls.folder = folder
        partners = smart_card.make_authority(folder, "Partner Company CA")
        cls.two_authorities = smart_card.SmartCard(folder / "second card")
        cls.two_authorities.add(*smart_card.issue(folder, partners, "Partner Person"), "Partner Person")
        cls.two_authorities.add(*smart_card.issue(folder, cls.authority, "Staff Member Two"), "Staff Member Two")

    @classmethod
    def tearDownClass(cls):
        cls._folder.cleanup()

    def launch(self, stage, card=None):
        profile = stage.profile()
        client = stage.launch(profile, environment=(card or self.card).register(profile))
        self.addCleanup(client.stop)
        return client

    def enter(self, stage, window, text):
        stage.screen.xdotool("windowfocus", "--sync", str(window))
        time.sleep(1)  # the dialog takes the PIN once it has been up a moment
        stage.screen.xdotool("type", "--delay", "20", text)
        stage.screen.key("Return")

    def wait_for_another_window(self, stage, client, title, before):
        deadline = time.monotonic() + harness.START_TIMEOUT
        while True:
            others = [window for window in stage.screen.windows(title=title) if window != before]
            if others:
                return others[0]
            if time.monotonic() > deadline:
                raise AssertionError(f"no second {title} window; {client.describe()}")
            time.sleep(0.1)

    def test_the_card_s_certificate_is_picked_unlocked_and_opens_the_dashboard(self):
        with harness.Stage(CONFIG, client_ca=self.authority[0], accessibility=True) as stage:
            client = self.launch(stage)
            picker = stage.screen.wait_for_window(client, title="Certificate")
            # At once, a key takes nothing (it may have been meant for the page); a moment later it does.
            stage.screen.key("Return")
            time.sleep(2)
            self.assertEqual(stage.screen.windows(title="PIN"), [])
            self.assertEqual(stage.screen.windows(title="Certificate"), [picker])
            stage.screen.key("Return")  # the one certificate, chosen
            first = stage.screen.wait_for_window(client, title="PIN")
            self.enter(stage, first, "111111")
            # Asked again after the wrong one, in a dialog of its own.
            again = self.wait_for_another_window(stage, client, "PIN", first)
            # SoftHSM2 says few tries are left once a PIN was wrong.
            accessibility.wait_for(stage, client, lambda tree: tree.find(
                name=f"The PIN was not accepted. Enter the PIN of \u201C{smart_card.TOKEN}\u201D. "
                     "Few tries are left before the card locks."))
            self.enter(stage, again, smart_card.PIN)
            stage.wait_for_report("loaded", client)
            self.assertNotIn(smart_card.PIN.encode(), (client.folder / "stderr").read_bytes())
            self.assertNotIn(smart_card.PIN.encode(), (client.folder / "stdout").read_bytes())

    def test_cancel_gives_the_page_saying_a_certificate_was_asked_for(self):
        with harness.Stage(CONFIG, client_ca=self.authority[0]) as stage:
            client = self.launch(stage)
            stage.screen.wait_for_window(client, title="Certificate")
            stage.screen.key("Escape")
            text = stage.screen.wait_for_copied_text(lambda shown: HEADING in shown, client)
            self.assertIn("asked for a certificate", text)
            self.assertEqual(stage.records.requests, [])

    def test_a_server_naming_its_authorities_is_offered_only_their_certificates(self):
        with harness.Stage(CONFIG, client_ca=self.authority[0], name_client_ca=True, accessibility=True) as stage:
            client = self.launch(stage, self.two_authorities)
            stage.screen.wait_for_window(client, title="Certificate")
            offered = accessibility.wait_for(
                stage, client, lambda tree: [node["name"] for node in tree.walk() if "Issued by" in node["name"]])
            self.assertEqual([name.splitlines()[0] for name in offered], ["Staff Member Two"], offered)
            stage.screen.key("Escape")

if __name__ == "__main__":
    unittest.main()
