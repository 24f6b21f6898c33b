#!/usr/bin/env python3
"""Draws the skin set again into a scratch folder and compares every byte.

    check_skin_reproducible.py PYTHON GENERATOR DESCRIPTION SKIN_DIR SCRATCH_DIR
"""

import filecmp
import os
import shutil
import subprocess
import sys


def main(argv):
    if len(argv) != 5:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    python, generator, description, built, scratch = argv
    shutil.rmtree(scratch, ignore_errors=True)
    names = subprocess.run([python, generator, "--list", description], check=True,
                           capture_output=True, text=True).stdout.splitlines()
    subprocess.run([python, generator, "--out", scratch, description], check=True)
    differing = [name for name in names
                 if not os.path.isfile(os.path.join(built, name))
                 or not filecmp.cmp(os.path.join(built, name), os.path.join(scratch, name), shallow=False)]
    for name in differing:
        print(f"FAIL {name} differs from a second drawing")
    if differing:
        return 1
    print(f"all {len(names)} images came out byte for byte the same")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
