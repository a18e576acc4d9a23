#!/usr/bin/env python3
"""Compiles every source above win32/ against the real Windows headers (mingw-w64), syntax only.

The project's include folders and definitions come from the Linux build's compile commands
(<build>/compile_commands.json). Platform headers come from mingw-w64 alone: the Linux system
folders are never searched, so a POSIX, /proc or GTK call, or a Windows declaration that the real
headers lack, fails the check. There are no Windows builds of the third-party libraries here, so
their headers are taken from the host's Linux copies, through a private folder that holds only
them (see THIRD_PARTY); winapi.h is reached through it too, without the stand-in's headers.

Limits: the third-party headers keep their Linux configuration (GLib's type sizes, libcurl's
build options), which is good enough for a syntax check only; POSIX names that mingw-w64 itself
provides on Windows (`access`, `unlink`, winpthreads) pass, as they would build there.

Usage: windows_compile_check.py [build folder, default build/local]
"""
import concurrent.futures
import json
import os
import pathlib
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CHECKED_FOLDERS = ["engine", "engine/product", "engine/fixed_wait", "engine/winhttp", "system", "zip/src",
                   "toolkit/src", "ui", "ui/core", "ui/directory", "ui/system_steps"]
# Folders of Windows-only sources, which the Linux build never compiles: each is checked with the
# flags of the folder whose library it belongs to. Their Linux counterparts (engine/curl,
# toolkit/src/canvas/cairo) are not checked at all.
WINDOWS_ONLY_FOLDERS = {"engine/winhttp": "engine"}
COMPILER = "x86_64-w64-mingw32-g++-posix"
MULTIARCH = "/usr/include/x86_64-linux-gnu"

# Third-party headers as (name in the private folder, host path). Each is a library's own
# header or folder; the folders that also hold glibc's headers (/usr/include and its multiarch
# folder) are never searched. libgcrypt is not among them: mingw-w64 has its own build.
THIRD_PARTY = [
    ("curl", f"{MULTIARCH}/curl"),
    ("zlib.h", "/usr/include/zlib.h"),
    ("zconf.h", "/usr/include/zconf.h"),
    ("libdeflate.h", "/usr/include/libdeflate.h"),
    ("pugixml.hpp", "/usr/include/pugixml.hpp"),
    ("pugiconfig.hpp", "/usr/include/pugiconfig.hpp"),
    ("fontconfig", "/usr/include/fontconfig"),
]
# Libraries whose headers are included from inside their own folder (<cairo.h>, <glib.h>).
THIRD_PARTY_FOLDERS = [
    "/usr/include/cairo",
    "/usr/include/pango-1.0",
    "/usr/include/harfbuzz",
    "/usr/include/glib-2.0",
    "/usr/include/gdk-pixbuf-2.0",
]

# GLib's configuration header is made for the platform GLib was built for; the host's says Unix,
# which makes GIO declare Unix credentials with POSIX types that Windows lacks. This one says
# Windows, as a Windows build of GLib would, and keeps the rest of the host's.
GLIBCONFIG_FOR_WINDOWS = """#include "/usr/lib/x86_64-linux-gnu/glib-2.0/include/glibconfig.h"
#undef G_OS_UNIX
#define G_OS_WIN32
#define G_PLATFORM_WIN32
"""


def make_private_includes(folder):
    """A fresh folder of links to winapi.h and the third-party headers only."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    (folder / "winapi.h").symlink_to(ROOT / "win32/include/winapi.h")
    (folder / "glibconfig.h").write_text(GLIBCONFIG_FOR_WINDOWS)
    for name, target in THIRD_PARTY:
        (folder / name).symlink_to(target)


def checked_sources():
    sources = []
    for relative in CHECKED_FOLDERS:
        sources += sorted((ROOT / relative).glob("*.cpp"))
    return sources


def project_flags(arguments, build):
    """The include folders inside the project (never win32/'s) and the definitions."""
    flags = []
    words = iter(arguments)
    for word in words:
        if word in ("-I", "-isystem", "-D"):
            word += next(words)
        if word.startswith("-D") or word.startswith("-std="):
            flags.append(word)
        elif word.startswith("-I"):
            folder = pathlib.Path(word[2:]).resolve()
            inside = folder.is_relative_to(ROOT) or folder.is_relative_to(build)
            if inside and not folder.is_relative_to(ROOT / "win32"):
                flags.append(f"-I{folder}")
    return flags


def compile_commands(build):
    path = build / "compile_commands.json"
    if not path.exists():
        sys.exit(f"{path} is missing: configure and build the Linux flavour there first")
    with open(path) as file:
        entries = json.load(file)
    commands = {}
    for entry in entries:
        arguments = entry.get("arguments") or entry["command"].split()
        commands[pathlib.Path(entry["file"]).resolve()] = arguments
    return commands


def arguments_for(source, commands):
    """The source's own compile command; for one the Linux build leaves out (a Windows-only
    source), that of a neighbour in the same folder, or in the folder it borrows flags from."""
    if source in commands:
        return commands[source]
    folder = source.parent.relative_to(ROOT).as_posix()
    flags_folder = ROOT / WINDOWS_ONLY_FOLDERS.get(folder, folder)
    neighbours = [arguments for path, arguments in commands.items() if path.parent == flags_folder]
    if not neighbours:
        sys.exit(f"{source.relative_to(ROOT)}: no source of its folder is in the Linux build")
    print(f"{source.relative_to(ROOT)}: not in the Linux build, checked with a neighbour's flags")
    return neighbours[0]


def check(source, flags):
    command = [COMPILER, "-fsyntax-only", "-Wall", "-Wextra", "-Werror", *flags, str(source)]
    result = subprocess.run(command, capture_output=True, text=True)
    return result.returncode == 0, result.stderr


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build/local").resolve()
    if shutil.which(COMPILER) is None:
        sys.exit(f"{COMPILER} is missing (package g++-mingw-w64-x86-64-posix)")
    commands = compile_commands(build)
    private = build / "windows-compile-check/include"
    make_private_includes(private)
    third_party = [f"-isystem{private}"] + [f"-isystem{folder}" for folder in THIRD_PARTY_FOLDERS]
    sources = checked_sources()
    flags = {source: project_flags(arguments_for(source, commands), build) + third_party
             for source in sources}
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        jobs = {source: pool.submit(check, source, flags[source]) for source in sources}
    failed = {source: job.result()[1] for source, job in jobs.items() if not job.result()[0]}
    for source, errors in failed.items():
        print(f"--- {source.relative_to(ROOT)}\n{errors}", file=sys.stderr)
    passed = len(sources) - len(failed)
    print(f"Windows compile check: {passed} of {len(sources)} sources compile against the mingw-w64 "
          "headers")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
