"""A stand-in for the desktop's notification service (org.freedesktop.Notifications) on a test's private
session bus. It records every call on standard output, one JSON object a line:

    {"event": "ready"}
    {"event": "GetCapabilities"}
    {"event": "Notify", "id": 1, "app_name": ..., "app_icon": ..., "summary": ..., "body": ...,
     "actions": [...], "hints": {"desktop-entry": ..., "image-data": [width, height]}, "expire_timeout": ...}
    {"event": "CloseNotification", "id": 1}

With the argument --plain it says it reads no markup in bodies (its capabilities lack "body-markup").
With --silent it answers no call (it only records it) and stays on the bus when another service takes
its name, as a service that hangs does. It lets another take the name, and with --replace takes it
from the one that has it.

On SIGUSR1 it acts as a click on the newest notification that is still open: it emits ActionInvoked with
the "default" action, and says {"event": "clicked", "id": N}. It runs until ended by a signal.

It needs GLib's Python binding (python3-gi), which Debian installs for its own /usr/bin/python3.
"""

import json
import signal
import sys

import gi

gi.require_version("Gio", "2.0")
gi.require_version("GLib", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>
"""


def say(**record):
    print(json.dumps(record), flush=True)


class Service:
    def __init__(self, markup=True, silent=False):
        self.silent = silent
        self.capabilities = ["actions", "body"] + (["body-markup"] if markup else [])
        self.connection = None
        self.open = []  # ids of notifications not yet closed, oldest first
        self.unanswered = []
        self.last_id = 0

    def hints(self, hints):
        found = {}
        for key, value in hints.items():
            if key == "image-data":
                width, height = value[0], value[1]
                found[key] = [width, height]
            else:
                found[key] = value
        return found

    def call(self, connection, sender, path, interface, method, parameters, invocation):
        if self.silent:
            say(event=method)
            self.unanswered.append(invocation)  # kept: an invocation dropped would answer with an error
        elif method == "GetCapabilities":
            say(event=method)
            invocation.return_value(GLib.Variant("(as)", (self.capabilities,)))
        elif method == "Notify":
            app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout = parameters.unpack()
            if replaces_id in self.open:
                notification_id = replaces_id
            else:
                self.last_id += 1
                notification_id = self.last_id
                self.open.append(notification_id)
            say(event=method, id=notification_id, app_name=app_name, replaces_id=replaces_id, app_icon=app_icon,
                summary=summary, body=body, actions=actions, hints=self.hints(hints), expire_timeout=expire_timeout)
            invocation.return_value(GLib.Variant("(u)", (notification_id,)))
        elif method == "CloseNotification":
            (notification_id,) = parameters.unpack()
            say(event=method, id=notification_id)
            if notification_id in self.open:
                self.open.remove(notification_id)
                self.emit("NotificationClosed", GLib.Variant("(uu)", (notification_id, 3)))
            invocation.return_value(None)
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "korvelle tests", "1", "1.2")))

    def emit(self, signal_name, parameters):
        self.connection.emit_signal(None, PATH, NAME, signal_name, parameters)

    def click(self):
        if self.open:
            notification_id = self.open[-1]
            self.emit("ActionInvoked", GLib.Variant("(us)", (notification_id, "default")))
            say(event="clicked", id=notification_id)
        else:
            say(event="clicked", id=None)
        return GLib.SOURCE_CONTINUE

    def acquired(self, connection, name):
        self.connection = connection
        info = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
        connection.register_object(PATH, info.interfaces[0], self.call, None, None)

    def owned(self, connection, name):
        say(event="ready")


def main():
    arguments = sys.argv[1:]
    service = Service(markup="--plain" not in arguments, silent="--silent" in arguments)
    loop = GLib.MainLoop()
    flags = Gio.BusNameOwnerFlags.ALLOW_REPLACEMENT
    if "--replace" in arguments:
        flags |= Gio.BusNameOwnerFlags.REPLACE

    def lost(*args):
        say(event="name-lost")
        if not service.silent:
            loop.quit()

    Gio.bus_own_name(Gio.BusType.SESSION, NAME, flags, service.acquired, service.owned, lost)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, service.click)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: loop.quit() or GLib.SOURCE_REMOVE)
    loop.run()


if __name__ == "__main__":
    sys.exit(main())
