#!/usr/bin/env python3
"""Checks the drawn skin folder against what the program cuts out of it.

    check_skin_set.py SKIN_DIR

The table below is the program's own view of the skin: the file of every
image, and the rectangles that its screens cut for buttons, version labels
and the progress bar. Only the standard library is used, so the BMPs are
read here independently of the library that drew them.

The subfolder 2x holds the same files drawn at twice the resolution, which
the program cuts at the doubled rectangles; they are checked the same way,
and that they were drawn anew rather than enlarged.
"""

import os
import struct
import sys

WIDTH, HEIGHT = 375, 175

CLOSE = (348, 0, 375, 23)
OK_SMALL = (317, 150, 373, 174)
OK_LARGE = (316, 149, 374, 175)
OK_PAIR = (256, 151, 311, 174)
CANCEL_PAIR = (318, 151, 373, 174)
PACKAGE_VERSION = (240, 5, 290, 20)
PROGRESS = (22, 105, 356, 122)

# The caption of the package version, left of its box in the title bar.
PACKAGE_CAPTION = (PACKAGE_VERSION[0] - 60, PACKAGE_VERSION[1], PACKAGE_VERSION[0] - 1, PACKAGE_VERSION[3])
# Screens on which no package version can stand (nothing was read), so no caption either.
NO_PACKAGE_VALUE = {"01", "11"}

# A lit button face keeps at least this far from the window's right and
# bottom edges (the close corner belongs to the title bar and fills it).
FACE_EDGE_MARGIN = 5

# number, name, states, button rectangles, version-label rectangles, progress bar
SETS = [
    ("01", "Firmware incorrect", "NHP", [OK_SMALL, CLOSE], [], None),
    ("02", "Can not find", "NHP", [OK_SMALL, CLOSE], [], None),
    ("03", "Firmware up to date", "NHP", [OK_SMALL, CLOSE], [(243, 61, 275, 73)], None),
    ("04", "Firmware Newer", "NHP", [OK_PAIR, CANCEL_PAIR, CLOSE],
     [(262, 62, 306, 74), (270, 77, 296, 88)], None),
    ("05", "Update firmware", "NHP", [OK_PAIR, CANCEL_PAIR, CLOSE],
     [(111, 77, 137, 88), (218, 77, 242, 88)], None),
    ("06", "encountered problem", "NHP", [OK_LARGE, CLOSE], [], None),
    ("07", "Update Completed", "NHP", [CLOSE], [], None),
    # No screen reads set 08; it is drawn like set 09, with OK and Close.
    ("08", "Complete", "NHP", [OK_LARGE, CLOSE], [], None),
    ("09", "Successfully update", "NHP", [OK_LARGE, CLOSE], [(171, 77, 201, 88)], None),
    ("10", "Firmware update", "NH", [], [], PROGRESS),
    ("11", "Please exit", "NHP", [OK_LARGE], [], None),
]
STATE_NAMES = {"N": "Normal", "H": "Hover", "P": "Push"}

# The program writes the version texts in white straight onto the label's
# piece of the background: it must be dark and plain for them to read.
DARKEST_TEXT_BACKGROUND = 90   # highest luminance allowed under a version text
QUIET_SPREAD = 12              # highest difference between any two of its pixels, per channel


class Bitmap:
    """An uncompressed 24-bit BMP, read with the standard library only."""

    def __init__(self, path):
        with open(path, "rb") as stream:
            data = stream.read()
        if len(data) < 54 or data[:2] != b"BM":
            raise ValueError("not a BMP file")
        offset, = struct.unpack_from("<I", data, 10)
        header_size, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
        if header_size < 40 or planes != 1:
            raise ValueError("unexpected BMP header")
        if bits != 24 or compression != 0:
            raise ValueError(f"{bits} bits per pixel, compression {compression}; want 24-bit uncompressed")
        self.width, self.height = width, abs(height)
        self._bottom_up = height > 0
        self._stride = (width * 3 + 3) & ~3
        self._pixels = data[offset:]
        if len(self._pixels) < self._stride * self.height:
            raise ValueError("pixel data is cut short")

    def pixel(self, x, y):
        row = self.height - 1 - y if self._bottom_up else y
        at = row * self._stride + x * 3
        blue, green, red = self._pixels[at:at + 3]
        return red, green, blue


def inside(x, y, rect):
    left, top, right, bottom = rect
    return left <= x < right and top <= y < bottom


def points(rect):
    left, top, right, bottom = rect
    return ((x, y) for y in range(top, bottom) for x in range(left, right))


def luminance(rgb):
    red, green, blue = rgb
    return (299 * red + 587 * green + 114 * blue) // 1000


def scaled(rect, scale):
    return tuple(v * scale for v in rect)


def is_enlarged(image):
    """Every 2x2 block of the image is one colour: a 1x image blown up."""
    return all(image.pixel(x, y) == image.pixel(x + dx, y + dy)
               for y in range(0, image.height, 2) for x in range(0, image.width, 2)
               for dx, dy in ((1, 0), (0, 1), (1, 1)))


