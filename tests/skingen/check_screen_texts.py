#!/usr/bin/env python3
"""Holds the program's table of screen texts against the skin's description.

    check_screen_texts.py DUMP_PROGRAM SKIN_GENERATOR_FOLDER DESCRIPTION

The program hands each screen's headline, explanation and version captions
to screen readers; they must be the words that the skin paints.
"""

import subprocess
import sys

# The program's labels, in the order in which a set of the description lists
# its version boxes; the package version's caption is the description's own.
LABEL_ORDER = ("mouse", "file")


def expected_records(description):
    records = set()
    for skin_set in description.sets:
        number = skin_set.number
        records.add(("wording", number, skin_set.headline, skin_set.explanation().replace("\n", "\\n")))
        captions = dict(zip(LABEL_ORDER, (label.caption for label in skin_set.labels)))
        captions["package"] = description.package_version.caption if skin_set.package_caption else ""
        for label in ("package",) + LABEL_ORDER:
            records.add(("caption", number, label, captions.get(label, "")))
    return records


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    dump, generator_folder, description_path = argv
    sys.path.insert(0, generator_folder)
    from skin_description import load_description

    description = load_description(description_path)
    output = subprocess.run([dump], check=True, capture_output=True, text=True, encoding="utf-8").stdout
    table = {tuple(line.split("\t")) for line in output.splitlines()}
    screens = {record[1] for record in table}
    expected = {record for record in expected_records(description) if record[1] in screens}
    failures = [f"the program lacks {record}" for record in sorted(expected - table)]
    failures += [f"the skin does not paint {record}" for record in sorted(table - expected)]
    for failure in failures:
        print(f"FAIL {failure}")
    if failures:
        return 1
    print(f"the screen texts of {len(screens)} screens agree with the skin")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
