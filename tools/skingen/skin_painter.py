"""Paints the images of one skin set from its description.

Each set is painted once as its Normal face; the Hover and Push images are
copies of it with only the button faces (and, for the progress set, the bar)
repainted inside their rectangles, so they equal Normal everywhere else by
construction. Shapes are drawn four times larger and averaged down in whole
pixel blocks, which smooths their edges without touching any pixel outside
the area drawn on.

A painter draws at a whole-number scale: the description's coordinates are
in pixels of the 1x set, and at scale 2 every shape, line and letter is drawn
at twice the resolution (not enlarged afterwards), so that the 2x set's
rectangles are the 1x set's doubled.
"""

from PIL import Image, ImageDraw

from skin_description import DescriptionError, Rect
from skin_icons import draw_badge, draw_brand_mark, draw_close_cross

SCALE = 4

CAPTION_SIZE = 11     # captions beside the program's version texts
VALUE_SIZE = 11       # the program's version texts: the skin's face, 11 pixels to the em
BODY_SIZE = 12
HEADLINE_SIZE = 16
TITLE_SIZE = 12
BUTTON_SIZE = 12

MARGIN = 20
EDGE = 12             # wording keeps at least this far from the left and right edges
BADGE_CENTRE = (29, 41)
BADGE_RADIUS = 9
HEADLINE_X = 46
HEADLINE_BASELINE = 47
LINE_STEP = 15
CAPTION_GAP = 6       # between a caption and the box of its version text, on every screen


def _rgb(colour):
    colour = colour.lstrip("#")
    return tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))


