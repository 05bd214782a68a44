"""The command bridge against a hostile page, in the real web view. The dashboard shows a frame of
another origin, which gets no part of the bridge and whose requests to the bridge host fail before they
reach the shell. A page that replaces every built-in and puts setters and getters on the prototypes
never sees the bridge key, over the bridge host or through the `ipc` channel, and its commands still get
their answers. A page that sends commands as it leaves never has their answers delivered into the next
document. Thousands of requests with a wrong key write a few lines, not thousands. The profile folder
is private."""

import json
import pathlib
import re
import shutil
import stat
import tempfile
import time
import unittest

import harness
from bridge_outcomes import DROPPED_LINE

CONFIG = harness.Config.load()
PAGES = pathlib.Path(__file__).parent / "hardening_pages"
COUNT_LINE = re.compile(r"\d+ more bridge requests? (was|were) dropped: (its bridge key|their bridge keys) did not match")
# The commands of common.js and what the dashboard's origin gets for them.
LOCAL_ANSWERS = [
    ("plugin:ipc-channels|fetch-data", "missing channel id header"),
    ("plugin:ipc-channels|fetch-data", "data not found"),
    ("plugin:window|start_dragging", "Command plugin:window|start_dragging not allowed by ACL"),
    ("greet", "Command greet not found"),
]
# Kept from the bridge host by their policy: their commands go through `ipc`.
STRICT = ["tamper-strict.html", "leave.html", "flood.html"]


def bridge_key(pid, timeout=harness.START_TIMEOUT):
    """This run's bridge key, read from the client's memory as a debugger would: the page script the
    client made holds it. A test can do this to act as a frame that got hold of the key; no page can."""
    pattern = re.compile(rb'"bridgeKey":"([0-9a-f]{32})"')
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with open(f"/proc/{pid}/maps", encoding="utf-8") as maps, open(f"/proc/{pid}/mem", "rb", 0) as memory:
            for line in maps:
                addresses, permissions = line.split()[:2]
                if not permissions.startswith("rw"):
                    continue
                start, end = (int(address, 16) for address in addresses.split("-"))
                # In pieces that overlap by the length of a match; reservations never touched read as
                # zeros, and the largest are skipped.
                if end - start > 1 << 30:
                    continue
                for piece in range(start, end, 1 << 24):
                    try:
                        memory.seek(piece)
                        found = pattern.search(memory.read(min((1 << 24) + 64, end - piece)))
                    except (OSError, OverflowError, ValueError):
                        break
                    if found:
                        return found[1].decode()
        time.sleep(0.2)
    raise TimeoutError(f"no bridge key in the memory of {pid}")


class BridgeHardeningTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pages = pathlib.Path(tempfile.mkdtemp(prefix="korvelle-hardening-pages-"))
        cls.addClassCleanup(shutil.rmtree, cls.pages, ignore_errors=True)
        shutil.copytree(PAGES, cls.pages, dirs_exist_ok=True)
        shutil.copy(cls.pages / "tamper.html", cls.pages / "tamper-strict.html")
        strict = {f"/{page}": {"Content-Security-Policy": "connect-src 'self'"} for page in STRICT}
        cls.stage = harness.Stage(CONFIG, pages=cls.pages, headers=strict)
        cls.addClassCleanup(cls.stage.close)

        dashboard = f"https://127.0.0.1:{CONFIG.port}"
        route = ["/", "/tamper.html", "/tamper-strict.html", "/leave.html", "/arrive.html", "/flood.html"]
        plan = {dashboard + page: {"next": dashboard + following} for page, following in zip(route, route[1:])}
        (cls.pages / "plan.json").write_text(json.dumps(plan))

        cls.profile = cls.stage.profile()
        cls.client = cls.stage.launch(cls.profile)
        cls.stage.screen.wait_for_window(cls.client)
        # The dashboard waits for its frame's address, and the frame for the key: the same server under
        # another name is another origin.
        cls.key = bridge_key(cls.client.pid)
        plan[dashboard + "/"]["frame"] = f"https://localhost:{CONFIG.port}/frame.html"
        plan["frameKey"] = cls.key
        (cls.pages / "plan.json").write_text(json.dumps(plan))
        # Each page reports, then goes on to the next; a page that never reports fails its own test.
        cls.reports = {}
        cls.stderr_after_frames = None
        for event, page in (("frames", "/"), ("tampered", "/tamper.html"), ("tampered", "/tamper-strict.html"),
                            ("leaving", "/leave.html"), ("arrived", "/arrive.html"), ("flooded", "/flood.html")):
            try:
                cls.reports[page] = cls.stage.records.wait(
                    lambda r, event=event, page=page: next(
                        (x for x in r.reports if x.get("event") == event and x.get("page") == dashboard + page), None),
                    harness.START_TIMEOUT, f'report "{event}" from {page}')
            except TimeoutError as error:
                cls.reports[page] = error
                break
            if page == "/":
                # What the shell wrote by the time the dashboard and its frame had tried the bridge host.
                cls.stderr_after_frames = cls.client.stderr()

    def report(self, page):
        report = self.reports.get(page, "the pages before it never reported")
        if not isinstance(report, dict):
            self.fail(f"{page}: {report}")
        return report

    def assert_local_answers(self, answers, where):
        self.assertEqual([(a["cmd"], a["value"]) for a in answers], LOCAL_ANSWERS, where)
        self.assertFalse(any(a["ok"] for a in answers), where)

    def test_a_frame_of_another_origin_gets_nothing_of_the_bridge(self):
        report = self.report("/")
        self.assert_local_answers(report["answers"], "the dashboard")
        # Even with the key, the frame's command is judged by the frame's origin, as remote, and the
        # answer is not the frame's to read.
        self.assertEqual(report["frame"], {"origin": f"https://localhost:{CONFIG.port}", "shell": "undefined",
                                           "ipc": "undefined", "host": "failed"})
        # The dashboard's own request with a made-up key was dropped, with its line.
        self.assertEqual(report["own"], "failed")
        self.assertEqual(self.stderr_after_frames.splitlines(), [DROPPED_LINE])

    def test_a_tampering_page_never_sees_the_key_and_still_gets_its_answers(self):
        for page, path in (("/tamper.html", "over the bridge host"), ("/tamper-strict.html", "through ipc")):
            with self.subTest(path):
                report = self.report(page)
                self.assertEqual(report["found"], [])
                self.assertNotIn(self.key, json.dumps(report))
                self.assert_local_answers(report["answers"], path)
                # The traps were in place and saw the page's own payloads go by.
                self.assertGreater(report["fired"].get("get Object.prototype.toJSON", 0), 0, report["fired"])

    def test_answers_reach_only_the_document_that_asked(self):
        self.assert_local_answers(self.report("/leave.html")["answers"], "the page that left")
        arrived = self.report("/arrive.html")
        self.assertEqual((arrived["leftBehind"], arrived["sample"]), (0, []))
        self.assert_local_answers(arrived["answers"], "the page that came next")

    def test_a_flood_of_wrong_keys_writes_a_few_lines(self):
        self.assert_local_answers(self.report("/flood.html")["answers"], "the flooding page")
        lines = self.client.stderr().splitlines()
        # The dashboard's request, then the first few of the flood; at most one count after them.
        self.assertEqual(lines[:5], [DROPPED_LINE] * 5)
        self.assertLessEqual(len(lines), 6, lines[:10])
        self.assertTrue(all(COUNT_LINE.fullmatch(line) for line in lines[5:]), lines[5:])

    def test_the_profile_folder_is_private(self):
        folder = self.profile.paths["XDG_DATA_HOME"] / "com.korvelle.desktop"
        self.assertEqual(stat.S_IMODE(folder.stat().st_mode), 0o700)
        self.assertEqual(stat.S_IMODE((folder / "cookies.sqlite").stat().st_mode), 0o600)


if __name__ == "__main__":
    unittest.main()
