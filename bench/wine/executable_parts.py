#!/usr/bin/python3
"""What each part of ovelstra_setup.exe costs: relinks the program from its relink kit with a
link map, strips it, and prints the stripped size with the bytes each part brings (code,
read-only data, data, unwind tables, resources), from the map's input sections.

  executable_parts.py <Windows tree>
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

COMPILER = "x86_64-w64-mingw32-g++-posix"
STRIP = "x86_64-w64-mingw32-strip"
# Sections that take room in the file; .bss and the debugging sections do not (or go with strip).
SECTIONS = (".text", ".rdata", ".data", ".pdata", ".xdata", ".rsrc", ".tls", ".CRT", ".idata", ".reloc")

# The first pattern an input's path matches names its part.
PARTS = (
    ("resources (skin package, icon, manifest)", r"installer\.rc"),
    ("toolkit", r"toolkit__"),
    ("engine", r"engine__libengine"),
    ("zip reader", r"zip__"),
    ("system steps", r"system__"),
    ("wizard", r"ui__|engine__libproduct|engine__libfixed_wait|engine__libinstall_status"),
    ("libgcrypt", r"libgcrypt"),
    ("libgpg-error", r"libgpg-error"),
    ("zlib", r"libz\.a"),
    ("C++ runtime (libstdc++)", r"libstdc\+\+|libsupc\+\+"),
    ("C runtime, GCC support, threads", r"libmingw|libmsvcrt|libgcc|crt2|crtbegin|crtend|libwinpthread|dllcrt"),
    ("Windows import stubs", r"lib[a-z0-9_]+\.a\(d[0-9]+\.o\)|lib(kernel32|user32|gdi32|advapi32|shell32|ole32|"
                             r"oleaut32|uuid|winhttp|crypt32|ws2_32|dwrite|windowscodecs|shlwapi|oleacc|psapi)\.a"),
)


def part_of(source):
    for name, pattern in PARTS:
        if re.search(pattern, source):
            return name
    return "other"


def section_sizes(map_file):
    """Bytes per part, from the map's input-section lines (" .text 0xADDR 0xSIZE input")."""
    line_pattern = re.compile(r"^ (\.\S+)\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$")
    name_only = re.compile(r"^ (\.\S+)$")
    sizes = {}
    pending = None
    with open(map_file, encoding="utf-8", errors="replace") as lines:
        # What comes before the memory map is what garbage collection threw away.
        for line in lines:
            if line.startswith("Linker script and memory map"):
                break
        for line in lines:
            line = line.rstrip("\n")
            if pending:
                # A long section name puts its address, size and input on the next line.
                line = " " + pending + " " + line.strip()
                pending = None
            alone = name_only.match(line)
            if alone:
                pending = alone.group(1)
                continue
            match = line_pattern.match(line)
            if not match:
                continue
            section, size, source = match.group(1), int(match.group(2), 16), match.group(3)
            if size and section.split("$")[0].startswith(SECTIONS):
                part = part_of(source)
                sizes[part] = sizes.get(part, 0) + size
    return sizes


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    kit = os.path.join(os.path.abspath(sys.argv[1]), "relink-kit", "ovelstra_setup")
    with tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, "kit")
        shutil.copytree(kit, copy)
        subprocess.run([COMPILER, "@link.rsp", "-Wl,-Map=parts.map"], cwd=copy, check=True)
        stripped = os.path.join(work, "stripped.exe")
        subprocess.run([STRIP, "-o", stripped, os.path.join(copy, "ovelstra_setup.exe")], check=True)
        total = os.path.getsize(stripped)
        sizes = section_sizes(os.path.join(copy, "parts.map"))
    print(f"ovelstra_setup.exe stripped: {total} bytes ({total / 1048576:.2f} MiB)")
    counted = sum(sizes.values())
    for part, size in sorted(sizes.items(), key=lambda item: -item[1]):
        print(f"  {part:45} {size / 1024:8.0f} KiB  {100 * size / total:5.1f} %")
    print(f"  {'headers, alignment, import tables':45} {(total - counted) / 1024:8.0f} KiB  "
          f"{100 * (total - counted) / total:5.1f} %")


if __name__ == "__main__":
    main()
