"""Notifications of an allowed page reach the desktop's notification service on the session bus: a
stand-in service (tools/client_harness/notification_service.py) records the calls. A click on one raises
the Korvelle window and fires the page's click handler; a notification the page closes leaves the desktop.
Whether the service reads markup in bodies is asked of the service there at each notification, and a
notification goes at once to the service there when it is shown, whatever became of one before it (as
when the desktop's shell restarts: no service, then a new one)."""

import json
import pathlib
import signal
import time
import unittest

import harness
from permission_prompt import PAGES, SITE, Prompted, kept_file

CONFIG = harness.Config.load()
SERVICE = pathlib.Path(harness.__file__).parent / "notification_service.py"
# The stand-in needs GLib's Python binding, which Debian installs for its own Python.
DEBIAN_PYTHON = "/usr/bin/python3"


def stacking(screen):
    """The top-level windows on the screen, bottom first (the X server's stacking order)."""
    return list(reversed(screen.windows_on_screen()))


def started_with_notifications_allowed(stage):
    """The client on the test page, with the site's answer about notifications kept as allowed."""
    profile = stage.profile()
    kept = kept_file(profile)
    kept.parent.mkdir(parents=True, mode=0o700)
    kept.write_text(json.dumps({"sites": {SITE: {"notifications": "allow"}}}))
    return Prompted(stage, profile)


