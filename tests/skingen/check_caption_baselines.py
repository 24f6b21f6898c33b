#!/usr/bin/env python3
"""Measures, in the drawn images, that every caption stands on the baseline
of the version text that the windows write beside it.

    check_caption_baselines.py GENERATOR_FOLDER DESCRIPTION SKIN_DIR

A caption's baseline is read from its pixels: the row under the lowest ink
of most of its columns (letters with descenders are outvoted). The version
text's baseline is where both windows put it: one line of the skin's face at
11 pixels to the em, its ascent and descent in whole pixels (as Pango with
hinted metrics and GDI report them), centred in the label's box by halving
toward zero. Both sets are measured, the 2x set in pixels of the 1x set.
"""

import os
import sys
from collections import Counter

VALUE_PIXELS = 11
CAPTION_PIXELS = 11
# Between a caption's right end and its box.
GAP = 6
# Less than one pixel of the 1x set apart: on one line to the eye.
TOLERANCE = 1


def value_baseline(rect, ascent, descent):
    line = ascent + descent
    return rect.top + int((rect.height - line) / 2) + ascent


def luminance(rgb):
    red, green, blue = rgb[:3]
    return (299 * red + 587 * green + 114 * blue) // 1000


def measured_baseline(image, rect, width, scale):
    """The caption's baseline in pixels of the 1x set, or None without ink."""
    right = (rect.left - GAP) * scale
    left = right - int(width * scale) - 2 * scale
    top, bottom = (rect.top - 6) * scale, (rect.bottom + 6) * scale
    # The gap between caption and box holds only the background of its row.
    ink_rows = {}
    for x in range(left, right):
        lowest = None
        for y in range(top, bottom):
            ground = luminance(image.getpixel((right + scale, y)))
            if luminance(image.getpixel((x, y))) - ground > 40:
                lowest = y
        if lowest is not None:
            ink_rows[x] = lowest
    if not ink_rows:
        return None
    row, _ = Counter(ink_rows.values()).most_common(1)[0]
    return (row + 1) / scale


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    generator_folder, description_path, skin_dir = argv
    sys.path.insert(0, generator_folder)
    from PIL import Image

    from skin_description import SCALED_SETS, load_description
    from skin_fonts import FontBook

    description = load_description(description_path)
    fonts = FontBook(description.fonts)
    ascent, descent = fonts.get("regular", VALUE_PIXELS).getmetrics()
    caption_font = fonts.get("regular", CAPTION_PIXELS)
    failures = []
    measured = 0
    for scale, folder in SCALED_SETS:
        for skin_set in description.sets:
            labels = ([description.package_version] if skin_set.package_caption else []) + skin_set.labels
            path = os.path.join(skin_dir, folder, skin_set.file_name("Normal"))
            with Image.open(path) as image:
                image = image.convert("RGB")
                for label in labels:
                    where = f"{folder or '1x'}/{skin_set.number} \"{label.caption}\""
                    caption = measured_baseline(image, label.rect, caption_font.getlength(label.caption), scale)
                    value = value_baseline(label.rect, ascent, descent)
                    measured += 1
                    if caption is None:
                        failures.append(f"{where}: no caption found left of its box {label.rect.as_box()}")
                    elif abs(caption - value) >= TOLERANCE:
                        failures.append(f"{where}: caption baseline {caption:g}, the value's {value} "
                                        f"(box {label.rect.as_box()})")
    for failure in failures:
        print(f"FAIL {failure}")
    if failures:
        return 1
    print(f"all {measured} captions stand on their values' baselines, at 1x and 2x")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
