"""The Linux program's icons, taken from the Windows program's icon file so
that both show the same design.

  app_icons.py ICO --hicolor DIR --name ID   DIR/<n>x<n>/apps/ID.png per size
"""
import argparse
import os

from PIL import Image


def layer(ico_path, size):
    with Image.open(ico_path) as icon:
        if (size, size) not in icon.info["sizes"]:
            raise SystemExit("%s has no %dx%d layer" % (ico_path, size, size))
        icon.size = (size, size)
        return icon.convert("RGBA")


def write_hicolor(ico_path, out_dir, name):
    with Image.open(ico_path) as icon:
        sizes = sorted(width for width, height in icon.info["sizes"] if width == height)
    for size in sizes:
        folder = os.path.join(out_dir, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        layer(ico_path, size).save(os.path.join(folder, name + ".png"), optimize=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("ico")
    parser.add_argument("--hicolor")
    parser.add_argument("--name")
    args = parser.parse_args()
    if args.hicolor:
        write_hicolor(args.ico, args.hicolor, args.name)


if __name__ == "__main__":
    main()
