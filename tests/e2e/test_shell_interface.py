"""The shell's own user interface as a screen reader meets it, in each language the client ships: read
over the accessibility bus (AT-SPI), not through the client's internals. With LANGUAGE naming the
language, pages are asked for it first (Accept-Language); the permission prompt is an alert, announced
as it appears, whose name is the question and whose buttons name the request; it starts on Block, Escape
closes it and gives the keyboard back to the page. The find bar and each of its buttons have names and
its count reads in the language's plural forms. The load-failure page is a document in that language
with a heading, the explanation and "Try again", which Tab reaches, under a strip that names its site
(off the dashboard) with its button; so is the stopped page, with "Reload" focused. The expected texts come from the build's own catalogues, read with Python's gettext."""

import contextlib
import gettext
import json
import pathlib
import tempfile
import unittest

import accessibility
import harness
from free_port import unused_ports
from web_process import kill_web_process

CONFIG = harness.Config.load()
LANGUAGES = [line.strip() for line in (pathlib.Path(__file__).parents[2] / "po" / "LINGUAS").read_text().splitlines()
             if line.strip() and not line.startswith("#")]
# Asks for the camera and the microphone as it loads; moves on to the address plan.json names once the
# test writes one.
DASHBOARD = """<!doctype html><html lang="en"><meta charset="utf-8"><title>dashboard</title>
<style>html { background: #1f4fa8; color: #fff; font: 16px sans-serif; }</style>
<p>Korvelle dashboard: one korvelle, two KORVELLE.</p>
<script>
const report = (body) => fetch("/report", {method: "POST", body: JSON.stringify(body)});
navigator.mediaDevices.getUserMedia({video: true, audio: true}).then(
    () => report({event: "answer", granted: true}), () => report({event: "answer", granted: false}));
addEventListener("keydown", (event) => report({event: "key", key: event.key}));
report({event: "loaded"});
setInterval(() => fetch("/plan.json", {cache: "no-store"}).then((a) => a.json()).then((plan) => {
    if (plan.next) location.replace(plan.next);
}), 300);
</script>"""


def catalogue(language):
    """The build's translations for `language`; English (the texts themselves) for None."""
    if language is None:
        return gettext.NullTranslations()
    return gettext.translation("korvelle", localedir=str(CONFIG.locale), languages=[language])


class ShellInterfaceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._exits = contextlib.ExitStack()
        cls.pages = pathlib.Path(cls._exits.enter_context(tempfile.TemporaryDirectory(prefix="korvelle-interface-")))
        (cls.pages / "index.html").write_text(DASHBOARD, encoding="utf-8")
        cls.stage = cls._exits.enter_context(harness.Stage(CONFIG, pages=cls.pages, accessibility=True))

    @classmethod
    def tearDownClass(cls):
        cls._exits.close()

    def read(self, client, accept):
        return accessibility.wait_for(self.stage, client, accept)

    def test_each_language_through_the_accessibility_bus(self):
        for language in [None, *LANGUAGES]:
            with self.subTest(language=language or "en"):
                self.check_language(language)

    def check_language(self, language):
        _ = catalogue(language).gettext
        ngettext = catalogue(language).ngettext
        if language:
            self.assertNotEqual(_("Try again"), "Try again", f"the {language} catalogue translates nothing")
        (self.pages / "plan.json").write_text("{}", encoding="utf-8")
        seen = len(self.stage.records.reports)
        announcements = accessibility.Announcements(self.stage)
        self.addCleanup(announcements.stop)
        client = self.stage.launch(environment={"LANGUAGE": language} if language else {})
        self.addCleanup(client.stop)
        screen = self.stage.screen
        screen.wait_for_window(client)
        self.stage.wait_for_report("loaded", client, after=seen)
        site = f"https://127.0.0.1:{CONFIG.port}"
        if language:
            # The pages are asked for the same language first.
            request = [r for r in self.stage.records.requests if r.path == "/"][-1]
            self.assertEqual(request.header_values("Accept-Language")[0].split(",")[0], language.replace("_", "-"))

        # The prompt: an alert named by its question, announced as it appears, the buttons named by the
        # request, the focus on Block.
        question = _("%s wants to use your camera and microphone.") % site
        announcements.wait_for(lambda event: event == {"role": "alert", "name": question})
        alert = self.read(client, lambda tree: tree.find(role="alert"))
        self.assertEqual(alert["name"], question)
        self.assertIn(question, [node["name"] for node in alert.find_all(role="label")])
        allow = alert.find(role="push button", name=_("Allow the camera and microphone"))
        block = alert.find(role="push button", name=_("Block the camera and microphone"))
        close = alert.find(role="push button", name=_("Close and block this time only"))
        self.assertTrue(allow and block and close, alert.describe())
        self.read(client, lambda tree: tree.find(role="push button", name=block["name"], state="focused"))
        # Escape answers from the keyboard; the prompt is gone and the page has the keyboard again.
        screen.key("Escape")
        self.assertFalse(self.stage.records.wait_for_report("answer", harness.START_TIMEOUT, seen)["granted"])
        self.read(client, lambda tree: not tree.find(role="alert"))
        screen.key("k")
        self.assertEqual(self.stage.records.wait_for_report("key", harness.START_TIMEOUT, seen)["key"], "k")

        # The find bar: a named tool bar, named controls, a count in the language's plural forms.
        screen.key("ctrl+f")
        bar = self.read(client, lambda tree: tree.find(role="tool bar", name=_("Find in page")))
        for name in (_("Previous match"), _("Next match"), _("Close find bar")):
            self.assertIsNotNone(bar.find(role="push button", name=name), bar.describe())
        self.read(client, lambda tree: tree.find(role="tool bar").find(name=_("Find in page"), state="focused"))
        screen.xdotool("type", "--delay", "50", "korvelle")
        count = ngettext("%d match", "%d matches", 3) % 3
        self.read(client, lambda tree: tree.find(role="label", name=count))
        screen.key("Escape")
        self.read(client, lambda tree: not tree.find(role="tool bar", state="showing"))

        # The load-failure page: a document in the language, its heading, explanation and retry link.
        port = unused_ports()[0]
        address = f"https://127.0.0.1:{port}/board"
        (self.pages / "plan.json").write_text(json.dumps({"next": address}), encoding="utf-8")
        heading = _("This page cannot be reached")
        document = self.read(client, lambda tree: tree.find(role="document web", name=heading))
        self.assertIsNotNone(document.find(role="heading", name=heading), document.describe())
        explanation = _("The server \u201C%s\u201D refused the connection. It may be down or restarting.") % "127.0.0.1"
        self.assertEqual([node["text"] for node in document.find_all(role="paragraph")], [address, explanation])
        self.assertIsNotNone(document.find(role="link", name=_("Try again")), document.describe())
        # Its address is the dashboard's host at another port: the strip above names that site.
        strip = self.read(client, lambda tree: tree.find(role="info bar", state="showing"))
        self.assertEqual(strip["name"], _("Not the dashboard: %s") % f"127.0.0.1:{port}")
        self.assertIsNotNone(strip.find(role="label", name=_("You are on %s") % f"127.0.0.1:{port}"), strip.describe())
        self.assertIsNotNone(strip.find(role="push button", name=_("Back to the dashboard")), strip.describe())
        screen.key("Tab")
        self.read(client, lambda tree: tree.find(role="link", name=_("Try again"), state="focused"))
        client.stop()

    def test_the_print_dialog_and_the_stopped_page_in_german(self):
        _ = catalogue("de").gettext
        (self.pages / "plan.json").write_text("{}", encoding="utf-8")
        seen = len(self.stage.records.reports)
        client = self.stage.launch(environment={"LANGUAGE": "de"})
        self.addCleanup(client.stop)
        screen = self.stage.screen
        screen.wait_for_window(client)
        self.stage.wait_for_report("loaded", client, after=seen)
        self.read(client, lambda tree: tree.find(role="alert"))
        screen.key("Escape")
        self.read(client, lambda tree: not tree.find(role="alert"))

        screen.key("ctrl+p")
        self.read(client, lambda tree: tree.find(role="dialog", name=_("Print")))
        screen.key("Escape")
        self.read(client, lambda tree: not tree.find(role="dialog"))

        # Twice within a minute: the shell's page, whose reload link has the focus.
        seen = len(self.stage.records.reports)
        kill_web_process(client)
        self.stage.wait_for_report("loaded", client, after=seen)
        kill_web_process(client)
        heading = _("The dashboard stopped")
        document = self.read(client, lambda tree: tree.find(role="document web", name=heading))
        self.assertIsNotNone(document.find(role="heading", name=heading), document.describe())
        self.assertEqual([node["text"] for node in document.find_all(role="paragraph")],
                         [_("It stopped working twice within a minute, so it was not loaded again.")])
        self.read(client, lambda tree: tree.find(role="link", name=_("Reload"), state="focused"))


if __name__ == "__main__":
    unittest.main()
