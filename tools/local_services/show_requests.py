#!/usr/bin/python3
"""Prints a local services request log (see local_services.py) for people to read."""

import sys


def main():
    with open(sys.argv[1], encoding="ascii") as log:
        for line in log:
            endpoint, method, path, headers, body = (line.rstrip("\n").split("\t") + [""] * 5)[:5]
            text = bytes.fromhex(body).decode("latin-1")
            print(f"{endpoint:8} {method} {path}" + (f"\n         body: {text}" if text else ""))


if __name__ == "__main__":
    main()
