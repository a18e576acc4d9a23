#!/usr/bin/python3
"""The release flavour's endpoint functions read no configuration at run time.

  check_endpoint_symbols.py <nm> <release object> <local object>

The release object defines every host function, offers no override and calls nothing that
reads the environment or a file. The local object, which a test may point elsewhere, must
show the override and its reading of the environment, so that a check blind to them fails.
"""

import subprocess
import sys

HOSTS = ["VersionHost", "ReportHost", "Mirror1Host", "Mirror2Host", "Mirror3Host", "WebHost"]
OVERRIDE = "endpoints::UseHosts"
READERS = ["getenv", "GetEnvironmentVariable", "fopen", "ifstream", "CreateFile", "RegQueryValue", "RegGetValue"]


def symbols(nm, path):
    """(defined, undefined) demangled symbol names of an object."""
    output = subprocess.run([nm, "-C", path], check=True, capture_output=True, text=True).stdout
    defined, undefined = [], []
    for line in output.splitlines():
        parts = line.split(maxsplit=2) if line[:1] != " " else ["", *line.split(maxsplit=1)]
        if len(parts) == 3:
            (undefined if parts[1] == "U" else defined).append(parts[2])
    return defined, undefined


def mentions(names, words):
    return sorted({word for word in words for name in names if word in name})


def main():
    nm, release, local = sys.argv[1:4]
    problems = []
    defined, undefined = symbols(nm, release)
    missing = [host for host in HOSTS if not any(f"endpoints::{host}" in name for name in defined)]
    if missing:
        problems.append(f"the release object does not define {', '.join(missing)}")
    if mentions(defined + undefined, [OVERRIDE]):
        problems.append("the release object has the override")
    if readers := mentions(undefined, READERS):
        problems.append(f"the release object calls {', '.join(readers)}")
    defined, undefined = symbols(nm, local)
    if not mentions(defined, [OVERRIDE]) or not mentions(undefined, ["getenv"]):
        problems.append("the local object shows no override reading the environment: the check sees nothing")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
