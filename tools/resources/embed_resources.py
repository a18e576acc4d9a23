#!/usr/bin/env python3
"""Turns a resource script into a C++ source that embeds the resources in the executable.

The script is the subset of the Windows resource-script language that the installer uses,
one resource a line:

    <name> <type> "<file>"

<name> is a number or an identifier; <type> is ICON, RCDATA, a number (24 is the manifest)
or an identifier or quoted string naming a custom type ("ZIPRES"). Lines starting with //
are comments. A file is looked for next to the script, then in each --search folder in turn
(for files the build makes). An ICON becomes an icon group of the given name plus one icon
per image, numbered from 1 across the script, as a Windows resource compiler lays them out.

The generated source registers every resource with win32::RegisterEmbeddedResources before
main. With --depfile it also writes the files read, for the build to track.
"""

import argparse
import os
import shlex
import struct
import sys

RT_ICON = 3
RT_RCDATA = 10
RT_GROUP_ICON = 14


class ScriptError(Exception):
    pass


def parse_key(token):
    """A resource name or type: an int for a number, else the upper-cased string."""
    if token.isdigit():
        number = int(token)
        if number > 0xFFFF:
            raise ScriptError(f"number out of range: {token}")
        return number
    return token.upper()


def parse_line(line):
    tokens = shlex.split(line, posix=True)
    if len(tokens) != 3:
        raise ScriptError("expected: <name> <type> \"<file>\"")
    name, kind, path = tokens
    return parse_key(name), kind, path.replace("\\", "/")


def find_file(path, script_dir, search_dirs):
    for folder in [script_dir] + search_dirs:
        candidate = os.path.join(folder, path)
        if os.path.isfile(candidate):
            return candidate
    raise ScriptError(f"file not found: {path} (looked in {', '.join([script_dir] + search_dirs)})")


def icon_resources(name, data, next_icon_id):
    """The icon group and its images from the bytes of a .ico file."""
    if len(data) < 6:
        raise ScriptError("icon file too short")
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1 or count == 0:
        raise ScriptError("not an icon file")
    if len(data) < 6 + 16 * count:
        raise ScriptError("icon directory truncated")
    group = bytearray(struct.pack("<HHH", 0, 1, count))
    images = []
    for index in range(count):
        width, height, colours, zero, planes, bits, size, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * index)
        if offset + size > len(data):
            raise ScriptError(f"icon image {index} lies outside the file")
        icon_id = next_icon_id + index
        group += struct.pack("<BBBBHHIH", width, height, colours, zero, planes, bits, size, icon_id)
        images.append((RT_ICON, icon_id, data[offset:offset + size]))
    return [(RT_GROUP_ICON, name, bytes(group))] + images


def read_script(script_path, search_dirs):
    """The resources of the script as (type, name, bytes), and the files read."""
    script_dir = os.path.dirname(os.path.abspath(script_path))
    resources = []
    files_read = []
    next_icon_id = 1
    with open(script_path, encoding="utf-8-sig") as script:
        for number, line in enumerate(script, 1):
            stripped = line.strip()
            if not stripped or stripped.startswith("//"):
                continue
            try:
                name, kind, path = parse_line(stripped)
                source = find_file(path, script_dir, search_dirs)
                with open(source, "rb") as handle:
                    data = handle.read()
                files_read.append(source)
                if kind.upper() == "ICON":
                    group = icon_resources(name, data, next_icon_id)
                    next_icon_id += len(group) - 1
                    resources += group
                elif kind.upper() == "RCDATA":
                    resources.append((RT_RCDATA, name, data))
                else:
                    resources.append((parse_key(kind), name, data))
            except (ScriptError, ValueError) as error:
                raise ScriptError(f"{script_path}:{number}: {error}") from None
    return resources, files_read


def c_string(data):
    """A C++ string literal of the bytes, in lines; octal escapes are always three digits.

    "?" is escaped too: two of them before certain characters would read as a trigraph.
    """
    pieces = []
    line = ""
    for byte in data:
        char = chr(byte)
        if 32 <= byte < 127 and char not in '\\"?':
            line += char
        else:
            line += f"\\{byte:03o}"
        if len(line) >= 96:
            pieces.append(f'    "{line}"')
            line = ""
    if line or not pieces:
        pieces.append(f'    "{line}"')
    return "\n".join(pieces)


def key_fields(key):
    if isinstance(key, int):
        return f"nullptr, {key}"
    escaped = key.replace("\\", "\\\\").replace('"', '\\"')
    return f'"{escaped}", 0'


def generate(resources, script_path):
    out = [f"// Made by tools/resources/embed_resources.py from {os.path.basename(script_path)}.",
           '#include "win32_stand_in/embedded_resources.h"', "", "namespace {", ""]
    for index, (_, _, data) in enumerate(resources):
        out.append(f"alignas(8) const char data{index}[] =\n{c_string(data)};")
    out += ["", "const win32::EmbeddedResource resources[] = {"]
    for index, (kind, name, data) in enumerate(resources):
        out.append(f"    {{{key_fields(kind)}, {key_fields(name)}, "
                   f"reinterpret_cast<const unsigned char*>(data{index}), {len(data)}}},")
    out += ["};", "",
            "[[maybe_unused]] const bool registered = (win32::RegisterEmbeddedResources(resources), true);",
            "", "}  // namespace", ""]
    return "\n".join(out)


def depfile_text(output, files):
    def escape(path):
        return path.replace(" ", "\\ ")
    return f"{escape(output)}: " + " \\\n  ".join(escape(path) for path in files) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("script")
    parser.add_argument("--output", required=True)
    parser.add_argument("--search", action="append", default=[])
    parser.add_argument("--depfile")
    args = parser.parse_args()
    try:
        resources, files_read = read_script(args.script, args.search)
    except (ScriptError, OSError) as error:
        print(f"embed_resources: {error}", file=sys.stderr)
        return 1
    source = generate(resources, args.script)
    temporary = args.output + ".tmp"
    with open(temporary, "w", encoding="utf-8") as handle:
        handle.write(source)
    os.replace(temporary, args.output)
    if args.depfile:
        with open(args.depfile, "w", encoding="utf-8") as handle:
            handle.write(depfile_text(args.output, [os.path.abspath(args.script)] + files_read))
    return 0


if __name__ == "__main__":
    sys.exit(main())
