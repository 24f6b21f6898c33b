#!/usr/bin/env python3
"""Checks the project's documents: every relative link of README.md and of
docs/*.md leads to a file or folder that exists, and README.md stays short
enough to be read first (the rest belongs in docs/).

Usage: check_docs.py PROJECT_FOLDER
"""
import pathlib
import re
import sys

README_LIMIT_BYTES = 10 * 1024

FENCE = re.compile(r"^(```|~~~).*?^\1[ \t]*$", re.MULTILINE | re.DOTALL)
CODE_SPAN = re.compile(r"`[^`\n]*`")
# [text](target) and ![alt](target); a title after the target is allowed.
LINK = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
# [label]: target
REFERENCE = re.compile(r"^\s*\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$", re.MULTILINE)


def is_external(target):
    return re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", target) is not None or target.startswith("//")


def link_targets(text):
    """The link targets of a markdown text, outside code."""
    prose = CODE_SPAN.sub("", FENCE.sub("", text))
    for pattern in (LINK, REFERENCE):
        for match in pattern.finditer(prose):
            yield match.group(1)


def broken_links(document):
    problems = []
    for target in link_targets(document.read_text(encoding="utf-8")):
        if is_external(target) or target.startswith("#"):
            continue
        path = target.split("#", 1)[0].split("?", 1)[0]
        if not (document.parent / path).exists():
            problems.append(f"{document}: the link to {target} leads to nothing")
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 64
    project = pathlib.Path(argv[1])
    readme = project / "README.md"
    documents = [readme] + sorted((project / "docs").glob("*.md"))
    problems = []
    for document in documents:
        if not document.is_file():
            problems.append(f"{document} is missing")
            continue
        problems += broken_links(document)
    if readme.is_file():
        size = readme.stat().st_size
        if size >= README_LIMIT_BYTES:
            problems.append(f"{readme} has {size} bytes, at most {README_LIMIT_BYTES - 1} fit: "
                            "move what a newcomer does not need first into docs/")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
