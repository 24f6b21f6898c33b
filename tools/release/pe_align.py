#!/usr/bin/env python3
"""Readies a Windows executable for an Authenticode signature, in place.

    pe_align.py PROGRAM.exe...

A signature is appended at an 8-byte boundary: a signing tool pads the file
with zero bytes up to one and writes a new PE checksum. This does the same
beforehand, to the unsigned release too, so that a signed executable with
its signature removed (osslsigncode remove-signature) is the unsigned one
byte for byte. A file that is ready already stays as it is.
"""
import struct
import sys

ALIGNMENT = 8


def checksum_offset(data):
    pe_header = struct.unpack_from("<I", data, 0x3C)[0]
    if data[:2] != b"MZ" or data[pe_header:pe_header + 4] != b"PE\0\0":
        raise SystemExit("pe_align: not a PE file")
    # The checksum follows the signature (4 bytes), the COFF header (20) and
    # 64 bytes of the optional header, in PE32 and PE32+ alike.
    return pe_header + 4 + 20 + 64


def pe_checksum(data, skip):
    """The checksum Windows checks: 16-bit words summed with their carries
    folded back, the checksum field itself left out, plus the file's length."""
    padded = data + b"\0" * (len(data) % 2)
    words = struct.unpack(f"<{len(padded) // 2}H", padded)
    total = sum(words) - sum(struct.unpack_from("<2H", data, skip))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(data)


def align(path):
    with open(path, "rb") as program:
        data = program.read()
    offset = checksum_offset(data)
    data += b"\0" * (-len(data) % ALIGNMENT)
    data = data[:offset] + struct.pack("<I", pe_checksum(data, offset)) + data[offset + 4:]
    with open(path, "wb") as program:
        program.write(data)


def main(paths):
    if not paths:
        print("usage: pe_align.py PROGRAM.exe...", file=sys.stderr)
        return 64
    for path in paths:
        align(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
