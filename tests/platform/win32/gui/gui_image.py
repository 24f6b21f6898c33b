#!/usr/bin/env python3
"""Pixel checks on screenshots of the updater's window for the GUI tests.

  same SHOT IMAGE [--region X,Y,W,H] [--mask-texts] [--dpi N]
      exit 0 when SHOT shows IMAGE's pixels (in the region, or everywhere
      outside the label and progress-bar places with --mask-texts); with
      --dpi, as the window draws IMAGE at N DPI (see --dpi below)
  screen SHOT SKIN_DIR [--notice] [--dpi N]
      prints the number of the skin set whose Normal image SHOT shows
      (label and bar places aside), or 0; with --dpi, the set as the window
      draws it at N DPI: above 96 DPI the 2x set (or, without it, the normal
      one) at the window's size, pixel for pixel where that is the set's own
      size, else within a small average difference, the filters of the
      window and of this script not being the same; with --notice, only when the
      notice strip is drawn too, with words on it, where that screen puts
      it (above the footer on 10 and 07, whose footers warn; in the footer
      on 09, 06 and 02): everything but the strip is then the skin's, the
      footer's warning included
  fills SKIN_DIR EMPTY_SHOT FRAME...
      prints, for each FRAME in turn, how many columns of the progress bar
      differ from the empty bar, or - when the frame does not show screen 10
  text SHOT X,Y,W,H OTHER_SHOT X,Y,W,H
      exit 0 when both label places hold the same lettering (light pixels)
  ring SHOT IMAGE X,Y,W,H [--dpi N]
      exit 0 when the button at X,Y,W,H (layout pixels) shows a focus ring
      over IMAGE's face there (as the window draws IMAGE at N DPI): pixels
      that differ from the face all around, near the button's edge, nearly all of
      them with WCAG contrast of at least 3:1 against the face's pixel that
      they cover; prints how many and the lowest contrast of the most
  whole SHOT X,Y,W,H [--clear X,Y,W,H] [--dpi N]
      exit 0 when the notice strip at X,Y,W,H (layout pixels) holds words
      that stay clear of its edges: no line cut off at the bottom or right;
      with --clear, no pixel of the strip's fill lies in that place (a
      button's, which the strip must not reach)
"""

import os
import sys

from PIL import Image, ImageChops

# Where version texts and the progress bar go: their pixels change with
# the run, the rest of each screen is the skin's.
TEXT_PLACES = [
    (240, 5, 53, 15),
    (243, 61, 32, 12),
    (262, 62, 44, 12),
    (111, 77, 26, 11),
    (171, 77, 30, 11),
    (270, 77, 26, 11),
    (218, 77, 24, 11),
    (22, 105, 334, 17),
]
BAR = (22, 105, 334, 17)
# The notice strip of each screen it can stand on, and its colour.
NOTICE_ABOVE_FOOTER = (0, 123, 375, 20)
NOTICE_IN_FOOTER = (0, 144, 312, 31)
NOTICES = {1: NOTICE_IN_FOOTER, 2: NOTICE_IN_FOOTER, 6: NOTICE_IN_FOOTER, 7: NOTICE_ABOVE_FOOTER, 9: NOTICE_IN_FOOTER,
           10: NOTICE_ABOVE_FOOTER}
NOTICE_FILL = (0x3A, 0x2F, 0x14)
# Pixels of the strip that are not its fill: some words, not a bare strip.
NOTICE_WORDS = 20
SCREENS = ("01", "02", "03", "04", "05", "06", "07", "09", "10", "11")
LIGHT = 150
LAYOUT_DPI = 96
DETAIL_FOLDER = "2x"
# The largest average difference per channel (of 255) between the window's
# scaled drawing and this script's scaling of the same image. The two
# filters part most at the edges of lettering: screen 05 enlarged 1.5 times
# differs by about 3.3; another screen's image differs by 13 or more.
SCALED_TOLERANCE = 5.0


def load(path):
    return Image.open(path).convert("RGB")


def rect_box(text):
    return tuple(int(v) for v in text.split(","))


def rect(text):
    x, y, w, h = rect_box(text)
    return (x, y, x + w, y + h)


