#!/usr/bin/env python3
"""Faulty skin descriptions must stop the generator with a clear message,
without a traceback and without writing any image.

    check_description_errors.py PYTHON GENERATOR DESCRIPTION SCRATCH_DIR
"""

import copy
import json
import os
import shutil
import subprocess
import sys


def _set(field, value, index=0):
    def change(raw):
        raw["sets"][index][field] = value
    return change


def _close_rect(raw):
    raw["placements"]["close"]["rect"] = [348, 0, 376, 23]


def _face_outside(raw):
    raw["placements"]["ok_large"]["face"] = [320, 151, 375, 169]


def _duplicate_name(raw):
    raw["sets"][1]["number"] = raw["sets"][0]["number"]
    raw["sets"][1]["name"] = raw["sets"][0]["name"]


def _box_on_card_edge(raw):
    entry = next(s for s in raw["sets"] if s.get("card") and s["labels"])
    entry["card"] = [20, entry["labels"][0]["rect"][1], 355, 120]


def _notice_over_footer_hint(raw):
    entry = next(s for s in raw["sets"] if s.get("footer_hint"))
    entry["notice"] = [0, 144, 312, 175]


def _notice_over_button(raw):
    entry = next(s for s in raw["sets"] if "ok_large" in s["buttons"])
    entry["notice"] = [0, 144, 375, 175]


# name, change to the description (or raw text), words the message must hold
CASES = [
    ("rectangle leaves the image", _close_rect, "leaves the 375x175 image"),
    ("wording runs into a button",
     _set("text", [{"y": 165, "lines": ["A line along the foot of the screen, under the buttons"]}]),
     "runs into a button"),
    ("notice strip over wording", _notice_over_footer_hint, "runs into a button, label, bar or notice strip"),
    ("notice strip over a button", _notice_over_button, "the notice strip runs into a button"),
    ("wording leaves the image",
     _set("text", [{"y": 70, "lines": ["A line far too long to fit on this screen at any reasonable size of the type"]}]),
     "does not fit"),
    ("unknown button", _set("buttons", ["ok_huge"]), "unknown button placement"),
    ("button face outside its button", _face_outside, "is not inside its button"),
    ("unknown icon", _set("icon", "smiley"), "icon must be one of"),
    ("two images with one name", _duplicate_name, "share a file name"),
    ("version box on the card's edge", _box_on_card_edge, "not well inside the card"),
    ("missing headline", lambda raw: raw["sets"][2].pop("headline"), "missing \"headline\""),
    ("not JSON", "{ \"sets\": [", "not valid JSON"),
]


def run_case(python, generator, original, scratch, name, change, expected):
    folder = os.path.join(scratch, name.replace(" ", "_").replace("'", ""))
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    description = os.path.join(folder, "skin.json")
    with open(description, "w", encoding="utf-8") as stream:
        if isinstance(change, str):
            stream.write(change)
        else:
            raw = copy.deepcopy(original)
            change(raw)
            json.dump(raw, stream)
    images = os.path.join(folder, "images")
    result = subprocess.run([python, generator, "--out", images, description],
                            capture_output=True, text=True)
    problems = []
    if result.returncode != 1:
        problems.append(f"exit code {result.returncode}, want 1")
    if "Traceback" in result.stderr or expected not in result.stderr:
        problems.append(f"message {result.stderr.strip()!r} lacks {expected!r}")
    if os.path.isdir(images) and os.listdir(images):
        problems.append("images were written")
    return problems


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    python, generator, description, scratch = argv
    with open(description, encoding="utf-8") as stream:
        original = json.load(stream)
    failed = 0
    for name, change, expected in CASES:
        for problem in run_case(python, generator, original, scratch, name, change, expected):
            print(f"FAIL {name}: {problem}")
            failed += 1
    if failed:
        return 1
    print(f"all {len(CASES)} faulty descriptions were refused cleanly")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
