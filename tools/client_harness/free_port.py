#!/usr/bin/env python3
"""Prints a TCP port on 127.0.0.1 that nothing uses now, for a build folder's test server.

    free_port.py

The port is drawn at random from 20000 to 32767, the ports below the range the system hands out for
outgoing connections (32768 and up on Linux; where it is set lower, its ports are left out), so a
connection of any program cannot take it later. Two build folders configured one after the other get
different ports unless the draw meets twice among some twelve thousand.

Imported, `unused_ports(count)` draws such ports for a test: ones nothing listens on, as for an address
that must be refused or a server to start there later.
"""

import pathlib
import random
import socket
import sys

LOWEST, HIGHEST = 20000, 32767
TRIES = 200


def ephemeral_range():
    try:
        low, high = pathlib.Path("/proc/sys/net/ipv4/ip_local_port_range").read_text().split()
        return int(low), int(high)
    except (OSError, ValueError):
        return 32768, 60999


def is_free(port):
    """Whether a server could listen on 127.0.0.1:port now: the bind fails while anything holds it, on
    127.0.0.1 or on every address."""
    with socket.socket() as probe:
        try:
            probe.bind(("127.0.0.1", port))
        except OSError:
            return False
    return True


def unused_ports(count=1):
    """`count` distinct ports from 20000 to 32767, outside the outgoing connections' range, that nothing
    on 127.0.0.1 uses now; OSError when TRIES draws find too few."""
    low, high = ephemeral_range()
    candidates = [port for port in range(LOWEST, HIGHEST + 1) if not low <= port <= high] \
        or list(range(LOWEST, HIGHEST + 1))
    draw = random.SystemRandom()
    found = []
    for _ in range(TRIES):
        port = draw.choice(candidates)
        if port not in found and is_free(port):
            found.append(port)
            if len(found) == count:
                return found
    wanted = "no free port" if count == 1 else f"no {count} free ports"
    raise OSError(f"{wanted} among {TRIES} tried from {LOWEST} to {HIGHEST}")


def main():
    try:
        port = unused_ports()[0]
    except OSError as error:
        print(error, file=sys.stderr)
        return 1
    print(port)
    return 0


if __name__ == "__main__":
    sys.exit(main())
