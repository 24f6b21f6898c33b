"""The Linux program's icons, taken from the Windows program's icon file so
that both show the same design.

  app_icons.py ICO --hicolor DIR --name ID   DIR/<n>x<n>/apps/ID.png per size
  app_icons.py ICO --window-icon FILE.cpp    the window's _NET_WM_ICON data
"""
import argparse
import os

from PIL import Image

# The sizes a window manager picks from for title bars, task bars and switchers.
WINDOW_ICON_SIZES = (16, 32, 48)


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


def write_window_icon(ico_path, out_path):
    # _NET_WM_ICON: for each size its width, its height, then ARGB pixels row by row.
    values = []
    for size in WINDOW_ICON_SIZES:
        values += [size, size]
        values += [(a << 24) | (r << 16) | (g << 8) | b for r, g, b, a in layer(ico_path, size).getdata()]
    rows = [", ".join("0x%08X" % v for v in values[i:i + 8]) for i in range(0, len(values), 8)]
    with open(out_path, "w") as out:
        out.write("// Generated from the program's icon file by dist/linux/app_icons.py.\n")
        out.write('#include "platform/linux/gui/window_icon.h"\n\nnamespace zeltar::x11 {\n\n')
        out.write("const uint32_t kWindowIcon[] = {\n    " + ",\n    ".join(rows) + "};\n")
        out.write("const size_t kWindowIconLength = sizeof kWindowIcon / sizeof kWindowIcon[0];\n\n")
        out.write("}  // namespace zeltar::x11\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("ico")
    parser.add_argument("--hicolor")
    parser.add_argument("--name")
    parser.add_argument("--window-icon")
    args = parser.parse_args()
    if args.hicolor:
        write_hicolor(args.ico, args.hicolor, args.name)
    if args.window_icon:
        write_window_icon(args.ico, args.window_icon)


if __name__ == "__main__":
    main()
