#!/usr/bin/python3
"""Packs the skin's files flat into a deflated ZIP: no folders, no comment, fixed times.

usage: pack_skin.py <output.zip> <file>...
"""
import pathlib
import sys
import zipfile

FIXED_TIME = (2026, 1, 1, 0, 0, 0)


def pack(output, files):
    names = {}
    for file in files:
        key = file.name.lower()
        if key in names:
            sys.exit(f"pack_skin: {file} and {names[key]} share one name in the package")
        names[key] = file
    partial = output.with_suffix(".partial")
    with zipfile.ZipFile(partial, "w") as archive:
        for file in files:
            entry = zipfile.ZipInfo(file.name, date_time=FIXED_TIME)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.external_attr = 0o100644 << 16
            archive.writestr(entry, file.read_bytes(), compresslevel=9)
    partial.replace(output)


if __name__ == "__main__":
    pack(pathlib.Path(sys.argv[1]), [pathlib.Path(arg) for arg in sys.argv[2:]])
