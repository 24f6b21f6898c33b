#!/usr/bin/env python3
"""Draws the updater's default skin set from its readable description.

    generate_skin.py --list skin.json          prints the image file names
    generate_skin.py --out DIR skin.json       writes the 24-bit BMPs into DIR,
                                               and the 2x set into DIR/2x

The same description, fonts and drawing library give the same bytes on every
run. Each image is written beside its final name and then moved into place, so
an interrupted run never leaves a half-written image behind.
"""

import argparse
import os
import sys

from skin_description import SCALED_SETS, DescriptionError, load_description


def _write_bmp(image, path):
    partial = path + ".partial"
    image.save(partial, format="BMP")
    os.replace(partial, path)


def generate(description, out_dir, font_folders):
    # The drawing modules need Pillow; --list does not, so they load here.
    from skin_fonts import FontBook, FontError
    from skin_painter import SetPainter

    try:
        fonts = FontBook(description.fonts, font_folders)
    except FontError as error:
        raise DescriptionError(str(error)) from None
    # Every image is painted (and its wording checked) before the first is
    # written, so a faulty description leaves the folder as it was.
    images = []
    for scale, folder in SCALED_SETS:
        painter = SetPainter(description, fonts, scale)
        for skin_set in description.sets:
            normal = painter.paint_normal(skin_set)
            for state in skin_set.states:
                image = normal if state == "Normal" else painter.paint_state(normal, skin_set, state)
                images.append((os.path.join(folder, skin_set.file_name(state)), image))
    for name, image in images:
        path = os.path.join(out_dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        _write_bmp(image, path)


def main(argv):
    parser = argparse.ArgumentParser(description="Draw the updater's skin images.")
    parser.add_argument("description", help="the skin description (skin.json)")
    action = parser.add_mutually_exclusive_group(required=True)
    action.add_argument("--list", action="store_true", help="print the image file names and stop")
    action.add_argument("--out", metavar="DIR", help="folder to write the images into")
    parser.add_argument("--font-dir", action="append", default=[],
                        help="an extra folder to look for fonts in (searched first)")
    args = parser.parse_args(argv)

    try:
        description = load_description(args.description)
        if args.list:
            print("\n".join(description.file_names()))
        else:
            generate(description, args.out, args.font_dir)
    except DescriptionError as error:
        print(f"skingen: {error}", file=sys.stderr)
        return 1
    except ImportError as error:
        print(f"skingen: {error.name} is missing; install the Debian package python3-pil",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
