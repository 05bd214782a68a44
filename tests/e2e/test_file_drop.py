"""Drags from outside the client stay out of the page: a file dragged in from another program's window and
dropped on the page's own drop target raises no drag event in the page and opens nothing, and the shell,
not the page, takes the drop. A drag of the page's own element onto its target still works, before and
after."""

import unittest

import harness
from policy_page import PAGES, PolicyPage

CONFIG = harness.Config.load()
SOURCE_POINT = (80, 60)  # inside the drag source's window, at the top left corner of the screen


class FileDropTest(unittest.TestCase):
    def drag(self, page, start, end, steps=12):
        """Presses the primary button at `start`, moves to `end` in steps, a pause each, and lets go."""
        (x, y), (to_x, to_y) = start, end
        command = ["mousemove", "--sync", str(x), str(y), "mousedown", "1"]
        for step in range(1, steps + 1):
            command += ["mousemove", "--sync", str(x + (to_x - x) * step // steps), str(y + (to_y - y) * step // steps),
                        "sleep", "0.1"]
        page.screen.xdotool(*command, "sleep", "0.3", "mouseup", "1")

    def drag_inside(self, page):
        seen = page.mark()
        self.drag(page, page.point("drag-me"), page.point("drop-here"))
        dropped = page.wait_for("dropped", seen)
        self.assertEqual((dropped["data"], dropped["files"]), ("korvelle-inside", []))

    def test_a_drag_from_outside_never_reaches_the_page(self):
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            dragged = stage.folder / "dragged file.txt"
            dragged.write_text("dragged in from outside\n")
            page = PolicyPage.open(stage)
            self.drag_inside(page)
            drags = page.ping()["drags"]
            self.assertEqual([event["type"] for event in drags if event["target"] == "drop-here"],
                             ["dragenter", "dragover", "drop"])

            # (what is dragged, as what, and how the drag ends for the program it comes from)
            cases = [("a file", "text/uri-list", dragged.as_uri(), "end"),
                     ("some text", "text/plain", "dragged text", "failed")]
            for name, target, data, ending in cases:
                with self.subTest(name):
                    source = stage.start_helper(CONFIG.drag_source, target, data)
                    source.wait_for_line(lambda line: line == "ready")
                    self.drag(page, SOURCE_POINT, page.point("drop-here"))
                    source.wait_for_line(lambda line: line == "end" or line.startswith("failed"))
                    # The shell asked for the file list and took the drop; text was turned down.
                    asked = [line for line in source.lines if line.startswith("data-get")]
                    failed = [line for line in source.lines if line.startswith("failed")]
                    if ending == "end":
                        self.assertTrue(asked, source.lines)
                        self.assertEqual(failed, [])
                    else:
                        self.assertEqual(asked, [])
                        self.assertTrue(failed, source.lines)
                    source.stop()
                    state = page.ping()
                    self.assertEqual((state["document"], state["href"]), (page.document, page.loaded["href"]))
                    self.assertEqual(state["drags"], drags, "the page saw drag events")
                    self.assertEqual([report["data"] for report in page.reports("dropped")], ["korvelle-inside"])

            self.drag_inside(page)
            self.assertEqual(stage.screen.windows_on_screen(), [page.window])
            self.assertIsNone(page.client.returncode)
            self.assertEqual(page.client.stderr(), "")


if __name__ == "__main__":
    unittest.main()
