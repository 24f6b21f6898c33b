#!/usr/bin/env python3
"""Writes the demo's firmware package: a single-image package (40-byte
header, little-endian) around an image of repeated text, which no real
mouse would accept as firmware.

usage: make_demo_package.py --version 308 --blocks 120 OUTPUT
"""

import argparse
import struct
import sys

BLOCK_SIZE = 1024
MAX_BLOCKS = 120
HEADER_SIZE = 40
LINE = b"ZELTAR demo firmware image - not for a real mouse - 0123456789\n"


def demo_image(length):
    repeats = length // len(LINE) + 1
    return (LINE * repeats)[:length]


def package(version, image):
    checksum = sum(image) & 0xFFFFFFFF
    header = struct.pack("<HII H I", HEADER_SIZE, len(image), 0, version, checksum)
    header += bytes(HEADER_SIZE - len(header))
    return header + image


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", type=int, required=True, help="firmware version in hundredths")
    parser.add_argument("--blocks", type=int, default=MAX_BLOCKS, help="image size in 1024-byte blocks")
    parser.add_argument("output")
    args = parser.parse_args()
    if not 0 <= args.version <= 0xFFFF:
        sys.exit("the version must fit in 16 bits")
    if not 1 <= args.blocks <= MAX_BLOCKS:
        sys.exit(f"an image has 1 to {MAX_BLOCKS} blocks")
    with open(args.output, "wb") as out:
        out.write(package(args.version, demo_image(args.blocks * BLOCK_SIZE)))


if __name__ == "__main__":
    main()
