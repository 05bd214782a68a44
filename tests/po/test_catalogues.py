"""The translations of the shell's own texts: the template holds exactly what the sources pass to
ui_text and ui_text_n (a text added or changed in the code and not in po/ fails here), and every
catalogue of LINGUAS translates every text of it, none fuzzy, with its language's tag."""

import pathlib
import re
import subprocess
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
PO = ROOT / "po"


def languages():
    lines = (PO / "LINGUAS").read_text(encoding="utf-8").splitlines()
    return [line.strip() for line in lines if line.strip() and not line.startswith("#")]


def entries(path):
    """The (msgid, msgid_plural) pairs of a catalogue or template, and the translations of its header-less
    entries as msgattrib prints them."""
    text = subprocess.run(["msgcat", "--no-wrap", "--sort-output", str(path)], check=True, capture_output=True,
                          text=True).stdout
    return set(re.findall(r'^msgid "(.+)"\n(?:msgid_plural "(.*)")?', text, re.MULTILINE))


class CataloguesTest(unittest.TestCase):
    def test_the_template_holds_the_texts_of_the_sources(self):
        sources = subprocess.run(["git", "ls-files", "shell/*.cpp", "shell/*.hpp"], cwd=ROOT, check=True,
                                 capture_output=True, text=True).stdout.split()
        with tempfile.TemporaryDirectory() as folder:
            fresh = pathlib.Path(folder) / "fresh.pot"
            subprocess.run(["xgettext", "--language=C++", "--from-code=UTF-8", "--keyword=", "--keyword=ui_text",
                            "--keyword=ui_text_n:1,2", "--add-comments=TRANSLATORS:", "--force-po",
                            f"--output={fresh}", *sources], cwd=ROOT, check=True)
            self.assertEqual(entries(PO / "korvelle.pot"), entries(fresh),
                             "po/korvelle.pot is not what the sources say: run scripts/update-translations")

    def test_every_catalogue_translates_every_text(self):
        template = entries(PO / "korvelle.pot")
        self.assertTrue(template)
        for language in languages():
            with self.subTest(language):
                catalogue = PO / f"{language}.po"
                self.assertEqual(entries(catalogue), template, "texts missing or left over: merge the template")
                done = subprocess.run(["msgfmt", "--check", "--statistics", "--output-file=/dev/null", str(catalogue)],
                                      capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertRegex(done.stderr.strip(), r"\A\d+ translated messages?\.\Z", "untranslated or fuzzy texts")

    def test_each_catalogue_names_its_language(self):
        for language in languages():
            with self.subTest(language):
                text = (PO / f"{language}.po").read_text(encoding="utf-8")
                self.assertIn(f'"Language: {language}\\n"', text)
                self.assertRegex(text, r'"Plural-Forms: nplurals=\d; plural=[^"]+;\\n"')
                tag = re.search(r'^msgid "en"\nmsgstr "(.*)"$', text, re.MULTILINE).group(1)
                self.assertEqual(tag, language.replace("_", "-"))


if __name__ == "__main__":
    unittest.main()
