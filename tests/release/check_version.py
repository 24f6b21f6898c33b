#!/usr/bin/env python3
"""Every place that shows the version shows the project's one.

    check_version.py VERSION SOURCE_DIR [--program EXE_OR_ELF...]

- CHANGELOG.md: a section per version, newest first, each '## [X.Y.Z] -
  YYYY-MM-DD' with only Added / Changed / Fixed below it, the top one VERSION;
- the README and docs/: the file names of the Debian package and the ZIP
  that they mention carry VERSION;
- each program given: a Windows executable's version resource (the fixed
  file and product version, and the FileVersion and ProductVersion texts);
  an ELF program's --version output.
"""
import argparse
import glob
import os
import re
import struct
import subprocess
import sys

ENTRY = re.compile(r"^## \[(\d+\.\d+\.\d+)\] - (\d{4}-\d{2}-\d{2})$")
KINDS = ("### Added", "### Changed", "### Fixed")
VERSIONED_NAMES = (re.compile(r"zeltar-updater_(\d+\.\d+\.\d+)_"), re.compile(r"ZELTARUpdater-(\d+\.\d+\.\d+)-win64"))
FIXED_FILE_INFO_SIGNATURE = struct.pack("<I", 0xFEEF04BD)


def changelog_faults(path, version):
    with open(path, encoding="utf-8") as source:
        lines = source.read().splitlines()
    entries = [(number, ENTRY.match(line)) for number, line in enumerate(lines, 1) if line.startswith("## ")]
    faults = [f"CHANGELOG.md:{number}: not '## [X.Y.Z] - YYYY-MM-DD'" for number, match in entries if not match]
    versions = [tuple(map(int, match.group(1).split("."))) for _, match in entries if match]
    if not versions:
        return faults + ["CHANGELOG.md has no entry"]
    if entries[0][1] and entries[0][1].group(1) != version:
        faults.append(f"CHANGELOG.md's top entry is {entries[0][1].group(1)}, the project {version}")
    if versions != sorted(versions, reverse=True) or len(set(versions)) != len(versions):
        faults.append("CHANGELOG.md's entries are not newest first, once each")
    for number, line in enumerate(lines, 1):
        if line.startswith("### ") and line not in KINDS:
            faults.append(f"CHANGELOG.md:{number}: '{line}' is none of {', '.join(KINDS)}")
    return faults


def docs_faults(source_dir, version):
    faults = []
    for path in [os.path.join(source_dir, "README.md")] + sorted(glob.glob(os.path.join(source_dir, "docs", "*.md"))):
        with open(path, encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                for pattern in VERSIONED_NAMES:
                    for found in pattern.findall(line):
                        if found != version:
                            faults.append(f"{os.path.relpath(path, source_dir)}:{number}: names version {found}")
    return faults


def utf16_value(data, key):
    """The text that follows key in a version resource's string table."""
    marker = (key + "\0").encode("utf-16-le")
    start = data.find(marker)
    if start < 0:
        return None
    start += len(marker)
    start += start % 4  # values start on a 32-bit boundary
    end = data.find(b"\0\0", start)
    while end >= 0 and (end - start) % 2:
        end = data.find(b"\0\0", end + 1)
    return data[start:end].decode("utf-16-le")


def program_faults(path, version):
    with open(path, "rb") as program:
        data = program.read()
    name = os.path.basename(path)
    if data.startswith(b"\x7fELF"):
        shown = subprocess.run([path, "--version"], capture_output=True, text=True).stdout.split()
        return [] if version in shown else [f"{name} --version shows {' '.join(shown)!r}, not {version}"]
    at = data.find(FIXED_FILE_INFO_SIGNATURE)
    if at < 0:
        return [f"{name} has no version resource"]
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", data, at + 8)
    wanted = tuple(map(int, version.split("."))) + (0,)
    faults = []
    for what, ms, ls in (("file", file_ms, file_ls), ("product", product_ms, product_ls)):
        found = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        if found != wanted:
            faults.append(f"{name}: the {what} version is {'.'.join(map(str, found))}")
    for key in ("FileVersion", "ProductVersion"):
        text = utf16_value(data, key)
        if text != version + ".0":
            faults.append(f"{name}: {key} reads {text!r}, not {version}.0")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("version")
    parser.add_argument("source_dir")
    parser.add_argument("--program", action="append", default=[])
    args = parser.parse_args()
    faults = changelog_faults(os.path.join(args.source_dir, "CHANGELOG.md"), args.version)
    faults += docs_faults(args.source_dir, args.version)
    for program in args.program:
        faults += program_faults(program, args.version)
    for fault in faults:
        print(f"FAILED: {fault}")
    if not faults:
        print(f"version {args.version}: CHANGELOG.md, the docs and {len(args.program)} programs agree")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
