#!/usr/bin/python3
"""Figures of the Windows build under Wine beside the same work on Linux, in one run.

  wine_figures.py <Linux local tree> <Windows local tree> [MiB, default 256] [rounds, default 3]

Download: MiB of random bytes from the local primary mirror, through DownloadToFile in the
Windows build (WinHTTP) under wine64 against the curl command line on Linux, alternately, from
the same services. The engine's time is taken inside its process; Wine's start-up is printed
on its own.

Install: tools/headless_install on a product archive of MiB (bench/ui/make_bench_archive.py),
whole runs from start to exit, the Windows build under wine64 in a prefix of its own against
the Linux build on the stand-in, each against services with its own tree's keys. Both include
the installer's fixed waits (one second after the download, and after the registration).

First frame: ovelstra_setup.exe under wine64 against a plain Win32 window that paints the same
first page with the same backends (wine_bare_content_window.exe), through bench/ui's first-frame
harness on a private display (the Linux tree must have built bench_ui_first_frame).

Wine is not Windows: every Windows figure here is Wine's own (its WinHTTP, its files over the
host's). Uses the fixed local ports: run it in a private network namespace
(unshare -n sh -c 'ip link set lo up && ...') or not alongside the tests.
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
FIXTURE = os.path.join(ROOT, "tests", "support", "local_services_fixture.py")
MAKE_ARCHIVE = os.path.join(ROOT, "bench", "ui", "make_bench_archive.py")
SIGN_ARCHIVE = os.path.join(ROOT, "tools", "sign_archive.sh")
WINE = shutil.which("wine64") or "/usr/lib/wine/wine64"
WINESERVER = shutil.which("wineserver") or "/usr/lib/wine/wineserver"
XVFB_SESSION = os.path.join(ROOT, "tests", "support", "xvfb_session.sh")


class Tree:
    """A local-flavour build tree: its endpoints and trust material, from its CMake cache."""

    def __init__(self, path):
        self.path = os.path.abspath(path)
        self.cache = {}
        with open(os.path.join(self.path, "CMakeCache.txt"), encoding="utf-8") as cache:
            for line in cache:
                name, _, value = line.rstrip("\n").partition("=")
                self.cache[name.split(":")[0]] = value
        if self.cache.get("OVELSTRA_FLAVOUR") != "local":
            sys.exit(f"{self.path} is not a local-flavour tree")
        self.trust = self.cache["OVELSTRA_LOCAL_DIR"]

    def endpoint(self, name):
        return self.cache[name]

    def start_services(self, run):
        subprocess.run([sys.executable, FIXTURE, "start", run,
                        "--version", self.endpoint("OVELSTRA_VERSION_HOST"),
                        "--report", self.endpoint("OVELSTRA_REPORT_HOST"),
                        "--mirror1", self.endpoint("OVELSTRA_MIRROR1_HOST"),
                        "--mirror2", self.endpoint("OVELSTRA_MIRROR2_HOST"),
                        "--mirror3", self.endpoint("OVELSTRA_MIRROR3_ADDR") + ":8000",
                        "--cert", os.path.join(self.trust, "server.pem"),
                        "--key", os.path.join(self.trust, "server.key")],
                       check=True, stdout=subprocess.DEVNULL)
        # Straight to the primary mirror, so no version retries wait in between.
        mirror = "http://" + self.endpoint("OVELSTRA_MIRROR1_HOST") + "/products/ovelstra.zip"
        answer = json.dumps({"code": 0, "durl": mirror})
        with open(os.path.join(run, "behaviour.json"), "w", encoding="ascii") as behaviour:
            json.dump({"version": {"mode": "answer", "body": answer}}, behaviour)

    @staticmethod
    def stop_services(run):
        subprocess.run([sys.executable, FIXTURE, "stop", run], check=True)


def windows_path(host_path):
    return "Z:" + host_path.replace("/", "\\")


def timed(command, env=None):
    """Wall seconds of a command that must succeed, and its output."""
    start = time.monotonic()
    done = subprocess.run(command, env=env, capture_output=True, text=True)
    seconds = time.monotonic() - start
    if done.returncode != 0:
        sys.exit(f"{command[0]} failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    return seconds, done.stdout


def wine_environment(prefix):
    return dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")


def print_ratio(label, ours, theirs, tool):
    print(f"{label}: {statistics.median(ours):.2f} s under Wine, {statistics.median(theirs):.2f} s {tool}, "
          f"ratio {statistics.median(ours) / statistics.median(theirs):.2f}")


def download_figures(windows, work, wine, mebibytes, rounds):
    run = os.path.join(work, "services-download")
    windows.start_services(run)
    try:
        with open(os.path.join(run, "files", "big.bin"), "wb") as big:
            big.write(os.urandom(mebibytes * 1024 * 1024))
        url = "http://" + windows.endpoint("OVELSTRA_MIRROR1_HOST") + "/products/big.bin"
        program = os.path.join(windows.path, "bench", "wine", "wine_download_once.exe")
        target = os.path.join(work, "downloaded.bin")
        ours, whole, curl, peaks = [], [], [], []
        for _ in range(rounds):
            seconds, output = timed([WINE, program, url, windows_path(target)], wine)
            transfer, peak = output.split()
            ours.append(float(transfer))
            whole.append(seconds)
            peaks.append(int(peak))
            os.remove(target)
            curl.append(timed(["curl", "-s", "-f", "-o", target, url])[0])
            os.remove(target)
        print_ratio(f"download of {mebibytes} MiB (WinHTTP, inside the process)", ours, curl, "curl on Linux")
        print(f"  the same with Wine's start-up: {statistics.median(whole):.2f} s; "
              f"peak working set {max(peaks) // 1024} MiB")
    finally:
        Tree.stop_services(run)


def signed_copies(linux, windows, work, mebibytes):
    """The product archive signed with each tree's key: {name: (tree, folder holding it)}."""
    archive = os.path.join(work, "archive", "ovelstra.zip")
    os.makedirs(os.path.dirname(archive))
    subprocess.run([sys.executable, MAKE_ARCHIVE, archive, os.path.join(linux.trust, "signing.sec"),
                    str(mebibytes)], check=True)
    copies = {}
    for name, tree in (("linux", linux), ("windows", windows)):
        folder = os.path.join(work, "archive-" + name)
        os.makedirs(folder)
        shutil.copyfile(archive, os.path.join(folder, "ovelstra.zip"))
        subprocess.run(["/bin/sh", SIGN_ARCHIVE, os.path.join(folder, "ovelstra.zip"),
                        os.path.join(tree.trust, "signing.sec")], check=True)
        copies[name] = (tree, folder)
    return copies


