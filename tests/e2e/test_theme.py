"""The page's prefers-color-scheme follows the desktop's theme, at start and on every change: the theme's
name as an XSETTINGS manager delivers it (a dark variant is named "-dark"), and the dark variant a user
prefers in GTK's settings file."""

import signal
import unittest

import harness
from policy_page import PAGES, PolicyPage

CONFIG = harness.Config.load()


class XSettings:
    """xsettingsd serving one setting, the theme's name, from a file of the stage's."""

    def __init__(self, stage, theme):
        self.file = stage.folder / "xsettingsd.conf"
        self.file.write_text(f'Net/ThemeName "{theme}"\n')
        self.daemon = stage.start_helper("xsettingsd", "--config", self.file)
        self.daemon.wait_for_line(lambda line: "Took ownership of selection" in line)

    def switch(self, theme):
        self.file.write_text(f'Net/ThemeName "{theme}"\n')
        self.daemon.signal(signal.SIGHUP)


class ThemeTest(unittest.TestCase):
    def test_the_colour_scheme_follows_the_theme_at_start_and_on_every_change(self):
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            settings = XSettings(stage, "Adwaita-dark")
            page = PolicyPage.open(stage)
            self.assertTrue(page.loaded["dark"])
            for theme, dark in [("Adwaita", False), ("Adwaita-dark", True), ("HighContrast", False)]:
                with self.subTest(theme=theme):
                    seen = page.mark()
                    settings.switch(theme)
                    self.assertEqual(page.wait_for("color-scheme", seen)["dark"], dark)
                    state = page.ping()
                    self.assertEqual((state["document"], state["dark"]), (page.document, dark))
            self.assertEqual(page.client.stderr(), "")

    def test_a_dark_variant_preferred_in_the_settings_file_holds_at_start(self):
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            profile = stage.profile()
            folder = profile.paths["XDG_CONFIG_HOME"] / "gtk-3.0"
            folder.mkdir()
            (folder / "settings.ini").write_text("[Settings]\ngtk-application-prefer-dark-theme=true\n")
            page = PolicyPage.open(stage, profile)
            self.assertTrue(page.loaded["dark"])
            self.assertEqual(page.client.stderr(), "")


if __name__ == "__main__":
    unittest.main()
