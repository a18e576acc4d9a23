#!/usr/bin/python3
"""Links a Windows program and collects what relinking it takes, minus the LGPL libraries.

  collect_relink_kit.py <kit folder> <build folder> <library>... -- <link command>...

Used as the program's linker launcher: runs the link command as it is, then writes the kit
afresh: every object file and static library of the build folder that the command reads
(response files opened, CMake's objects.a included) under inputs/, the command itself as
link.rsp naming them there, and README.txt. The libraries named before "--" (libgcrypt and
libgpg-error) stay out of the kit: the command names them by -l, so whoever relinks puts a
folder holding their own build first with -L. Static linking of an LGPL library asks for
this; see docs/windows.md.
"""

import os
import shlex
import shutil
import subprocess
import sys

README = """Relinking {program} with another build of {libraries}

{program} links {libraries} statically (the -l{first} and following flags in link.rsp). To link it against a build of your own:

    cd <this folder>
    {compiler} -L<folder with your lib*.a> @link.rsp

inputs/ holds the program's own object files and static libraries as the build linked them;
link.rsp is the build's link command (-L<folder> first puts your libraries ahead of the
system's). With the same libraries the result is the same program, byte for byte.

The build linked {versions}; notices/ holds the LGPL (COPYING.LIB) and their copyright files.
"""
LICENCE = "/usr/share/common-licenses/LGPL-2.1"


def debian_package(library):
    return "lib" + library + "-mingw-w64-dev"


def package_version(package):
    return subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package], capture_output=True, text=True,
                          check=True).stdout


def write_notices(kit, libraries):
    notices = os.path.join(kit, "notices")
    os.makedirs(notices)
    shutil.copyfile(LICENCE, os.path.join(notices, "COPYING.LIB"))
    for library in libraries:
        shutil.copyfile(os.path.join("/usr/share/doc", debian_package(library), "copyright"),
                        os.path.join(notices, "lib" + library + "-copyright.txt"))


def expanded(arguments, folder):
    """The link command with its response files read in, as the linker would."""
    result = []
    for argument in arguments:
        if argument.startswith("@") and os.path.isfile(os.path.join(folder, argument[1:])):
            with open(os.path.join(folder, argument[1:]), encoding="utf-8") as response:
                result.extend(expanded(shlex.split(response.read()), folder))
        else:
            result.append(argument)
    return result


def is_build_input(argument, folder, build):
    if not argument.endswith((".a", ".obj", ".o")) or argument.startswith("-"):
        return False
    path = os.path.realpath(os.path.join(folder, argument))
    return os.path.isfile(path) and path.startswith(build + os.sep)


def kit_name(path, build):
    """A name in inputs/ that keeps apart same-named files of different folders."""
    return os.path.relpath(path, build).replace(os.sep, "__")


def write_kit(kit, build, command, libraries):
    folder = os.getcwd()
    compiler, arguments = command[0], expanded(command[1:], folder)
    # A library given by path could not be replaced by -L: that would be no kit.
    missing = [library for library in libraries if "-l" + library not in arguments]
    if missing:
        sys.exit("collect_relink_kit.py: the link command does not name " + ", ".join(missing) + " by -l")
    shutil.rmtree(kit, ignore_errors=True)
    os.makedirs(os.path.join(kit, "inputs"))
    kept = []
    program = "the program"
    for index, argument in enumerate(arguments):
        if is_build_input(argument, folder, build):
            path = os.path.realpath(os.path.join(folder, argument))
            name = os.path.join("inputs", kit_name(path, build))
            shutil.copyfile(path, os.path.join(kit, name))
            kept.append(name)
        else:
            if index > 0 and arguments[index - 1] == "-o":
                program = os.path.basename(argument)
                argument = program
            kept.append(argument)
    with open(os.path.join(kit, "link.rsp"), "w", encoding="utf-8") as response:
        response.write(shlex.join(kept) + "\n")
    write_notices(kit, libraries)
    versions = ", ".join(debian_package(library) + " " + package_version(debian_package(library))
                         for library in libraries)
    with open(os.path.join(kit, "README.txt"), "w", encoding="utf-8") as readme:
        readme.write(README.format(program=program, first=libraries[0], versions=versions,
                                   libraries=" and ".join("lib" + library for library in libraries),
                                   compiler=os.path.basename(compiler)))


def main():
    if "--" not in sys.argv or sys.argv.index("--") < 3:
        sys.exit(__doc__)
    separator = sys.argv.index("--")
    kit, build = sys.argv[1], os.path.realpath(sys.argv[2])
    libraries, command = sys.argv[3:separator], sys.argv[separator + 1:]
    linked = subprocess.run(command)
    if linked.returncode != 0:
        return linked.returncode
    write_kit(kit, build, command, libraries)
    return 0


if __name__ == "__main__":
    sys.exit(main())
