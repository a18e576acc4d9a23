#!/usr/bin/python3
"""Makes the benchmark's product archive and signs it.

  make_bench_archive.py <archive.zip> <signing.sec> [MiB]

About 4,000 files in some 300 folders, 256 MiB unpacked by default: 35 % random
bytes, 40 % compressible binary, 25 % text; "Ovelstra.exe" at the root. Packed by
Info-ZIP at level 6 and signed as the maker signs (tools/sign_archive.sh).
"""

import os
import random
import subprocess
import sys
import tempfile

FILES = 4000
FOLDERS = 300
WORDS = b"install product window archive mirror status report progress folder shortcut registry".split()


def random_bytes(rng, size):
    return rng.randbytes(size)


def compressible_bytes(rng, size):
    block = bytes(rng.randrange(16) for _ in range(4096))
    return (block * (size // len(block) + 1))[:size]


def text_bytes(rng, size):
    line = b" ".join(rng.choice(WORDS) for _ in range(12)) + b"\n"
    return (line * (size // len(line) + 1))[:size]


def main():
    archive, secret_key = os.path.abspath(sys.argv[1]), sys.argv[2]
    total = int(sys.argv[3] if len(sys.argv) > 3 else 256) * 1024 * 1024
    rng = random.Random(2019)
    kinds = [(0.35, random_bytes), (0.40, compressible_bytes), (0.25, text_bytes)]
    with tempfile.TemporaryDirectory() as stage:
        folders = [os.path.join(stage, "data", "f%03d" % (i // 30), "g%03d" % i) for i in range(FOLDERS)]
        for folder in folders:
            os.makedirs(folder)
        with open(os.path.join(stage, "Ovelstra.exe"), "wb") as main_executable:
            main_executable.write(b"MZ" + bytes(4094))
        for share, make in kinds:
            count = int(FILES * share)
            size = int(total * share) // count
            for i in range(count):
                path = os.path.join(folders[rng.randrange(FOLDERS)], "%s%04d.bin" % (make.__name__[0], i))
                with open(path, "wb") as out:
                    out.write(make(rng, size))
        if os.path.exists(archive):
            os.remove(archive)
        subprocess.run(["zip", "-q", "-r", "-6", "-X", archive, "."], cwd=stage, check=True)
    sign_archive = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "sign_archive.sh")
    subprocess.run(["/bin/sh", sign_archive, archive, secret_key], check=True)


if __name__ == "__main__":
    main()