class NotificationsTest(unittest.TestCase):
    def test_a_notification_reaches_the_desktop_and_a_click_raises_the_window(self):
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            service = stage.start_helper(DEBIAN_PYTHON, SERVICE)
            service.wait_for_line(lambda line: json.loads(line)["event"] == "ready")

            def next_call(event):
                return json.loads(service.wait_for_line(lambda line: json.loads(line)["event"] == event))

            run = Prompted(stage, stage.profile())
            page = run.page
            self.assertEqual(run.ask("notifications", "Tab", "Return")["answer"], "granted")

            seen = page.mark()
            page.click("notify")
            notify = next_call("Notify")
            page.wait_for("notification-shown", seen)
            # The service reads markup in bodies, so the page's text arrives escaped, after the site it
            # comes from.
            self.assertEqual((notify["app_name"], notify["summary"], notify["body"]),
                             ("Korvelle", "Build finished",
                              f"127.0.0.1:{CONFIG.port}\n3 &lt;b&gt;checks&lt;/b&gt; passed &amp; 1 skipped"))
            self.assertEqual(notify["app_icon"], "korvelle")
            self.assertEqual(notify["hints"]["desktop-entry"], "korvelle")
            self.assertEqual(notify["hints"]["image-data"][0], notify["hints"]["image-data"][1])  # the window's icon
            self.assertIn("default", notify["actions"][::2])

            # Another window goes over Korvelle's; the click brings Korvelle's back on top.
            cover = stage.start_helper(CONFIG.drag_source, "text/plain", "cover")
            cover.wait_for_line(lambda line: line == "ready")
            for window in stage.screen.windows_on_screen():
                if window != page.window:
                    stage.screen.xdotool("windowraise", str(window))
            self.assertNotEqual(stacking(stage.screen)[-1], page.window)
            seen = page.mark()
            service.signal(signal.SIGUSR1)
            self.assertEqual(next_call("clicked")["id"], notify["id"])
            page.wait_for("notification-clicked", seen)
            deadline = time.monotonic() + harness.START_TIMEOUT
            while stacking(stage.screen)[-1] != page.window:
                self.assertLess(time.monotonic(), deadline, "the window stayed under the other")
                time.sleep(0.1)

            # Closed by the page: gone from the desktop.
            seen = page.mark()
            page.click("close-notification")
            self.assertEqual(next_call("CloseNotification")["id"], notify["id"])
            page.wait_for("notification-closed", seen)
            run.close(self)

    def test_the_body_is_escaped_for_whichever_service_is_there_now(self):
        # No service at the first notification, then one that reads markup, then one that reads none:
        # each is asked what it reads when a notification comes, and gets the page's text as text.
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            run = started_with_notifications_allowed(stage)
            page = run.page

            seen = page.mark()
            page.click("notify")
            page.wait_for("notification-closed", seen)  # nothing on the bus to show it

            body = "3 <b>checks</b> passed & 1 skipped"
            site = f"127.0.0.1:{CONFIG.port}\n"
            for arguments, expected in [((), site + "3 &lt;b&gt;checks&lt;/b&gt; passed &amp; 1 skipped"),
                                        (("--plain",), site + body)]:
                with self.subTest(arguments):
                    service = stage.start_helper(DEBIAN_PYTHON, SERVICE, *arguments)
                    service.wait_for_line(lambda line: json.loads(line)["event"] == "ready")
                    seen = page.mark()
                    page.click("notify")
                    try:
                        notify = json.loads(service.wait_for_line(lambda line: json.loads(line)["event"] == "Notify"))
                        page.wait_for("notification-shown", seen)
                    finally:
                        service.stop()  # the next one takes its name
                    self.assertEqual(notify["body"], expected)
                    self.assertIn('{"event": "GetCapabilities"}', service.lines)
            run.close(self)

    def test_a_service_that_comes_back_gets_the_next_notification_at_once(self):
        # Six times, as when the desktop's shell restarts: a notification while no service is there, then
        # one once a service has appeared, which has it at once and whose click reaches that notification,
        # not one of a service before it (each new service numbers its notifications from 1 again).
        # The service then goes, and its notification with it.
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            run = started_with_notifications_allowed(stage)
            page = run.page

            def numbered(event, seen, number):
                return page.records.wait(
                    lambda records: any(r for r in page.reports(event, seen) if r["number"] == number),
                    harness.START_TIMEOUT, f"{event} of notification {number}")

            number = 0
            for attempt in range(6):
                with self.subTest(attempt=attempt):
                    seen = page.mark()
                    page.click("notify-numbered")
                    number += 1
                    numbered("numbered-close", seen, number)  # no service: closed for the page
                    service = stage.start_helper(DEBIAN_PYTHON, SERVICE)
                    try:
                        service.wait_for_line(lambda line: json.loads(line)["event"] == "ready")
                        seen = page.mark()
                        page.click("notify-numbered")
                        number += 1
                        # Well within the time a call to a service that is gone would wait for its answer.
                        notify = json.loads(service.wait_for_line(
                            lambda line: json.loads(line)["event"] == "Notify", timeout=5))
                        self.assertEqual(notify["summary"], f"Build {number}")
                        numbered("numbered-show", seen, number)
                        service.signal(signal.SIGUSR1)
                        self.assertEqual(json.loads(service.wait_for_line(
                            lambda line: json.loads(line)["event"] == "clicked"))["id"], notify["id"])
                        numbered("numbered-click", seen, number)
                        self.assertEqual([r["number"] for r in page.reports("numbered-click", seen)], [number])
                    finally:
                        service.stop()
                    numbered("numbered-close", seen, number)
            run.close(self)
    def test_nothing_waits_on_a_service_that_hangs_once_another_has_taken_its_place(self):
        with harness.Stage(CONFIG, pages=PAGES) as stage:
            run = started_with_notifications_allowed(stage)
            page = run.page
            hung = stage.start_helper(DEBIAN_PYTHON, SERVICE, "--silent")
            try:
                hung.wait_for_line(lambda line: json.loads(line)["event"] == "ready")
                # Shown while a service that answers nothing has the name: the call waits on it.
                page.click("notify-numbered")
                hung.wait_for_line(lambda line: json.loads(line)["event"] == "GetCapabilities")
                # Another service takes the name, the hung one still on the bus: the waiting notification
                # goes to it at once, and so does the next.
                service = stage.start_helper(DEBIAN_PYTHON, SERVICE, "--replace")
                try:
                    service.wait_for_line(lambda line: json.loads(line)["event"] == "ready")
                    first = json.loads(service.wait_for_line(lambda line: json.loads(line)["event"] == "Notify",
                                                             timeout=5))
                    self.assertEqual(first["summary"], "Build 1")
                    page.click("notify-numbered")
                    second = json.loads(service.wait_for_line(lambda line: json.loads(line)["event"] == "Notify",
                                                              timeout=5))
                    self.assertEqual(second["summary"], "Build 2")
                finally:
                    service.stop()
            finally:
                hung.stop()
            run.close(self)


if __name__ == "__main__":
    unittest.main()
