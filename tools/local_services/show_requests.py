#!/usr/bin/python3
"""Prints a local services request log (see local_services.py) for people to read.

    show_requests.py <log>                      every request, its body decoded
    show_requests.py --install-end-error <log>  the error field of the last install-end report
"""

import argparse
import urllib.parse


def requests(path):
    """The log's requests as (endpoint, method, path, body text)."""
    with open(path, encoding="ascii") as log:
        for line in log:
            endpoint, method, request_path, _headers, body = (line.rstrip("\n").split("\t") + [""] * 5)[:5]
            yield endpoint, method, request_path, bytes.fromhex(body).decode("latin-1")


def print_requests(path):
    for endpoint, method, request_path, text in requests(path):
        print(f"{endpoint:8} {method} {request_path}" + (f"\n         body: {text}" if text else ""))


def print_install_end_error(path):
    error = "(no report)"
    for _endpoint, _method, request_path, text in requests(path):
        if request_path.endswith("/install_end"):
            fields = dict(pair.split("=", 1) for pair in text.split("&") if "=" in pair)
            error = urllib.parse.unquote(fields.get("error", ""), encoding="latin-1")
    print(error)


def main():
    parser = argparse.ArgumentParser(description="Prints a local services request log.")
    parser.add_argument("--install-end-error", action="store_true",
                        help="print only the error field of the last install-end report")
    parser.add_argument("log")
    arguments = parser.parse_args()
    if arguments.install_end_error:
        print_install_end_error(arguments.log)
    else:
        print_requests(arguments.log)


if __name__ == "__main__":
    main()