def timed_install(tree, archive_folder, run, command, env):
    """One whole headless install against fresh services serving the signed archive."""
    tree.start_services(run)
    try:
        for name in ("ovelstra.zip", "ovelstra.zip.minisig"):
            shutil.copyfile(os.path.join(archive_folder, name), os.path.join(run, "files", name))
        return timed(command, env)[0]
    finally:
        Tree.stop_services(run)


def install_figures(linux, windows, work, wine_prefix, mebibytes, rounds):
    copies = signed_copies(linux, windows, work, mebibytes)
    linux_program = os.path.join(linux.path, "tools", "headless_install", "headless_install")
    windows_program = os.path.join(windows.path, "tools", "headless_install", "headless_install.exe")
    run = os.path.join(work, "services-install")
    on_linux, under_wine = [], []
    for round_number in range(rounds):
        # The chosen directory exists, as the wizard requires.
        folder = f"Bench{round_number}"
        os.makedirs(os.path.join(wine_prefix, "drive_c", folder))
        under_wine.append(timed_install(windows, copies["windows"][1], run, [WINE, windows_program, "C:\\" + folder],
                                        wine_environment(wine_prefix)))
        shutil.rmtree(os.path.join(wine_prefix, "drive_c", folder))
        stand_in = os.path.join(work, "prefix-" + folder)
        os.makedirs(os.path.join(stand_in, "drive_c", folder))
        on_linux.append(timed_install(linux, copies["linux"][1], run, [linux_program, "C:\\" + folder],
                                      dict(os.environ, OVELSTRA_PREFIX=stand_in)))
        shutil.rmtree(stand_in)
    print_ratio(f"headless install of a {mebibytes} MiB product", under_wine, on_linux, "on Linux (stand-in)")


def first_frame_figures(linux, windows, work, rounds):
    harness = os.path.join(linux.path, "bench", "ui", "bench_ui_first_frame")
    if not os.path.exists(harness):
        print(f"first frame: left out, {harness} is not built (cmake --build <Linux tree> --target bench_ui_first_frame)")
        return
    prefix = os.path.join(work, "prefix-first-frame")
    wine = wine_environment(prefix)
    subprocess.run([WINE, "wineboot", "-i"], env=wine, check=True, capture_output=True)
    # A server that stays, as on a desktop where Windows programs ran before.
    subprocess.run([WINESERVER, "-p"], env=wine, check=True)
    starters = []
    for program in (os.path.join(windows.path, "ui", "ovelstra_setup.exe"),
                    os.path.join(windows.path, "bench", "wine", "wine_bare_content_window.exe")):
        starter = os.path.join(work, os.path.basename(program) + ".sh")
        with open(starter, "w", encoding="utf-8") as script:
            script.write(f"#!/bin/sh\nexec '{WINE}' '{program}'\n")
        os.chmod(starter, 0o755)
        starters.append(starter)
    # Into a file: Wine's own processes outlive the harness and would hold a pipe open.
    report = os.path.join(work, "first-frame.txt")
    try:
        with open(report, "w", encoding="utf-8") as out:
            done = subprocess.run([XVFB_SESSION, harness, *starters, str(max(rounds, 5))], env=wine,
                                  stdout=out, stderr=subprocess.STDOUT)
    finally:
        subprocess.run([WINESERVER, "-k"], env=wine, check=False)
    with open(report, encoding="utf-8") as out:
        output = out.read()
    if done.returncode != 0:
        sys.exit(f"first frame failed:\n{output}")
    print("first frame under Wine, ovelstra_setup.exe (wizard) against a bare Win32 window drawing the same page:")
    for line in output.splitlines():
        if line.startswith(("first frame", "processor time", "peak memory")):
            print("  " + line.replace(" (goal <= 1.2)", ""))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    linux, windows = Tree(sys.argv[1]), Tree(sys.argv[2])
    mebibytes = int(sys.argv[3]) if len(sys.argv) > 3 else 256
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    with tempfile.TemporaryDirectory(prefix="wine-figures-") as work:
        wine_prefix = os.path.join(work, "wine-prefix")
        wine = wine_environment(wine_prefix)
        subprocess.run([WINE, "wineboot", "-i"], env=wine, check=True, capture_output=True)
        start_up = [timed([WINE, "cmd", "/c", "exit"], wine)[0] for _ in range(rounds)]
        print(f"Wine's start-up (cmd /c exit): {statistics.median(start_up):.2f} s")
        first_frame_figures(linux, windows, work, rounds)
        download_figures(windows, work, wine, mebibytes, rounds)
        install_figures(linux, windows, work, wine_prefix, mebibytes, rounds)
        # The prefix goes with the folder once Wine has let go of it.
        subprocess.run([WINESERVER, "-w"], env=wine, check=False)


if __name__ == "__main__":
    main()
