"""The command bridge in the real web view: the dashboard page sends commands through the shell's page
scripts and reports every answer; then it goes to another host name, another port and plain http, where
the same commands count as remote. A page whose policy forbids it to reach the bridge host falls back to
the `ipc` channel. A request without this run's bridge key gets no answer, and no bridge request ever
reaches a server."""

import json
import pathlib
import shutil
import tempfile
import unittest

import harness
import server as https
from bridge_outcomes import DROPPED_LINE, outcome_table

CONFIG = harness.Config.load()
PAGES = pathlib.Path(__file__).parent / "bridge_pages"


class BridgeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pages = pathlib.Path(tempfile.mkdtemp(prefix="korvelle-bridge-pages-"))
        cls.addClassCleanup(shutil.rmtree, cls.pages, ignore_errors=True)
        shutil.copytree(PAGES, cls.pages, dirs_exist_ok=True)
        # The same page again, served with a policy that keeps it from the bridge host.
        shutil.copy(cls.pages / "index.html", cls.pages / "strict.html")
        strict = {"/strict.html": {"Content-Security-Policy": "connect-src 'self'"}}
        cls.stage = harness.Stage(CONFIG, pages=cls.pages, headers=strict)
        cls.addClassCleanup(cls.stage.close)
        cls.other_port = https.HttpsServer(cls.pages, CONFIG.certificate, CONFIG.key).start()
        cls.addClassCleanup(cls.other_port.stop)
        cls.plain = https.HttpsServer(cls.pages, None, None).start()
        cls.addClassCleanup(cls.plain.stop)

        dashboard = f"https://127.0.0.1:{CONFIG.port}/"
        cls.route = [
            (dashboard, cls.stage.records, True),
            (f"https://127.0.0.1:{CONFIG.port}/strict.html", cls.stage.records, True),
            (f"https://localhost:{CONFIG.port}/", cls.stage.records, False),
            (f"{cls.other_port.origin}/", cls.other_port.records, False),
            (f"{cls.plain.origin}/", cls.plain.records, False),
        ]
        plan = {page: {"next": following[0]} for (page, _, _), following in zip(cls.route, cls.route[1:])}
        plan[dashboard]["wrongKey"] = True
        (cls.pages / "plan.json").write_text(json.dumps(plan))

        cls.client = cls.stage.launch()
        cls.window = cls.stage.screen.wait_for_window(cls.client)
        cls.reports = {}
        for page, records, _ in cls.route:
            records.wait(lambda r, page=page: any(x.get("page") == page for x in r.reports)
                         or any(x.get("event") == "bridge-error" for x in r.reports),
                         harness.START_TIMEOUT, f"the answers from {page}")
            cls.reports[page] = next(x for x in records.reports if x.get("page") == page)

    def test_every_command_gets_the_answer_its_origin_calls_for(self):
        for page, _, local in self.route:
            report = self.reports[page]
            self.assertTrue(report["desktopShell"], page)
            seen = [(a["cmd"], a["headers"], a["value"]) for a in report["answers"]]
            with self.subTest(page=page):
                self.assertEqual(seen, outcome_table(local))
                self.assertTrue(all(not a["ok"] for a in report["answers"]))

    def test_a_wrong_key_gets_no_answer_and_one_line_without_either_key(self):
        wrong = self.reports[self.route[0][0]]["wrongKey"]
        self.assertEqual(wrong, {"hostAnswer": "failed", "ipcAnswer": "none"})
        lines = [line for line in self.client.stderr().splitlines() if line.strip()]
        # One request through the bridge host, one through the ipc channel: a line each.
        self.assertEqual(lines, [DROPPED_LINE, DROPPED_LINE])
        self.assertNotIn("0000000000000000", self.client.stderr())

    def test_no_bridge_request_reaches_a_server(self):
        for records in (self.stage.records, self.other_port.records, self.plain.records):
            for request in records.requests:
                with self.subTest(request=f"{request.method} {request.target}"):
                    self.assertFalse(request.header_values("Ipc-Key"))
                    self.assertIn(request.path, {"/", "/strict.html", "/bridge_checks.js", "/plan.json",
                                                 "/report", "/favicon.ico"})


class DragRegionTest(unittest.TestCase):
    def test_pressing_on_a_drag_region_neither_moves_nor_maximises_the_window(self):
        with tempfile.TemporaryDirectory(prefix="korvelle-bridge-pages-") as folder:
            pages = pathlib.Path(folder)
            shutil.copytree(PAGES, pages, dirs_exist_ok=True)
            (pages / "plan.json").write_text("{}")
            with harness.Stage(CONFIG, pages=pages) as stage:
                client = stage.launch()
                window = stage.screen.wait_for_window(client)
                stage.records.wait(lambda r: any(x.get("event") == "bridge" for x in r.reports),
                                   harness.START_TIMEOUT, "the page's answers")
                before = stage.screen.geometry(window)
                for y in (60, 180):  # the region itself, then inside the deep region
                    x, y = before.x + 300, before.y + y
                    stage.screen.drag(x, y, x + 150, y + 90)
                    stage.screen.double_click(x, y)
                # The drag-region script asked to drag and to toggle maximised (the page's own commands
                # come first), and was refused.
                asked = {"plugin:window|start_dragging", "plugin:window|internal_toggle_maximize"}
                own = len(outcome_table(True))
                stage.records.wait(lambda r: any(x.get("event") == "routed" and set(x["commands"][own:]) == asked
                                                 for x in r.reports),
                                   harness.START_TIMEOUT, f"the commands {asked}")
                self.assertEqual(stage.screen.geometry(window), before)
                self.assertNotIn("MAXIMIZED", stage.screen.text_property(window, "_NET_WM_STATE") or "")
                self.assertIsNone(client.returncode)
                self.assertEqual(client.stderr(), "")


if __name__ == "__main__":
    unittest.main()
