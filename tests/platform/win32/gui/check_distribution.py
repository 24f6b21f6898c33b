#!/usr/bin/env python3
"""Checks the product's distribution folder and its ZIP against the build.

  check_distribution.py DIST_FOLDER ZIP_FILE BIN_DIR

Both must hold exactly: ZELTARUpdater.exe, the 32 images of
ZELTARUpdater_Skins/ and the 32 of its 2x/ set, Example/config.ini with the example package it names,
and ReadMe.txt, under one top folder ZELTARUpdater/, each file equal to the
build's; every text file with Windows line ends only. Nothing of the demo
(its executable, its simulated mouse) may be in them. Prints every fault and
exits 1 when there is one.
"""

import os
import sys
import zipfile

SKIN = "ZELTARUpdater_Skins"
TEXT_ENDINGS = (".txt", ".ini")


def folder_files(root):
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            files[os.path.relpath(path, root).replace(os.sep, "/")] = open(path, "rb").read()
    return files


def zip_files(path):
    with zipfile.ZipFile(path) as archive:
        return {info.filename: archive.read(info) for info in archive.infolist() if not info.is_dir()}


def config_package_name(config_text):
    for line in config_text.splitlines():
        key, _, value = line.partition("=")
        if key.strip().lower() == "name":
            return value.strip()
    return None


def with_crlf(text):
    return text.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def only_crlf(text):
    rest = text.replace(b"\r\n", b"")
    return b"\n" not in rest and b"\r" not in rest


def expected_files(bin_dir):
    """The build's files, by their place in the distribution."""
    read = lambda *parts: open(os.path.join(bin_dir, *parts), "rb").read()
    config = read("config.ini")
    package = config_package_name(config.decode("ascii"))
    files = {
        "ZELTARUpdater.exe": read("ZELTARUpdater.exe"),
        "Example/config.ini": with_crlf(config),
        "Example/" + package: read(package),
    }
    for folder in (SKIN, SKIN + "/2x"):
        for name in os.listdir(os.path.join(bin_dir, folder)):
            if os.path.isfile(os.path.join(bin_dir, folder, name)):
                files[folder + "/" + name] = read(folder, name)
    return files


def faults_of(label, found, expected):
    faults = [f"{label}: {name} has line ends other than CR LF" for name in sorted(found)
              if name.lower().endswith(TEXT_ENDINGS) and not only_crlf(found[name])]
    readme = found.pop("ReadMe.txt", None)
    if readme is None:
        faults.append(f"{label}: no ReadMe.txt")
    elif b"ZELTARUpdater.exe" not in readme:
        faults.append(f"{label}: ReadMe.txt is not the read-me")
    for name in sorted(set(found) - set(expected)):
        faults.append(f"{label}: holds {name}, which does not belong there")
    for name in sorted(set(expected) - set(found)):
        faults.append(f"{label}: lacks {name}")
    for name in sorted(set(found) & set(expected)):
        if found[name] != expected[name]:
            faults.append(f"{label}: {name} differs from the build's")
    return faults


def main(args):
    if len(args) != 3:
        sys.exit(__doc__)
    dist_folder, zip_path, bin_dir = args
    expected = expected_files(bin_dir)
    faults = []
    for folder in (SKIN + "/", SKIN + "/2x/"):
        skins = [name for name in expected if name.startswith(folder) and "/" not in name[len(folder):]]
        if len(skins) != 32:
            faults.append(f"the build's {folder} holds {len(skins)} images, not 32")

    faults += faults_of(dist_folder, folder_files(dist_folder), expected)
    in_zip = zip_files(zip_path)
    outside = [name for name in in_zip if not name.startswith("ZELTARUpdater/")]
    faults += [f"{zip_path}: {name} lies outside the folder ZELTARUpdater/" for name in outside]
    in_folder = {name[len("ZELTARUpdater/"):]: data for name, data in in_zip.items() if name not in outside}
    faults += faults_of(zip_path, in_folder, expected)

    for fault in faults:
        print("FAIL:", fault)
    if not faults:
        print(f"distribution: {len(expected) + 1} files, exactly the product's, in the folder and the ZIP")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
