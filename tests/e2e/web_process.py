"""The engine's web process under a running client: found among the client's descendants, and killed as
a crash or an out-of-memory kill would end it."""

import os
import signal

import harness

WEB_PROCESS = "WebKitWebProces"  # the engine's web process, as /proc names it (15 characters)


def descendants(pid):
    """The live descendants of a process, as (pid, command name) pairs."""
    children = {}
    for child, name, parent, _ in harness.live_processes():
        children.setdefault(parent, []).append((child, name))
    found, queue = [], [pid]
    while queue:
        for child in children.get(queue.pop(), []):
            found.append(child)
            queue.append(child[0])
    return found


def kill_web_process(client):
    processes = [pid for pid, name in descendants(client.pid) if name == WEB_PROCESS]
    if len(processes) != 1:
        raise AssertionError(f"not one web process under the client: {descendants(client.pid)}")
    os.kill(processes[0], signal.SIGKILL)
    return processes[0]
