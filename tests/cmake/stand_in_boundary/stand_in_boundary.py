#!/usr/bin/env python3
"""Checks in the build's compile commands that no source of a layer above win32/ is compiled with
the stand-in's internal headers on its include path, while the stand-in's own sources are: so an
include of "win32_stand_in/..." above win32/ fails the Linux build, as it fails the Windows one.

Usage: stand_in_boundary.py <source folder> <build folder> <internal include folder>
"""
import json
import pathlib
import shlex
import sys

LAYERS_ABOVE = ["zip", "engine", "system", "toolkit", "ui"]


def include_folders(entry):
    arguments = entry.get("arguments") or shlex.split(entry["command"])
    folders = []
    words = iter(arguments)
    for word in words:
        if word in ("-I", "-isystem", "-iquote"):
            word += next(words)
        for flag in ("-I", "-isystem", "-iquote"):
            if word.startswith(flag):
                folders.append(pathlib.Path(entry["directory"], word[len(flag):]).resolve())
                break
    return folders


def main():
    source, build, internal = (pathlib.Path(argument).resolve() for argument in sys.argv[1:4])
    with open(build / "compile_commands.json") as file:
        entries = json.load(file)
    above = [source / layer for layer in LAYERS_ABOVE]
    reached_by_stand_in = 0
    crossings = []
    for entry in entries:
        path = pathlib.Path(entry["directory"], entry["file"]).resolve()
        if internal not in include_folders(entry):
            continue
        if any(path.is_relative_to(layer) for layer in above):
            crossings.append(path.relative_to(source))
        elif path.is_relative_to(source / "win32"):
            reached_by_stand_in += 1
    for path in crossings:
        print(f"{path}: compiled with the stand-in's internal headers ({internal})")
    if reached_by_stand_in == 0:
        print(f"no source of win32/ is compiled with {internal}: the check looks at the wrong folder")
        return 1
    print(f"{reached_by_stand_in} sources of win32/ reach the stand-in's internal headers; "
          f"{len(crossings)} sources above win32/ do")
    return 1 if crossings else 0


if __name__ == "__main__":
    sys.exit(main())
