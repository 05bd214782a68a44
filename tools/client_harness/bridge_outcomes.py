"""What the command bridge answers, as the compiled-in access table says: the one table both the Linux
web view's tests and the Windows binding's tests check the client against."""

FETCH = "plugin:ipc-channels|fetch-data"
# The line a request without this run's bridge key leaves on standard error.
DROPPED_LINE = "a bridge request was dropped: its bridge key did not match"


def not_allowed(command):
    return f"Command {command} not allowed by ACL"


def outcome_table(local):
    """Every command a page sends in the tests, the headers it sends along, and the refusal it gets from
    a local page (`local`) or a remote one."""
    application = (lambda command: f"Command {command} not found") if local else not_allowed
    return [
        (FETCH, {}, "missing channel id header"),
        (FETCH, {"Ipc-Channel-Id": "7"}, "data not found"),
        ("plugin:window|start_dragging", {}, not_allowed("plugin:window|start_dragging")),
        ("plugin:app|version", {}, not_allowed("plugin:app|version")),
        ("plugin:", {}, not_allowed("plugin:")),
        ("plugin:ipc-channels|fetch-dat", {}, not_allowed("plugin:ipc-channels|fetch-dat")),
        ("plugin:IPC-CHANNELS|fetch-data", {}, not_allowed("plugin:IPC-CHANNELS|fetch-data")),
        ("greet", {}, application("greet")),
        ("", {}, application("")),
        ("Plugin:window|close", {}, application("Plugin:window|close")),
    ]
