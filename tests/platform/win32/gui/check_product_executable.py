#!/usr/bin/env python3
"""Checks that the product executable holds no simulated mouse and takes
none of the demo's options, by looking for what the demo executable
carries for them.

  check_product_executable.py PRODUCT_EXE DEMO_EXE

Each marker must be found in the demo (so that its absence means something)
and must not be found in the product, as 8-bit or as UTF-16 text.
"""

import sys

# What the simulated mouse and the demo's options leave in an executable.
MARKERS = [
    "--simulate",           # the demo's options
    "--time-scale",
    "--profile",
    "simulated-mouse.ini",  # the simulated mouse's profile
    "[Faults]",
]


def holds(data, text):
    return text.encode("ascii") in data or text.encode("utf-16-le") in data


def main(args):
    if len(args) != 2:
        sys.exit(__doc__)
    product, demo = (open(path, "rb").read() for path in args)
    faults = [f"the demo lacks the marker {m!r}: the check would prove nothing" for m in MARKERS if not holds(demo, m)]
    faults += [f"the product holds {m!r}" for m in MARKERS if holds(product, m)]
    for fault in faults:
        print("FAIL:", fault)
    if not faults:
        print("product: no simulated mouse, none of the demo's options")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
