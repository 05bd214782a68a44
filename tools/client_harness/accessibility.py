"""Reads a client's window as a screen reader does: through the accessibility bus (AT-SPI), not through
the client's internals.

The reading runs in a process of its own, with the stage's session bus and display, so that each stage's
accessibility bus is met afresh: `read_tree(stage, client)` gives the client's accessible tree as plain
dictionaries (role, name, description, states, text, attributes, children), `Node.find` and
`Node.find_all` search it. `Announcements(stage)` hears what a screen reader is told as it happens:
an object that comes into view, with its role and name. Run as a program it prints the tree as JSON, or
each announcement as a line of JSON:
    python3 accessibility.py <pid>
    python3 accessibility.py --listen
"""

import json
import os
import shutil
import subprocess
import sys
import time

import harness

MAX_NODES = 4000
# The reader runs under Debian's own Python, for which python3-pyatspi is installed, whichever Python
# runs the tests.
READER_PYTHON = shutil.which("python3", path="/usr/bin") or sys.executable


class Node(dict):
    """One accessible: role (as AT-SPI names it: "push button", "heading", "alert"), name, description,
    states (a set of names: "focused", "showing"), text (where it has any), attributes, children."""

    @property
    def children(self):
        return self["children"]

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find_all(self, role=None, name=None, state=None):
        return [node for node in self.walk()
                if (role is None or node["role"] == role) and (name is None or node["name"] == name)
                and (state is None or state in node["states"])]

    def find(self, role=None, name=None, state=None):
        found = self.find_all(role, name, state)
        return found[0] if found else None

    def all_text(self):
        """The text of this node and its descendants, in document order, as a screen reader reads it."""
        parts = []
        for node in self.walk():
            if node.get("text") and not node.children:
                parts.append(node["text"])
        return " ".join(parts)

    def describe(self, depth=0):
        line = f"{'  ' * depth}{self['role']}: {self['name']!r}"
        if self.get("text") and not self.children:
            line += f" text={self['text']!r}"
        return "\n".join([line] + [child.describe(depth + 1) for child in self.children])


def _as_node(value):
    value["states"] = set(value["states"])
    value["children"] = [_as_node(child) for child in value["children"]]
    return Node(value)


def _environment(stage):
    return {**os.environ, "DISPLAY": stage.xvfb.name, "DBUS_SESSION_BUS_ADDRESS": stage.bus.address,
            "XDG_RUNTIME_DIR": str(stage.bus.folder)}


class Announcements:
    """What the accessibility bus tells a screen reader from now on: each object that comes into view
    (object:state-changed:showing), as {"role", "name"}. A helper of the stage: it ends with the stage."""

    def __init__(self, stage):
        self._helper = stage.start_helper(READER_PYTHON, __file__, "--listen")
        self._helper.wait_for_line(lambda line: line == "listening")

    def wait_for(self, accept, timeout=harness.START_TIMEOUT):
        """Waits for an announcement for which accept(announcement) holds, and returns it."""
        def announced(line):
            try:
                return accept(json.loads(line))
            except ValueError:
                return False
        return json.loads(self._helper.wait_for_line(announced, timeout))

    def stop(self):
        self._helper.stop()


def read_tree(stage, client, timeout=30):
    """The client's accessible tree, its application's root node, read over the stage's accessibility bus."""
    done = subprocess.run([READER_PYTHON, __file__, str(client.pid)], env=_environment(stage), capture_output=True,
                          text=True, timeout=timeout)
    if done.returncode != 0:
        raise RuntimeError(f"the accessibility bus could not be read: {done.stderr}")
    return _as_node(json.loads(done.stdout))


def wait_for(stage, client, accept, timeout=harness.START_TIMEOUT):
    """Reads the tree until accept(tree) gives something true; returns that."""
    deadline = time.monotonic() + timeout
    while True:
        tree = read_tree(stage, client)
        found = accept(tree)
        if found:
            return found
        if time.monotonic() > deadline:
            raise TimeoutError(f"the accessibility tree did not show what was awaited:\n{tree.describe()}\n"
                               f"{client.describe()}")
        time.sleep(0.5)


def _dump(pid):
    import pyatspi

    count = 0

    def node(accessible, depth):
        nonlocal count
        count += 1
        try:
            role, name, description = accessible.getRoleName(), accessible.name, accessible.description
        except Exception:
            # Gone while read (a widget destroyed, a web process that ended): a screen reader skips it too.
            return {"role": "defunct", "name": "", "description": "", "states": ["defunct"], "children": []}
        try:
            states = [pyatspi.stateToString(state) for state in accessible.getState().getStates()]
        except Exception:
            states = []
        value = {"role": role, "name": name or "", "description": description or "", "states": states,
                 "children": []}
        try:
            value["attributes"] = dict(item.split(":", 1) for item in accessible.getAttributes() if ":" in item)
        except Exception:
            value["attributes"] = {}
        try:
            text = accessible.queryText()
            value["text"] = text.getText(0, min(text.characterCount, 4000))
        except NotImplementedError:
            pass
        except Exception:
            pass
        # What is not on the screen is not read; a screen reader's tree ends where the window's does.
        if depth < 60 and count < MAX_NODES and "defunct" not in states:
            try:
                children = accessible.childCount
            except Exception:  # gone while the tree is read: a page that was replaced, say
                children = 0
            for index in range(children):
                try:
                    child = accessible.getChildAtIndex(index)
                except Exception:
                    continue
                if child is not None:
                    value["children"].append(node(child, depth + 1))
        return value

    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        if application is not None and application.get_process_id() == pid:
            print(json.dumps(node(application, 0)))
            return 0
    print(f"no application of process {pid} on the accessibility bus", file=sys.stderr)
    return 1


def _listen():
    import pyatspi

    def heard(event):
        if not event.detail1:
            return
        try:
            print(json.dumps({"role": event.source.getRoleName(), "name": event.source.name or ""}), flush=True)
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(heard, "object:state-changed:showing")
    print("listening", flush=True)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(_listen() if sys.argv[1] == "--listen" else _dump(int(sys.argv[1])))
