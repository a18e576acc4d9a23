#!/usr/bin/python3
"""Relinks a program from its relink kit alone, as the kit's README says, and checks that the
result is the program the build linked, byte for byte.

  check_relink_kit.py <compiler> <kit folder> <program>
"""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    compiler, kit, program = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, "kit")
        shutil.copytree(kit, copy)
        subprocess.run([compiler, "@link.rsp"], cwd=copy, check=True)
        relinked = os.path.join(copy, os.path.basename(program))
        if not filecmp.cmp(relinked, program, shallow=False):
            sys.exit(f"relinking from {kit} gave another program than {program}")
    print(f"relinked {os.path.basename(program)} from the kit alone: the same bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
