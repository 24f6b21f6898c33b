"""Vector shapes of the skin: status badges, the brand mark and the close cross.

Every shape is drawn on a supersampled canvas (see skin_canvas.supersample):
coordinates and sizes given here are in final pixels and scaled by `s`.
"""

import math


def _round_line(draw, points, width, fill, s):
    """A polyline with round caps and joints, `points` in final pixels."""
    scaled = [(x * s, y * s) for x, y in points]
    draw.line(scaled, fill=fill, width=round(width * s), joint="curve")
    radius = width * s / 2
    for x, y in (scaled[0], scaled[-1]):
        draw.ellipse((x - radius, y - radius, x + radius, y + radius), fill=fill)


def _disc(draw, cx, cy, r, fill, s):
    draw.ellipse(((cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s), fill=fill)


def _success(draw, cx, cy, r, mark, s):
    _round_line(draw, [(cx - 0.42 * r, cy + 0.02 * r), (cx - 0.12 * r, cy + 0.32 * r),
                       (cx + 0.45 * r, cy - 0.32 * r)], 0.22 * r, mark, s)


def _error(draw, cx, cy, r, mark, s):
    d = 0.34 * r
    _round_line(draw, [(cx - d, cy - d), (cx + d, cy + d)], 0.22 * r, mark, s)
    _round_line(draw, [(cx - d, cy + d), (cx + d, cy - d)], 0.22 * r, mark, s)


def _warning(draw, cx, cy, r, mark, s):
    _round_line(draw, [(cx, cy - 0.48 * r), (cx, cy + 0.1 * r)], 0.22 * r, mark, s)
    _disc(draw, cx, cy + 0.44 * r, 0.13 * r, mark, s)


def _update(draw, cx, cy, r, mark, s):
    _round_line(draw, [(cx, cy - 0.5 * r), (cx, cy + 0.38 * r)], 0.2 * r, mark, s)
    _round_line(draw, [(cx - 0.36 * r, cy + 0.04 * r), (cx, cy + 0.4 * r),
                       (cx + 0.36 * r, cy + 0.04 * r)], 0.2 * r, mark, s)


def _restart(draw, cx, cy, r, mark, s):
    """An open ring turning clockwise, with an arrow head at its end."""
    ring = 0.5 * r
    width = 0.2 * r
    end = 250
    box = ((cx - ring) * s, (cy - ring) * s, (cx + ring) * s, (cy + ring) * s)
    draw.arc(box, start=-20, end=end, fill=mark, width=round(width * s))
    # Pillow's angles run clockwise on screen: u points out of the ring, t along the turn.
    ux, uy = math.cos(math.radians(end)), math.sin(math.radians(end))
    tx, ty = -uy, ux
    px, py = cx + (ring - width / 2) * ux, cy + (ring - width / 2) * uy
    head = 0.3 * r
    points = [(px + tx * head, py + ty * head),
              (px + ux * head - tx * 0.1 * r, py + uy * head - ty * 0.1 * r),
              (px - ux * head - tx * 0.1 * r, py - uy * head - ty * 0.1 * r)]
    draw.polygon([(x * s, y * s) for x, y in points], fill=mark)


_MARKS = {
    "success": _success,
    "error": _error,
    "warning": _warning,
    "update": _update,
    "restart": _restart,
}

# The warning badge is light, so its mark is dark; the others carry white marks.
_DARK_MARK = {"warning"}


def draw_badge(draw, kind, cx, cy, r, colour, s, dark="#171A20"):
    _disc(draw, cx, cy, r, colour, s)
    _MARKS[kind](draw, cx, cy, r, dark if kind in _DARK_MARK else "#FFFFFF", s)


def draw_close_cross(draw, cx, cy, half, width, colour, s):
    _round_line(draw, [(cx - half, cy - half), (cx + half, cy + half)], width, colour, s)
    _round_line(draw, [(cx - half, cy + half), (cx + half, cy - half)], width, colour, s)


def draw_brand_mark(draw, box, colour, mark, s):
    """A rounded tile with a bold Z drawn as one stroke."""
    left, top, right, bottom = box
    draw.rounded_rectangle((left * s, top * s, right * s, bottom * s), radius=3.5 * s, fill=colour)
    inset = (right - left) * 0.3
    _round_line(draw, [(left + inset, top + inset), (right - inset, top + inset),
                       (left + inset, bottom - inset), (right - inset, bottom - inset)],
                1.6, mark, s)
