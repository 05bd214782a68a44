#!/usr/bin/env python3
"""Prints a TCP port on 127.0.0.1 that nothing uses now, for a build folder's test server.

    free_port.py

The port is drawn at random from 20000 to 32767, the ports below the range the system hands out for
outgoing connections (32768 and up on Linux; where it is set lower, its ports are left out), so a
connection of any program cannot take it later. Two build folders configured one after the other get
different ports unless the draw meets twice among some twelve thousand.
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


def main():
    low, high = ephemeral_range()
    candidates = [port for port in range(LOWEST, HIGHEST + 1) if not low <= port <= high] \
        or list(range(LOWEST, HIGHEST + 1))
    draw = random.SystemRandom()
    for _ in range(TRIES):
        port = draw.choice(candidates)
        if is_free(port):
            print(port)
            return 0
    print(f"no free port among {TRIES} tried from {LOWEST} to {HIGHEST}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
