#!/usr/bin/env python3
"""Writes an icon file from a small icon and PNG layers:

  pack_icon.py OUT.ico SMALL.ico LARGE.png...

The small icon's layers (bitmaps, for the places that want them) come
first, then each PNG file as a layer of its own: stored as PNG, a large
layer takes a fraction of a bitmap's bytes.
"""

import struct
import sys

ENTRY = "<BBBBHHII"


def layers_of(icon):
    reserved, kind, count = struct.unpack_from("<HHH", icon, 0)
    if reserved != 0 or kind != 1:
        sys.exit("not an icon file")
    layers = []
    for i in range(count):
        width, height, colours, _, planes, bits, size, offset = struct.unpack_from(ENTRY, icon, 6 + 16 * i)
        layers.append(((width, height, colours, planes, bits), icon[offset:offset + size]))
    return layers


def png_layer(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("not a PNG file")
    width, height = struct.unpack_from(">II", data, 16)
    # The directory holds sizes up to 255; 0 stands for 256.
    return ((width % 256, height % 256, 0, 1, 32), data)


def main(args):
    if len(args) < 2:
        sys.exit(__doc__)
    out, small, pngs = args[0], args[1], args[2:]
    with open(small, "rb") as f:
        layers = layers_of(f.read())
    for path in pngs:
        with open(path, "rb") as f:
            layers.append(png_layer(f.read()))
    offset = 6 + 16 * len(layers)
    head = struct.pack("<HHH", 0, 1, len(layers))
    for (width, height, colours, planes, bits), data in layers:
        head += struct.pack(ENTRY, width, height, colours, 0, planes, bits, len(data), offset)
        offset += len(data)
    with open(out, "wb") as f:
        f.write(head + b"".join(data for _, data in layers))


if __name__ == "__main__":
    main(sys.argv[1:])
