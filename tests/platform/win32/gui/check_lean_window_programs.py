#!/usr/bin/env python3
"""Checks that the window programs leave out the runtime's report of an
uncaught exception and the demangler it brings (about 45 KB), which the
console program keeps.

  check_lean_window_programs.py CONSOLE_EXE WINDOW_EXE...

Each marker must be found in the console program (so that its absence means
something) and must not be found in any window program.
"""

import os
import sys

# The report's own text, and the demangler's.
MARKERS = [
    b"terminate called after throwing an instance of",
    b"construction vtable for ",
]


def main(args):
    if len(args) < 2:
        sys.exit(__doc__)
    console, windows = args[0], args[1:]
    with open(console, "rb") as f:
        data = f.read()
    faults = [f"{os.path.basename(console)} lacks the marker {m!r}: the check would prove nothing"
              for m in MARKERS if m not in data]
    for program in windows:
        with open(program, "rb") as f:
            data = f.read()
        faults += [f"{os.path.basename(program)} holds {m!r}" for m in MARKERS if m in data]
    for fault in faults:
        print("FAIL:", fault)
    if not faults:
        print("window programs: no report of uncaught exceptions, no demangler")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
