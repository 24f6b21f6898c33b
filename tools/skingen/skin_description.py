"""Reads and checks the readable description of the skin set (skin.json).

Only the standard library is used here, so that the build can ask for the
list of image names before any drawing library is needed.
"""

import json
from dataclasses import dataclass, field

STATES = ("Normal", "Hover", "Push")
ICONS = ("success", "error", "warning", "update", "restart")
BUTTON_STYLES = ("primary", "secondary", "close")
# The sets drawn from one description: the 1x set in the skin folder and the
# same images at twice the resolution in its subfolder 2x, for screens of 192
# DPI and more. (scale, subfolder; "" is the skin folder itself)
SCALED_SETS = ((1, ""), (2, "2x"))


class DescriptionError(Exception):
    """The description is unreadable or breaks a layout rule."""


@dataclass(frozen=True)
class Rect:
    left: int
    top: int
    right: int
    bottom: int

    @property
    def width(self):
        return self.right - self.left

    @property
    def height(self):
        return self.bottom - self.top

    def intersects(self, other):
        return (self.left < other.right and other.left < self.right
                and self.top < other.bottom and other.top < self.bottom)

    def as_box(self):
        return (self.left, self.top, self.right, self.bottom)


@dataclass(frozen=True)
class Button:
    name: str
    rect: Rect      # what the program cuts out and where it takes clicks
    style: str
    caption: str
    face: Rect      # the drawn face inside rect; the rest shows the screen behind it


@dataclass(frozen=True)
class Label:
    rect: Rect
    caption: str     # drawn so that it ends a fixed gap before the box


@dataclass(frozen=True)
class TextBlock:
    baseline: int
    lines: tuple


@dataclass
class SkinSet:
    number: str
    name: str
    states: tuple
    icon: str
    headline: str
    text: list
    buttons: list
    labels: list
    progress: Rect = None
    card: Rect = None
    footer_hint: str = ""
    notice: Rect = None             # where the program may lay a strip of its own wording
    package_caption: bool = True    # false where no package version can stand (nothing was read)

    def file_name(self, state):
        return f"{self.number} {self.name} {state}.bmp"

    def file_names(self):
        return [self.file_name(state) for state in self.states]

    def explanation(self):
        """The wording under the headline as a screen reader reads it: the lines
        of a paragraph joined by spaces, paragraphs (a block, or lines parted by
        an empty line, and the footer's hint) by newlines."""
        paragraphs = []
        for block in self.text:
            lines = []
            for line in block.lines + ("",):
                if line:
                    lines.append(line)
                elif lines:
                    paragraphs.append(" ".join(lines))
                    lines = []
        if self.footer_hint:
            paragraphs.append(self.footer_hint)
        return "\n".join(paragraphs)

    def reserved_rects(self):
        """Areas that the program paints over or cuts out: no wording may enter them."""
        rects = [button.rect for button in self.buttons]
        rects += [label.rect for label in self.labels]
        if self.progress:
            rects.append(self.progress)
        if self.notice:
            rects.append(self.notice)
        return rects


@dataclass
class SkinDescription:
    folder: str
    width: int
    height: int
    fonts: list
    theme: dict
    title_bar: dict
    footer_top: int
    package_version: Label
    sets: list = field(default_factory=list)

    def file_names(self):
        """Every image's path inside the skin folder, the 2x set's with its subfolder."""
        return [f"{folder}/{name}" if folder else name
                for _, folder in SCALED_SETS
                for skin_set in self.sets for name in skin_set.file_names()]


def _require(mapping, key, where):
    if key not in mapping:
        raise DescriptionError(f"{where}: missing \"{key}\"")
    return mapping[key]


def _rect(value, where, width, height):
    if (not isinstance(value, list) or len(value) != 4
            or not all(isinstance(v, int) for v in value)):
        raise DescriptionError(f"{where}: a rectangle is four whole numbers [left, top, right, bottom]")
    rect = Rect(*value)
    if rect.width <= 0 or rect.height <= 0:
        raise DescriptionError(f"{where}: rectangle {value} is empty")
    if rect.left < 0 or rect.top < 0 or rect.right > width or rect.bottom > height:
        raise DescriptionError(f"{where}: rectangle {value} leaves the {width}x{height} image")
    return rect


def _label(raw, where, width, height):
    return Label(_rect(_require(raw, "rect", where), where, width, height),
                 str(_require(raw, "caption", where)))


