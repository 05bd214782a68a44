#!/usr/bin/python3
"""A desktop program for the link tests: appends each address it is asked to open to the file named
first, one a line."""

import sys

with open(sys.argv[1], "a", encoding="utf-8") as record:
    for address in sys.argv[2:]:
        record.write(address + "\n")
