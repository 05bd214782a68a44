"""Permission requests in the real engine: a page asks for each kind; a prompt over the page asks the user,
who answers from the keyboard once the pointer has moved onto it (the focus is then on Block; Tab and
Return reach Allow; Escape closes the prompt, which blocks this time only); the page sees the answer;
the answers kept in the profile hold in the next run, and a damaged file grants nothing and is replaced
by the next answer, as does anything at the file's place that is not a small regular file (a link, a
FIFO, a huge file). Reading the clipboard is asked about when another program put something on it."""

import json
import os
import stat
import unittest

import harness
from permission_prompt import PAGES, SITE, Prompted, kept_file

CONFIG = harness.Config.load()


class SitePermissionsTest(unittest.TestCase):
    def test_the_user_answers_and_the_answers_hold_in_the_next_run(self):
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            profile = stage.profile()
            first = Prompted(stage, profile)
            self.assertEqual(first.page.loaded["states"],
                             {"notification": "default", "notifications": "prompt", "geolocation": "prompt",
                              "camera": "prompt", "microphone": "prompt"})

            self.assertEqual(first.ask("notifications", "Tab", "Return")["answer"], "granted")
            self.assertEqual(first.ask("geolocation", "Return")["answer"], "denied")
            self.assertEqual(first.ask("camera", "Escape")["answer"], "NotAllowedError")
            allowed = first.ask("microphone", "Tab", "space")
            self.assertEqual((allowed["answer"], allowed["tracks"]), ("granted", ["audio"]))
            # Camera and microphone in one request: asked once, since the camera's answer is not kept.
            both = first.ask("camera-and-microphone", "Tab", "Return")
            self.assertEqual((both["answer"], both["tracks"]), ("granted", ["audio", "video"]))
            # Reading what another program put on the clipboard.
            copied = stage.folder / "copied.txt"
            copied.write_text("copied elsewhere", encoding="utf-8")
            stage.start_helper("xclip", "-selection", "clipboard", "-quiet", "-i", copied)
            self.assertEqual(first.ask("clipboard", "Tab", "Return")["answer"], "granted")

            kept = kept_file(profile)
            self.assertEqual(stat.S_IMODE(kept.stat().st_mode), 0o600)
            self.assertEqual(json.loads(kept.read_text()),
                             {"sites": {SITE: {"notifications": "allow", "geolocation": "block", "camera": "allow",
                                               "microphone": "allow", "clipboard": "allow"}}})
            first.close(self)

            # The next run knows every kept answer: it asks nothing, and the page's queries say so.
            second = Prompted(stage, profile)
            # The engine answers a page's query about the location itself, "prompt" even once blocked; the
            # request is refused without a prompt all the same.
            states = second.page.loaded["states"]
            self.assertEqual(states.pop("geolocation"), "prompt")
            self.assertEqual(states, {"notification": "granted", "notifications": "granted", "camera": "granted",
                                      "microphone": "granted"})
            self.assertEqual(second.ask_unprompted("notifications")["answer"], "granted")
            self.assertEqual(second.ask_unprompted("geolocation")["answer"], "denied")
            self.assertEqual(second.ask_unprompted("camera-and-microphone")["answer"], "granted")
            self.assertEqual(second.ask_unprompted("clipboard")["answer"], "granted")
            second.close(self)

    def test_a_damaged_file_grants_nothing_and_the_next_answer_replaces_it(self):
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            profile = stage.profile()
            kept = kept_file(profile)
            kept.parent.mkdir(parents=True, mode=0o700)
            kept.write_text(f'{{"sites": {{"{SITE}": {{"notifications": "allow", "camera": "allow"}}}}')  # cut short
            os.chmod(kept, 0o644)
            run = Prompted(stage, profile)
            self.assertEqual(run.page.loaded["states"]["notification"], "default")
            self.assertEqual(run.page.loaded["states"]["camera"], "prompt")
            self.assertEqual(run.ask("notifications", "Return")["answer"], "denied")
            self.assertEqual(json.loads(kept.read_text()), {"sites": {SITE: {"notifications": "block"}}})
            self.assertEqual(stat.S_IMODE(kept.stat().st_mode), 0o600)
            run.close(self)

    def test_anything_but_a_small_regular_file_counts_as_no_answers(self):
        # Each would allow notifications if it were read: a link to such a file, one too large to be
        # the shell's, and a FIFO, which no one writes to and which must not hold the start.
        allowing = json.dumps({"sites": {SITE: {"notifications": "allow"}}})

        def link(kept, stage):
            elsewhere = stage.folder / "elsewhere.json"
            elsewhere.write_text(allowing)
            kept.symlink_to(elsewhere)

        def large(kept, stage):
            kept.write_text(allowing + " " * (1 << 20))

        def fifo(kept, stage):
            os.mkfifo(kept, 0o600)

        for name, make in [("a link", link), ("over a mebibyte", large), ("a FIFO", fifo)]:
            with self.subTest(name), harness.Stage(CONFIG, pages=PAGES) as stage:
                profile = stage.profile()
                kept = kept_file(profile)
                kept.parent.mkdir(parents=True, mode=0o700)
                make(kept, stage)
                run = Prompted(stage, profile)
                self.assertEqual(run.page.loaded["states"]["notifications"], "prompt")
                self.assertEqual(run.page.loaded["states"]["notification"], "default")
                run.close(self)

    def test_two_requests_at_once_are_asked_one_after_the_other(self):
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            profile = stage.profile()
            run = Prompted(stage, profile)
            page = run.page
            seen = page.mark()
            page.click("two-at-once")
            run.wait_for_prompt()
            stage.screen.key("Return")  # Block, kept
            first = page.records.wait(lambda records: [r for r in records.reports[seen:]
                                                       if r["event"].startswith("two-at-once:")],
                                      harness.START_TIMEOUT, "the first answer")
            run.wait_for_prompt()  # the second request's prompt, in its place
            stage.screen.key("Escape")  # blocked this time only
            run.wait_for_no_prompt()
            answers = {kind: page.wait_for(f"two-at-once:{kind}", seen)["answer"]
                       for kind in ("notifications", "geolocation")}
            self.assertEqual(answers, {"notifications": "denied", "geolocation": "denied"})
            blocked = first[0]["event"].split(":")[1]
            self.assertEqual(json.loads(kept_file(profile).read_text()), {"sites": {SITE: {blocked: "block"}}})
            run.close(self)


if __name__ == "__main__":
    unittest.main()
