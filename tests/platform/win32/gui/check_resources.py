#!/usr/bin/env python3
"""Checks the resources compiled into the updater's executable.

  check_resources.py EXE

Dialog template 102 must be the extended template of the main dialog, with
exactly its styles, font and controls; icon 128, a version resource and a
manifest that declares the program aware of each monitor's DPI (v2, with
the older systems' fallback) must be there. Prints every
fault and exits 1 when there is one.
"""

import struct
import sys

RT_ICON_GROUP, RT_DIALOG, RT_VERSION, RT_MANIFEST = 14, 5, 16, 24
DPI_AWARENESS = (b"<dpiAware>true/pm</dpiAware>", b"<dpiAwareness>PerMonitorV2, PerMonitor</dpiAwareness>")

WS_BORDER = 0x00800000
BUTTON, STATIC = 0x0080, 0x0082  # the predefined window-class atoms
BS_TYPE_MASK, BS_PUSHBUTTON = 0x0F, 0x00
SS_TYPE_MASK, SS_LEFT = 0x1F, 0x00

DIALOG = {"style": 0x90000048, "exstyle": 0x00040000, "box": (0, 0, 340, 137), "font": (8, "MS Shell Dlg")}
# id, class, text, x, y, width, height, in template order
CONTROLS = [
    (1000, BUTTON, "Close", 261, 18, 50, 14),
    (1001, BUTTON, "OK", 187, 106, 50, 14),
    (1002, BUTTON, "Cancel", 262, 106, 50, 14),
    (1004, STATIC, "AP Version", 72, 15, 41, 13),
    (1005, STATIC, "Mouse FWVersion", 28, 42, 84, 13),
    (1006, STATIC, "File FWVersion", 150, 39, 90, 13),
    (1003, "msctls_progress32", "", 27, 67, 284, 21),
]


class PeResources:
    """The resource tree of a PE file: type -> id -> data."""

    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        directories = optional + (112 if struct.unpack_from("<H", data, optional)[0] == 0x20B else 96)
        self.base = struct.unpack_from("<I", data, directories + 2 * 8)[0]
        self.sections = [struct.unpack_from("<8xIIII", data, optional + optional_size + 40 * i) for i in range(sections)]

    def offset(self, rva):
        for size, address, raw_size, raw in self.sections:
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise ValueError(f"address {rva:#x} lies in no section")

    def entries(self, directory):
        at = self.offset(self.base + directory)
        named, numbered = struct.unpack_from("<12xHH", self.data, at)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", self.data, at + 16 + 8 * i)
            yield name, target

    def find(self, kind, ident):
        if self.base == 0:
            return None
        for name, target in self.entries(0):
            if name != kind:
                continue
            for name2, target2 in self.entries(target & 0x7FFFFFFF):
                if name2 != ident:
                    continue
                language = next(self.entries(target2 & 0x7FFFFFFF))[1]
                rva, size = struct.unpack_from("<II", self.data, self.offset(self.base + language))
                start = self.offset(rva)
                return self.data[start:start + size]
        return None


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, form):
        values = struct.unpack_from("<" + form, self.data, self.at)
        self.at += struct.calcsize("<" + form)
        return values if len(values) > 1 else values[0]

    def text(self):
        end = self.at
        while self.data[end:end + 2] != b"\0\0":
            end += 2
        value = self.data[self.at:end].decode("utf-16-le")
        self.at = end + 2
        return value

    def name_or_ordinal(self):
        if self.data[self.at:self.at + 2] == b"\xff\xff":
            self.at += 2
            return self.take("H")
        return self.text()

    def align(self):
        self.at = (self.at + 3) & ~3


def dialog_faults(template):
    faults = []
    r = Reader(template)
    version, signature, _, exstyle, style, count = r.take("HHIIIH")
    box = r.take("hhhh")
    if (version, signature) != (1, 0xFFFF):
        return ["template 102 is not an extended dialog template"]
    menu, window_class, title = r.name_or_ordinal(), r.name_or_ordinal(), r.text()
    point_size, _, _, _ = r.take("HHBB")
    face = r.text()
    checks = [
        ("style", hex(style), hex(DIALOG["style"])),
        ("extended style", hex(exstyle), hex(DIALOG["exstyle"])),
        ("place and size", box, DIALOG["box"]),
        ("font", (point_size, face), DIALOG["font"]),
        ("menu, class and caption", (menu, window_class, title), ("", "", "")),
        ("control count", count, len(CONTROLS)),
    ]
    faults += [f"dialog {what} is {got!r}, not {want!r}" for what, got, want in checks if got != want]
    for expected in CONTROLS[:count]:
        r.align()
        _, exstyle, style, x, y, cx, cy, ident = r.take("IIIhhhhI")
        kind, text = r.name_or_ordinal(), r.name_or_ordinal()
        extra = r.take("H")
        r.at += extra
        if isinstance(kind, str):
            kind = kind.lower()  # class names are case-blind; the resource compiler writes capitals
        got = (ident, kind, text, x, y, cx, cy)
        if got != expected:
            faults.append(f"control {got!r} is not {expected!r}")
        elif kind == BUTTON and style & BS_TYPE_MASK != BS_PUSHBUTTON:
            faults.append(f"button {ident} is not a plain push button (style {style:#x})")
        elif kind == STATIC and style & SS_TYPE_MASK != SS_LEFT:
            faults.append(f"label {ident} is not left aligned (style {style:#x})")
        elif isinstance(kind, str) and not style & WS_BORDER:
            faults.append(f"progress bar {ident} has no thin border (style {style:#x})")
    return faults


def main(args):
    if len(args) != 1:
        sys.exit(__doc__)
    resources = PeResources(open(args[0], "rb").read())
    template = resources.find(RT_DIALOG, 102)
    faults = ["no dialog template 102"] if template is None else dialog_faults(template)
    if resources.find(RT_ICON_GROUP, 128) is None:
        faults.append("no application icon 128")
    if resources.find(RT_VERSION, 1) is None:
        faults.append("no version resource")
    manifest = resources.find(RT_MANIFEST, 1)
    if manifest is None or any(declaration not in manifest for declaration in DPI_AWARENESS):
        faults.append("no manifest declaring the program aware of each monitor's DPI")
    for fault in faults:
        print("FAIL:", fault)
    if not faults:
        print("resources: template 102 as designed, icon 128, version, per-monitor DPI-aware manifest")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
