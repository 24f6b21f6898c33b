#!/usr/bin/env python3
"""Zips files so that the ZIP depends on their names and contents alone.

    write_zip.py ZIP_FILE FOLDER NAME...

Each NAME (a path below FOLDER, with forward slashes) becomes an entry, in
the order given. Nothing of the machine goes in: no owner, every entry
gets the mode 0644 and the same time, SOURCE_DATE_EPOCH when it is set (a
release build sets it to its commit's time) and else now. Deflate at its
highest level, so the same zlib gives the same bytes.
"""
import os
import sys
import time
import zipfile

# ZIP cannot tell a time before 1980.
EARLIEST_ZIP_TIME = 315532800


def entry_time():
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    seconds = int(epoch) if epoch else int(time.time())
    return time.gmtime(max(seconds, EARLIEST_ZIP_TIME))[:6]


def main(argv):
    if len(argv) < 3:
        print("usage: write_zip.py ZIP_FILE FOLDER NAME...", file=sys.stderr)
        return 64
    zip_file, folder, names = argv[0], argv[1], argv[2:]
    stamp = entry_time()
    with zipfile.ZipFile(zip_file, "w") as archive:
        for name in names:
            info = zipfile.ZipInfo(name, stamp)
            info.create_system = 3  # Unix, so that the mode below counts
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), "rb") as source:
                archive.writestr(info, source.read(), compresslevel=9)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
