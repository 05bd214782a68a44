"""scripts/check-includes on small trees: what it lets pass, and what it fails on, naming the include."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-includes"

TABLE = """
base:
shell/records: base
shell/page: shell/records
shell: shell/page
shell/gtk/window: shell
<gtk/ <webkit2/: shell/gtk/window
"""

# A tree that keeps the rules; each case adds files (or a table) to it.
GOOD = {
    "base/result.hpp": "",
    "base/url/url.hpp": '#include "base/result.hpp"\n',
    "shell/records/app_config.hpp": '#include "base/url/url.hpp"\n',
    "shell/page/bridge.hpp": '#include "shell/records/app_config.hpp"\n#include "bridge_key.hpp"\n',
    "shell/page/bridge_key.hpp": "#include <string>\n",
    "shell/app.hpp": '#include "shell/page/bridge.hpp"\n',
    # Further down than the rule names: allowed through the folders below.
    "shell/gtk/window/web_view.cpp": '#include "shell/app.hpp"\n#include "base/result.hpp"\n#include <gtk/gtk.h>\n',
    # A new subfolder falls under its folder's rule.
    "shell/page/scripts/embedded.cpp": '#include "shell/records/app_config.hpp"\n',
}


def run(files, table=TABLE):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text, encoding="utf-8")
        (root / "include-layers.txt").write_text(table, encoding="utf-8")
        done = subprocess.run([sys.executable, str(CHECKER), "--root", folder], capture_output=True, text=True)
        return done.returncode, done.stderr


class CheckIncludesTest(unittest.TestCase):
    def test_a_tree_that_keeps_the_layers_passes(self):
        self.assertEqual(run(GOOD), (0, ""))

    def test_each_broken_rule_fails_naming_the_include(self):
        cases = [
            ("upwards", {"shell/records/window.hpp": '#include "shell/app.hpp"\n'},
             'shell/records/window.hpp:1: #include "shell/app.hpp": shell/records/ may not include from shell/'),
            ("sideways into a backend", {"shell/page/x.cpp": '\n#include "shell/gtk/window/web_view.hpp"\n'},
             'shell/page/x.cpp:2: #include "shell/gtk/window/web_view.hpp": shell/page/ may not include from '
             "shell/gtk/window/"),
            ("outside the product", {"shell/app.cpp": '#include "tests/support/fixture.hpp"\n'},
             'shell/app.cpp:1: #include "tests/support/fixture.hpp": tests/support/ is no product folder'),
            ("folders inside one rule that include each other",
             {"base/json/json.hpp": '#include "base/url/url.hpp"\n',
              "base/url/parse.hpp": '#include "base/json/json.hpp"\n'},
             "these folders include each other: base/json -> base/url -> base/json"),
            ("a toolkit header outside the backend", {"shell/page/y.cpp": "#include <string>\n#include <gtk/gtk.h>\n"},
             "shell/page/y.cpp:2: #include <gtk/gtk.h>: only shell/gtk/window may include it"),
        ]
        for name, added, message in cases:
            with self.subTest(name):
                status, errors = run({**GOOD, **added})
                self.assertEqual(status, 1, errors)
                self.assertIn(message, errors)

    def test_a_product_folder_outside_every_rule_fails(self):
        # context/ is product (a rule names a folder in it); context/other/ lies in no rule's folder.
        status, errors = run({**GOOD, "context/values/a.hpp": "", "context/other/b.hpp": "", "tools/c.cpp": ""},
                             TABLE + "context/values: shell\n")
        self.assertEqual(status, 1)
        self.assertIn("context/other/b.hpp: context/other/ is in no folder of include-layers.txt", errors)
        self.assertNotIn("tools/", errors)  # not product: not read

    def test_a_table_that_lets_folders_include_each_other_fails(self):
        circle = TABLE + "shell/desktop: shell/gtk/window\n"
        circle = circle.replace("shell: shell/page", "shell: shell/page shell/desktop")
        status, errors = run(GOOD, circle)
        self.assertEqual(status, 1)
        self.assertIn("these folders may include each other: shell -> shell/desktop -> shell/gtk/window -> shell",
                      errors)

    def test_a_table_naming_a_folder_without_a_rule_fails(self):
        status, errors = run(GOOD, TABLE + "shell/headless: shell/missing\n")
        self.assertEqual(status, 1)
        self.assertIn("shell/headless names shell/missing, which has no rule of its own", errors)


if __name__ == "__main__":
    unittest.main()