def _mix(a, b, t_num, t_den):
    """a + (b - a) * t in whole numbers, so every run yields the same bytes."""
    return tuple(x + ((y - x) * t_num + t_den // 2) // t_den for x, y in zip(a, b))


def supersample(image, rect, paint, scale=1):
    """Lets paint(draw, s, left, top) draw into rect (1x pixels) of an image
    drawn at scale, on a canvas s = SCALE * scale times the 1x size."""
    box = tuple(v * scale for v in rect.as_box())
    s = SCALE * scale
    piece = image.crop(box).resize((rect.width * s, rect.height * s), Image.NEAREST)
    draw = ImageDraw.Draw(piece)
    paint(draw, s, rect.left, rect.top)
    image.paste(piece.reduce(SCALE), box)


def _shifted(draw_fn):
    """Adapts a painter in image coordinates to a supersampled piece at (left, top)."""
    def paint(draw, s, left, top):
        draw_fn(_OffsetDraw(draw, -left * s, -top * s), s)
    return paint


class _OffsetDraw:
    """ImageDraw that moves every coordinate by a fixed offset (scaled units)."""

    def __init__(self, draw, dx, dy):
        self._draw, self._dx, self._dy = draw, dx, dy

    def _move(self, xy):
        if len(xy) == 4 and all(isinstance(v, (int, float)) for v in xy):
            return (xy[0] + self._dx, xy[1] + self._dy, xy[2] + self._dx, xy[3] + self._dy)
        return [(x + self._dx, y + self._dy) for x, y in xy]

    def line(self, xy, **kw):
        self._draw.line(self._move(xy), **kw)

    def ellipse(self, xy, **kw):
        self._draw.ellipse(self._move(xy), **kw)

    def arc(self, xy, **kw):
        self._draw.arc(self._move(xy), **kw)

    def polygon(self, xy, **kw):
        self._draw.polygon(self._move(xy), **kw)

    def rectangle(self, xy, **kw):
        self._draw.rectangle(self._move(xy), **kw)

    def rounded_rectangle(self, xy, **kw):
        self._draw.rounded_rectangle(self._move(xy), **kw)


class SetPainter:
    def __init__(self, description, fonts, scale=1):
        self.d = description
        self.fonts = fonts
        self.theme = description.theme
        self.k = scale

    def _font(self, weight, size):
        return self.fonts.get(weight, size * self.k)

    def _supersample(self, image, rect, paint):
        supersample(image, rect, paint, self.k)

    def _scaled(self, rect):
        k = self.k
        return Rect(rect.left * k, rect.top * k, rect.right * k, rect.bottom * k)

    # The screen's face, shared by all states

    def paint_normal(self, skin_set):
        image = self._background()
        self._title_bar(image)
        self._supersample(image, Rect(BADGE_CENTRE[0] - BADGE_RADIUS - 1, BADGE_CENTRE[1] - BADGE_RADIUS - 1,
                                BADGE_CENTRE[0] + BADGE_RADIUS + 1, BADGE_CENTRE[1] + BADGE_RADIUS + 1),
                    _shifted(lambda draw, s: draw_badge(
                        draw, skin_set.icon, *BADGE_CENTRE, BADGE_RADIUS,
                        self.theme["icons"][skin_set.icon], s)))
        if skin_set.card:
            card = skin_set.card
            self._supersample(image, card, _shifted(lambda draw, s: draw.rounded_rectangle(
                (card.left * s, card.top * s, card.right * s, card.bottom * s), radius=5 * s,
                fill=self.theme["card"], outline=self.theme["card_edge"], width=s)))
        self._wording(image, skin_set)
        if skin_set.progress:
            self._progress_track(image, skin_set.progress)
        for button in skin_set.buttons:
            self._button(image, button, "Normal")
        return image

    def paint_state(self, normal, skin_set, state):
        image = normal.copy()
        for button in skin_set.buttons:
            self._button(image, button, state)
        if skin_set.progress and state == "Hover":
            self._progress_fill(image, skin_set.progress)
        return image

    def _background(self):
        top, bottom = _rgb(self.theme["background_top"]), _rgb(self.theme["background_bottom"])
        k = self.k
        w, h = self.d.width * k, self.d.height * k
        image = Image.new("RGB", (w, h))
        draw = ImageDraw.Draw(image)
        for y in range(h):
            draw.line((0, y, w - 1, y), fill=_mix(top, bottom, y, h - 1))
        bar = self.d.title_bar["height"] * k
        footer = self.d.footer_top * k
        draw.rectangle((0, 0, w - 1, bar - 1), fill=self.theme["title_bar"])
        draw.rectangle((0, bar, w - 1, bar + k - 1), fill=self.theme["title_bar_line"])
        draw.rectangle((0, footer, w - 1, h - 1), fill=self.theme["footer"])
        draw.rectangle((0, footer, w - 1, footer + k - 1), fill=self.theme["footer_line"])
        return image

    def _title_bar(self, image):
        mark = Rect(10, 5, 24, 19)
        k = self.k
        self._supersample(image, mark, _shifted(lambda draw, s: draw_brand_mark(
            draw, mark.as_box(), self.theme["brand"], self.theme["brand_mark"], s)))
        draw = ImageDraw.Draw(image)
        brand_font = self._font("bold", TITLE_SIZE)
        draw.text((31 * k, 16 * k), self.d.title_bar["brand"], font=brand_font,
                  fill=self.theme["title"], anchor="ls")
        x = 31 * k + brand_font.getlength(self.d.title_bar["brand"]) + 5 * k
        draw.text((round(x), 16 * k), self.d.title_bar["product"],
                  font=self._font("regular", TITLE_SIZE), fill=self.theme["subtitle"], anchor="ls")

    # Wording

    def _wording(self, image, skin_set):
        draw = ImageDraw.Draw(image)
        k = self.k
        reserved = [self._scaled(rect) for rect in skin_set.reserved_rects() + [self.d.package_version.rect]]
        where = f"set {skin_set.number}"

        def put(xy, text, font, colour, anchor="ls"):
            """Writes text at xy (1x pixels), checked against the image's edges and reserved areas."""
            if not text:
                return
            xy = (xy[0] * k, xy[1] * k)
            box = Rect(*map(int, draw.textbbox(xy, text, font=font, anchor=anchor)))
            if (box.left < EDGE * k or box.right > (self.d.width - EDGE) * k
                    or box.top < 0 or box.bottom > self.d.height * k):
                raise DescriptionError(f"{where}: \"{text}\" does not fit in the image")
            if any(box.intersects(rect) for rect in reserved):
                raise DescriptionError(f"{where}: \"{text}\" runs into a button, label, bar or notice strip")
            draw.text(xy, text, font=font, fill=colour, anchor=anchor)

        put((HEADLINE_X, HEADLINE_BASELINE), skin_set.headline,
            self._font("semibold", HEADLINE_SIZE), self.theme["headline"])
        body = self._font("regular", BODY_SIZE)
        for block in skin_set.text:
            for row, line in enumerate(block.lines):
                put((MARGIN, block.baseline + row * LINE_STEP), line, body, self.theme["body"])
        caption = self._font("regular", CAPTION_SIZE)
        # A caption stands only where the program writes a value beside it.
        labels = ([self.d.package_version] if skin_set.package_caption else []) + skin_set.labels
        for label in labels:
            put((label.rect.left - CAPTION_GAP, self._value_baseline(label.rect)), label.caption, caption,
                self.theme["caption"], anchor="rs")
        if skin_set.footer_hint:
            put((MARGIN, self.d.footer_top + 20), skin_set.footer_hint, caption, self.theme["hint"])

    def _value_baseline(self, rect):
        """The baseline of the version text as the windows write it into the box
        (in pixels of the 1x set): its line, the face's ascent and descent in
        whole pixels, stands centred in the box by halving toward zero, so a
        line taller than the box starts above it. A caption on that baseline
        reads as one line with the value."""
        ascent, descent = self.fonts.get("regular", VALUE_SIZE).getmetrics()
        return rect.top + int((rect.height - (ascent + descent)) / 2) + ascent

    # Buttons

    def _button(self, image, button, state):
        colours = self.theme["buttons"][button.style][state]
        rect = button.rect
        pressed = 1 if state == "Push" else 0

        def face(draw, s):
            if button.style == "close":
                if colours["fill"]:
                    draw.rectangle((rect.left * s, rect.top * s, rect.right * s - 1, rect.bottom * s - 1),
                                   fill=colours["fill"])
                draw_close_cross(draw, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 + pressed,
                                 3.8, 1.3, colours["text"], s)
                return
            inset = button.face
            # Right and bottom exclusive, as every rectangle of the description.
            draw.rounded_rectangle((inset.left * s, inset.top * s, inset.right * s - 1, inset.bottom * s - 1),
                                   radius=4 * s, fill=colours["fill"], outline=colours["edge"], width=s)

        self._supersample(image, rect, _shifted(face))
        if button.caption:
            font = self._font("semibold", BUTTON_SIZE)
            cap_height = -font.getbbox("H", anchor="ls")[1]
            inset = self._scaled(button.face)
            baseline = (inset.top + inset.bottom + cap_height) // 2 + pressed * self.k
            ImageDraw.Draw(image).text(((inset.left + inset.right) // 2, baseline), button.caption,
                                       font=font, fill=colours["text"], anchor="ms")

    # Progress bar

    def _progress_track(self, image, rect):
        # Plain: the program squeezes the track inside the bar's own border.
        rect = self._scaled(rect)
        ImageDraw.Draw(image).rectangle((rect.left, rect.top, rect.right - 1, rect.bottom - 1),
                                        fill=self.theme["progress"]["track"])

    def _progress_fill(self, image, rect):
        colours = self.theme["progress"]
        rect = self._scaled(rect)
        start, end = _rgb(colours["fill_start"]), _rgb(colours["fill_end"])
        shine = _rgb(colours["fill_shine"])
        draw = ImageDraw.Draw(image)
        for x in range(rect.width):
            base = _mix(start, end, x, rect.width - 1)
            for y in range(rect.height):
                # A soft highlight across the upper half gives the bar some depth.
                lift = max(0, rect.height // 2 - y)
                draw.point((rect.left + x, rect.top + y), fill=_mix(base, shine, lift, rect.height * 4))
