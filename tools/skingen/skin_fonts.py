"""Finds the open-licence fonts that the description asks for.

The description lists font families in order of preference, each with the
Debian package that ships it; the first family whose files are all installed
is used, so a machine without the preferred package still gets a complete,
readable skin set (and says so).
"""

import os
import sys

from PIL import ImageFont

WEIGHTS = ("regular", "medium", "semibold", "bold")
SYSTEM_FONT_FOLDERS = ("/usr/share/fonts", "/usr/local/share/fonts")


class FontError(Exception):
    """No listed font family is installed."""


def _index_font_files(folders):
    """Maps a font file name to its first path, walking folders in a fixed order."""
    found = {}
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for name in sorted(files):
                found.setdefault(name, os.path.join(root, name))
    return found


class FontBook:
    def __init__(self, families, extra_folders=()):
        files = _index_font_files(list(extra_folders) + list(SYSTEM_FONT_FOLDERS))
        for rank, family in enumerate(families):
            paths = {weight: files.get(family[weight]) for weight in WEIGHTS}
            if all(paths.values()):
                if rank > 0:
                    print(f"skingen: {families[0]['family']} is not installed "
                          f"(Debian package {families[0]['package']}); using {family['family']}",
                          file=sys.stderr)
                self.family = family["family"]
                self._paths = paths
                self._cache = {}
                return
        wanted = ", ".join(f"{f['family']} ({f['package']})" for f in families)
        raise FontError(f"none of the skin fonts is installed: {wanted}")

    def get(self, weight, size):
        key = (weight, size)
        if key not in self._cache:
            self._cache[key] = ImageFont.truetype(self._paths[weight], size)
        return self._cache[key]