class Checker:
    def __init__(self, folder, scale=1):
        self.folder = folder
        self.scale = scale
        self.width, self.height = WIDTH * scale, HEIGHT * scale
        self.failures = []

    def fail(self, message):
        self.failures.append(message)

    def load(self, name):
        path = os.path.join(self.folder, name)
        if not os.path.isfile(path):
            self.fail(f"missing: {name}")
            return None
        try:
            image = Bitmap(path)
        except ValueError as error:
            self.fail(f"{name}: {error}")
            return None
        if (image.width, image.height) != (self.width, self.height):
            self.fail(f"{name}: {image.width}x{image.height}, want {self.width}x{self.height}")
            return None
        if self.scale > 1 and is_enlarged(image):
            self.fail(f"{name}: enlarged from a smaller image, not drawn at {self.scale}x")
        return image

    def check_folder_contents(self):
        expected = {f"{number} {name} {STATE_NAMES[s]}.bmp"
                    for number, name, states, *_ in SETS for s in states}
        present = {name for name in os.listdir(self.folder) if name.lower().endswith(".bmp")}
        for name in sorted(present - expected):
            self.fail(f"unexpected image in the skin folder: {name}")
        if len(expected) != 32:
            self.fail(f"the table names {len(expected)} images, want 32")

    def check_state(self, name, normal, other, lit_rects):
        """other equals normal outside lit_rects and differs inside each of them."""
        for rect in lit_rects:
            if all(normal.pixel(x, y) == other.pixel(x, y) for x, y in points(rect)):
                self.fail(f"{name}: looks the same as Normal inside {rect}")
        outside = next(((x, y) for y in range(self.height) for x in range(self.width)
                        if not any(inside(x, y, r) for r in lit_rects)
                        and normal.pixel(x, y) != other.pixel(x, y)), None)
        if outside:
            self.fail(f"{name}: differs from Normal at {outside}, outside every button and bar")

    def check_label_background(self, name, image, rect):
        colours = [image.pixel(x, y) for x, y in points(rect)]
        brightest = max(luminance(c) for c in colours)
        if brightest > DARKEST_TEXT_BACKGROUND:
            self.fail(f"{name}: version box {rect} is too light for white text ({brightest})")
        spread = max(max(c[i] for c in colours) - min(c[i] for c in colours) for i in range(3))
        if spread > QUIET_SPREAD:
            self.fail(f"{name}: version box {rect} is not plain (colours vary by {spread})")

    def check_face_inset(self, name, normal, hover, rect):
        """The lit face stays clear of the window's right and bottom edges."""
        changed = [(x, y) for x, y in points(rect) if normal.pixel(x, y) != hover.pixel(x, y)]
        if not changed:
            return
        right = max(x for x, _ in changed) + 1
        bottom = max(y for _, y in changed) + 1
        margin = FACE_EDGE_MARGIN * self.scale
        if self.width - right < margin or self.height - bottom < margin:
            self.fail(f"{name}: the face of the button at {rect} reaches ({right}, {bottom}), "
                      f"nearer than {margin} pixels to the window's edge")

    def check_package_caption(self, name, number, normal):
        colours = {normal.pixel(x, y) for x, y in points(scaled(PACKAGE_CAPTION, self.scale))}
        if number in NO_PACKAGE_VALUE and len(colours) > 1:
            self.fail(f"{name}: a package caption stands where no version can")
        if number not in NO_PACKAGE_VALUE and len(colours) == 1:
            self.fail(f"{name}: the package version has no caption")

    def check_progress(self, name, normal, hover, rect):
        track = sum(luminance(normal.pixel(x, y)) for x, y in points(rect))
        bar = sum(luminance(hover.pixel(x, y)) for x, y in points(rect))
        area = (rect[2] - rect[0]) * (rect[3] - rect[1])
        if bar - track < 40 * area:
            self.fail(f"{name}: the full bar does not stand out from the empty track")
        # The bar reveals the fill from its left edge, so every column must be filled.
        left, top, right, bottom = rect
        for x in range(left, right):
            if all(normal.pixel(x, y) == hover.pixel(x, y) for y in range(top, bottom)):
                self.fail(f"{name}: the full bar leaves column {x} empty")
                break

    def check_set(self, number, set_name, states, buttons, labels, progress):
        stem = f"{number} {set_name}"
        buttons = [scaled(rect, self.scale) for rect in buttons]
        labels = [scaled(rect, self.scale) for rect in labels]
        progress = scaled(progress, self.scale) if progress else None
        images = {s: self.load(f"{stem} {STATE_NAMES[s]}.bmp") for s in states}
        normal = images["N"]
        if normal is None:
            return
        for rect in labels + [scaled(PACKAGE_VERSION, self.scale)]:
            self.check_label_background(f"{stem} Normal", normal, rect)
        self.check_package_caption(f"{stem} Normal", number, normal)
        if images.get("H") is not None:
            for rect in buttons:
                if rect != scaled(CLOSE, self.scale):
                    self.check_face_inset(f"{stem} Hover", normal, images["H"], rect)
        lit = buttons + ([progress] if progress else [])
        for state in states[1:]:
            if images[state] is not None:
                self.check_state(f"{stem} {STATE_NAMES[state]}", normal, images[state], lit)
        if progress and images.get("H") is not None:
            self.check_progress(f"{stem} Hover", normal, images["H"], progress)

    def run(self):
        if not os.path.isdir(self.folder):
            self.fail(f"no skin folder at {self.folder}")
            return
        self.check_folder_contents()
        for entry in SETS:
            self.check_set(*entry)


def main(argv):
    if len(argv) != 1:
        print("usage: check_skin_set.py SKIN_DIR", file=sys.stderr)
        return 2
    failures = []
    for scale, folder in ((1, argv[0]), (2, os.path.join(argv[0], "2x"))):
        checker = Checker(folder, scale)
        checker.run()
        failures += checker.failures
    for failure in failures:
        print(f"FAIL {failure}")
    if failures:
        return 1
    print(f"skin set in {argv[0]}: all {sum(len(s[2]) for s in SETS)} images pass, at 1x and 2x")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
