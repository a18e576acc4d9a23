#!/usr/bin/python3
"""Checks that Windows programs import only Windows' own DLLs: none that the mingw tree
ships (its C++ runtime, winpthread, zlib, libgcrypt), which would have to travel beside them.

  check_system_imports.py <objdump> <program>...
"""

import os
import subprocess
import sys

MINGW_TREES = ("/usr/x86_64-w64-mingw32", "/usr/lib/gcc/x86_64-w64-mingw32")


def mingw_dlls():
    names = set()
    for tree in MINGW_TREES:
        for _, _, files in os.walk(tree):
            names.update(name.lower() for name in files if name.lower().endswith(".dll"))
    return names


def imported_dlls(objdump, program):
    listing = subprocess.run([objdump, "-p", program], capture_output=True, text=True, check=True).stdout
    return [line.split(":", 1)[1].strip() for line in listing.splitlines() if line.strip().startswith("DLL Name:")]


def main():
    objdump, programs = sys.argv[1], sys.argv[2:]
    shipped = mingw_dlls()
    failures = []
    for program in programs:
        imports = imported_dlls(objdump, program)
        foreign = [name for name in imports if name.lower() in shipped]
        if foreign:
            failures.append(f"{os.path.basename(program)} imports {', '.join(foreign)}")
        else:
            print(f"{os.path.basename(program)}: {', '.join(sorted(imports, key=str.lower))}")
    if failures:
        sys.exit("\n".join(failures))
    return 0


if __name__ == "__main__":
    sys.exit(main())