def pixels(value, dpi):
    """A layout length at dpi, as the window rounds it (halves away from zero)."""
    scaled = value * dpi
    return (scaled + LAYOUT_DPI // 2) // LAYOUT_DPI if scaled >= 0 else -((-scaled + LAYOUT_DPI // 2) // LAYOUT_DPI)


def scaled_box(box, dpi):
    """(x, y, w, h) in layout pixels, as the window places it at dpi: its edges scaled."""
    x, y, w, h = box
    left, top, right, bottom = (pixels(v, dpi) for v in (x, y, x + w, y + h))
    return (left, top, right - left, bottom - top)


def masked(image, places=TEXT_PLACES, dpi=LAYOUT_DPI):
    image = image.copy()
    for place in places:
        x, y, w, h = scaled_box(place, dpi)
        image.paste((0, 0, 0), (x, y, x + w, y + h))
    return image


def drawn_at(path, dpi, size):
    """The skin image at path as the window draws it at dpi into size, and
    whether that drawing is the image's own pixels."""
    if dpi > LAYOUT_DPI:
        detail = os.path.join(os.path.dirname(path), DETAIL_FOLDER, os.path.basename(path))
        if os.path.exists(detail):
            path = detail
    image = load(path)
    if image.size == size:
        return image, True
    return image.resize(size, Image.BICUBIC), False


def average_difference(a, b):
    if a.size != b.size:
        return 255.0
    histogram = ImageChops.difference(a, b).histogram()
    total = sum(i * count for channel in range(3) for i, count in enumerate(histogram[channel * 256:(channel + 1) * 256]))
    return total / (3 * a.size[0] * a.size[1])


def matches(shot, reference, exact):
    return differing(shot, reference) == 0 if exact else average_difference(shot, reference) <= SCALED_TOLERANCE


def option(args, name, default=None):
    return args[args.index(name) + 1] if name in args else default


def shows_notice(image, notice):
    x, y, w, h = notice
    if image.size[0] < x + w or image.size[1] < y + h:
        return False
    if not all(image.getpixel(p) == NOTICE_FILL for p in ((x + 2, y + 2), (x + w - 3, y + h - 3))):
        return False
    strip = image.crop((x, y, x + w, y + h))
    return sum(1 for pixel in strip.getdata() if pixel != NOTICE_FILL) > NOTICE_WORDS


def differing(a, b):
    if a.size != b.size:
        return -1
    # A pixel differs when any of its channels does.
    red, green, blue = ImageChops.difference(a, b).split()
    changed = ImageChops.lighter(ImageChops.lighter(red, green), blue)
    return changed.point(lambda v: 255 if v else 0).histogram()[255]


def same(args):
    dpi = int(option(args, "--dpi", LAYOUT_DPI))
    if dpi != LAYOUT_DPI:
        shot = load(args[0])
        image, exact = drawn_at(args[1], dpi, shot.size)
        if "--region" in args:
            x, y, w, h = scaled_box(rect_box(option(args, "--region")), dpi)
            shot, image = shot.crop((x, y, x + w, y + h)), image.crop((x, y, x + w, y + h))
        else:
            shot, image = masked(shot, dpi=dpi), masked(image, dpi=dpi)
        if exact:
            print(f"{differing(shot, image)} differing pixels")
        else:
            print(f"average difference {average_difference(shot, image):.2f}")
        return 0 if matches(shot, image, exact) else 1
    shot, image = load(args[0]), load(args[1])
    if "--region" in args:
        box = rect(args[args.index("--region") + 1])
        shot, image = shot.crop(box), image.crop(box)
    elif "--mask-texts" in args:
        shot, image = masked(shot), masked(image)
    count = differing(shot, image)
    print(f"{count} differing pixels" if count >= 0 else f"sizes differ: {shot.size} {image.size}")
    return 0 if count == 0 else 1


def masked_normals(skin_dir, places=TEXT_PLACES):
    """The Normal image of each screen's set, label and bar places masked."""
    normals = {}
    for number in SCREENS:
        names = [n for n in os.listdir(skin_dir) if n.startswith(number + " ") and n.endswith(" Normal.bmp")]
        if names:
            normals[int(number)] = masked(load(os.path.join(skin_dir, names[0])), places)
    return normals


def screen_number(shot, normals, places=TEXT_PLACES):
    shot = masked(shot, places)
    for number, normal in normals.items():
        if differing(shot, normal) == 0:
            return number
    return 0


def normal_paths(skin_dir):
    paths = {}
    for number in SCREENS:
        names = [n for n in os.listdir(skin_dir) if n.startswith(number + " ") and n.endswith(" Normal.bmp")]
        if names:
            paths[int(number)] = os.path.join(skin_dir, names[0])
    return paths


def scaled_screen_number(shot, skin_dir, dpi, with_notice):
    paths = normal_paths(skin_dir)
    if with_notice:
        candidates = [(number, TEXT_PLACES + [notice]) for number, notice in NOTICES.items()
                      if number in paths and shows_notice(shot, scaled_box(notice, dpi))]
    else:
        candidates = [(number, TEXT_PLACES) for number in paths]
    for number, places in candidates:
        reference, exact = drawn_at(paths[number], dpi, shot.size)
        if matches(masked(shot, places, dpi), masked(reference, places, dpi), exact):
            return number
    return 0


def screen(args):
    shot = load(args[0])
    dpi = int(option(args, "--dpi", LAYOUT_DPI))
    if dpi != LAYOUT_DPI:
        print(scaled_screen_number(shot, args[1], dpi, "--notice" in args))
        return 0
    if "--notice" in args:
        number = 0
        for candidate, notice in NOTICES.items():
            places = TEXT_PLACES + [notice]
            normals = masked_normals(args[1], places)
            if (shows_notice(shot, notice) and candidate in normals
                    and differing(masked(shot, places), normals[candidate]) == 0):
                number = candidate
    else:
        number = screen_number(shot, masked_normals(args[1]))
    print(number)
    return 0


def bar_row(image):
    x, y, w, h = BAR
    middle = y + h // 2
    return image.crop((x + 1, middle, x + w - 1, middle + 1))


def fills(args):
    # The skin sets differ from each other outside the masked places, so a
    # frame shows screen 10 exactly when it matches that one set.
    screen10 = masked_normals(args[0])[10]
    empty = bar_row(load(args[1]))
    for path in args[2:]:
        frame = load(path)
        if differing(masked(frame), screen10) != 0:
            print("-")
            continue
        print(differing(bar_row(frame), empty))
    return 0


def lettering(image, box):
    part = image.crop(box).convert("L")
    return [[1 if part.getpixel((x, y)) >= LIGHT else 0 for x in range(part.width)] for y in range(part.height)]


def text(args):
    a = lettering(load(args[0]), rect(args[1]))
    b = lettering(load(args[2]), rect(args[3]))
    width = min(len(a[0]), len(b[0]))
    rows = min(len(a), len(b))
    cut_a = [row[:width] for row in a[:rows]]
    cut_b = [row[:width] for row in b[:rows]]
    # Whatever lies beyond the shorter place must be blank in the longer one.
    blank_rest = all(not any(row[width:]) for row in a + b)
    lit = sum(map(sum, cut_a))
    return 0 if cut_a == cut_b and blank_rest and lit > 0 else 1


def luminance(pixel):
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = pixel
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


# A pixel belongs to the ring when a channel differs from the face by more
# than this: the scaled faces of the window and of this script differ less.
RING_DIFFERENCE = 60
# The share of ring pixels that may fall below 3:1 (where the face's own
# pixels, scaled differently, are close to the ring's colour).
RING_SLACK = 0.05


def ring(args):
    dpi = int(option(args, "--dpi", LAYOUT_DPI))
    shot = load(args[0])
    face, _ = drawn_at(args[1], dpi, shot.size)
    x, y, w, h = scaled_box(rect_box(args[2]), dpi)
    # The ring lies in the band next to the button's edge; the face's own
    # lettering inside, scaled by other filters, is no part of it.
    band = max(2, pixels(4, dpi))
    cue = []
    for j in range(y, y + h):
        for i in range(x, x + w):
            if min(i - x, j - y, x + w - 1 - i, y + h - 1 - j) >= band:
                continue
            a, b = shot.getpixel((i, j)), face.getpixel((i, j))
            if max(abs(p - q) for p, q in zip(a, b)) > RING_DIFFERENCE:
                cue.append((i - x, j - y, contrast(a, b)))
    # All around: on each of the four sides.
    sides = [any(cx < band for cx, _, _ in cue), any(cx >= w - band for cx, _, _ in cue),
             any(cy < band for _, cy, _ in cue), any(cy >= h - band for _, cy, _ in cue)]
    ratios = sorted(c for _, _, c in cue)
    lowest = ratios[int(len(ratios) * RING_SLACK)] if ratios else 0.0
    print(f"ring: {len(cue)} pixels, contrast {lowest:.2f} or more for {100 - 100 * RING_SLACK:.0f} %")
    return 0 if len(cue) >= 2 * (w + h) - 8 and all(sides) and lowest >= 3.0 else 1


def whole(args):
    dpi = int(option(args, "--dpi", LAYOUT_DPI))
    shot = load(args[0])
    x, y, w, h = scaled_box(rect_box(args[1]), dpi)
    words = [(i - x, j - y) for j in range(y, y + h) for i in range(x, x + w)
             if max(abs(p - q) for p, q in zip(shot.getpixel((i, j)), NOTICE_FILL)) > RING_DIFFERENCE]
    if not words:
        print("no words on the strip")
        return 1
    left = min(i for i, _ in words)
    right = max(i for i, _ in words)
    top = min(j for _, j in words)
    bottom = max(j for _, j in words)
    print(f"words at {left},{top} to {right},{bottom} in a strip of {w}x{h}")
    clear = True
    if "--clear" in args:
        cx, cy, cw, ch = scaled_box(rect_box(option(args, "--clear")), dpi)
        clear = not any(shot.getpixel((i, j)) == NOTICE_FILL for j in range(cy, cy + ch) for i in range(cx, cx + cw))
        print("the strip's fill stays out of the button" if clear else "the strip's fill reaches into the button")
    return 0 if clear and left > 0 and top > 0 and right < w - 1 and bottom < h - 1 else 1


COMMANDS = {"same": same, "screen": screen, "fills": fills, "text": text, "ring": ring, "whole": whole}

if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in COMMANDS:
        sys.exit(__doc__)
    sys.exit(COMMANDS[sys.argv[1]](sys.argv[2:]))