def _face(button, rect, where, width, height):
    """The face drawn inside the button's rectangle: by default one pixel in."""
    if "face" not in button:
        return Rect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1)
    face = _rect(button["face"], where, width, height)
    if not (face.left >= rect.left and face.top >= rect.top
            and face.right <= rect.right and face.bottom <= rect.bottom):
        raise DescriptionError(f"{where}: face {list(face.as_box())} is not inside its button "
                               f"{list(rect.as_box())}")
    return face


def _placements(raw, width, height):
    placements = {}
    for name, button in raw.items():
        where = f"placement \"{name}\""
        style = _require(button, "style", where)
        if style not in BUTTON_STYLES:
            raise DescriptionError(f"{where}: style must be one of {', '.join(BUTTON_STYLES)}")
        rect = _rect(_require(button, "rect", where), where, width, height)
        placements[name] = Button(name, rect, style, str(_require(button, "caption", where)),
                                  _face(button, rect, where, width, height))
    return placements


def _text_blocks(raw, where):
    if not isinstance(raw, list):
        raise DescriptionError(f"{where}: text is a list of blocks")
    return [TextBlock(int(_require(block, "y", where)), tuple(_require(block, "lines", where)))
            for block in raw]


def _skin_set(raw, placements, width, height):
    number = str(_require(raw, "number", "set"))
    where = f"set {number}"
    states = tuple(_require(raw, "states", where))
    if not states or states[0] != "Normal" or any(s not in STATES for s in states):
        raise DescriptionError(f"{where}: states start with Normal and use only {', '.join(STATES)}")
    icon = _require(raw, "icon", where)
    if icon not in ICONS:
        raise DescriptionError(f"{where}: icon must be one of {', '.join(ICONS)}")
    buttons = []
    for name in _require(raw, "buttons", where):
        if name not in placements:
            raise DescriptionError(f"{where}: unknown button placement \"{name}\"")
        buttons.append(placements[name])
    text = _text_blocks(_require(raw, "text", where), where)
    labels = [_label(label, where, width, height) for label in _require(raw, "labels", where)]
    progress = raw.get("progress")
    card = raw.get("card")
    notice = raw.get("notice")
    skin_set = SkinSet(number=number, name=str(_require(raw, "name", where)), states=states,
                       icon=icon, headline=str(_require(raw, "headline", where)), text=text,
                       buttons=buttons, labels=labels,
                       progress=_rect(progress, where, width, height) if progress else None,
                       card=_rect(card, where, width, height) if card else None,
                       footer_hint=str(raw.get("footer_hint", "")),
                       notice=_rect(notice, where, width, height) if notice else None,
                       package_caption=bool(raw.get("package_caption", True)))
    if skin_set.card:
        # The card's edge and rounded corners must stay clear of the boxes that
        # the program cuts out for its version texts.
        inner = skin_set.card
        for label in labels:
            r = label.rect
            if not (r.left >= inner.left + 4 and r.right <= inner.right - 4
                    and r.top >= inner.top + 2 and r.bottom <= inner.bottom - 2):
                raise DescriptionError(f"{where}: version box {list(r.as_box())} is not well inside the card")
    if skin_set.notice:
        controls = [button.rect for button in buttons] + [label.rect for label in labels]
        controls += [skin_set.progress] if skin_set.progress else []
        if any(skin_set.notice.intersects(rect) for rect in controls):
            raise DescriptionError(f"{where}: the notice strip runs into a button, label or bar")
    if "Hover" not in states and (buttons or progress):
        raise DescriptionError(f"{where}: a set with buttons or a progress bar needs a Hover image")
    return skin_set


def load_description(path):
    try:
        with open(path, encoding="utf-8") as stream:
            raw = json.load(stream)
    except OSError as error:
        raise DescriptionError(f"cannot read {path}: {error.strerror}") from None
    except json.JSONDecodeError as error:
        raise DescriptionError(f"{path}: not valid JSON ({error})") from None

    width, height = _require(raw, "size", "description")
    placements = _placements(_require(raw, "placements", "description"), width, height)
    description = SkinDescription(
        folder=str(_require(raw, "folder", "description")),
        width=width, height=height,
        fonts=list(_require(raw, "fonts", "description")),
        theme=dict(_require(raw, "theme", "description")),
        title_bar=dict(_require(raw, "title_bar", "description")),
        footer_top=int(_require(raw, "footer_top", "description")),
        package_version=_label(_require(raw, "package_version", "description"),
                               "package_version", width, height),
        sets=[_skin_set(entry, placements, width, height)
              for entry in _require(raw, "sets", "description")])

    names = description.file_names()
    if len(set(names)) != len(names):
        raise DescriptionError("two images share a file name")
    return description
