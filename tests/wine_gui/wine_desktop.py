"""A desktop for a Windows GUI program under wine64, as the tests and the demo use it: a display
of its own (Xvfb with openbox), a Wine prefix of its own copied from a prepared template, and
the means to drive and read both (xdotool, ImageMagick's import, Wine's own reg).

The template is made once per build tree (`make-template`): a fresh prefix whose local-machine
Root store trusts the local CA, with the substitute for the skin's font reachable. Each desktop
copies it, so what one install writes (files, registry keys, shortcuts) no other test sees.

  wine_desktop.py make-template <prefix> <trust_in_root_store.exe> <CA certificate>...
"""

import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import wine_fonts

WINE = os.environ.get("OVELSTRA_WINE", "/usr/lib/wine/wine64")
WINESERVER = os.path.join(os.path.dirname(WINE), "wineserver")
# How often a registry query that failed is asked before its key counts as missing.
REG_QUERY_ATTEMPTS = 3


def wait_until(condition, timeout, what):
    """Polls `condition` until it gives a true value, which it returns; fails after `timeout` s."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"{what} did not happen within {timeout} s")
        time.sleep(0.1)


def wine_environment(prefix, display="", environment=None):
    env = dict(os.environ)
    env.update(environment or {})
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", DISPLAY=display)
    return env


def read_text(path):
    with open(path) as text:
        return text.read()


def wine_path(host_path):
    """A host path as a Windows program names it, through Wine's drive Z:."""
    return "Z:" + os.path.abspath(host_path).replace("/", "\\")


def template_fingerprint(certificates):
    """What a template was made from: the font substitute and the certificates, so that a
    template made from others (an older build's) is made again."""
    digest = hashlib.sha256()
    for path in (wine_fonts.SKIN_FONT_SUBSTITUTE, *certificates):
        with open(path, "rb") as source:
            digest.update(source.read())
    return digest.hexdigest()


def make_template(prefix, trust_program, certificates):
    """A fresh prefix whose Root store holds `certificates`; kept when it was made from the same."""
    prefix = os.path.abspath(prefix)  # Wine takes no other
    finished = os.path.join(prefix, "template-ready")
    fingerprint = template_fingerprint(certificates)
    if os.path.exists(finished) and read_text(finished) == fingerprint:
        return
    shutil.rmtree(prefix, ignore_errors=True)
    env = wine_environment(prefix)
    subprocess.run([WINE, "wineboot", "--init"], env=env, check=True, capture_output=True)
    wine_fonts.take_skin_font_substitute(WINE, env)
    subprocess.run([WINE, trust_program, *[wine_path(c) for c in certificates]], env=env, check=True)
    subprocess.run([WINESERVER, "-w"], env=env, check=True)
    with open(finished, "w") as marker:
        marker.write(fingerprint)


class WineDesktop:
    """Use as a context manager; everything it started is gone when the block ends. `environment`
    holds variables for the programs it runs besides the caller's own."""

    def __init__(self, template, log_pixels=None, screen="1280x800x24", environment=None):
        self.template = template
        self.log_pixels = log_pixels
        self.screen = screen
        self.environment = environment or {}
        self.processes = []

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="wine-desktop-")
        self.prefix = os.path.join(self.folder, "prefix")
        # The prefix's drive links (dosdevices) stay links.
        shutil.copytree(self.template, self.prefix, symlinks=True)
        self._start_display()
        if self.log_pixels:
            self.reg("add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                     "/d", str(self.log_pixels), "/f")
        return self

    def __exit__(self, *exc):
        subprocess.run([WINESERVER, "-k"], env=self.env(), capture_output=True)
        # The server writes the prefix's hives as it goes: the folder is removed after it.
        subprocess.run([WINESERVER, "-w"], env=self.env(), capture_output=True, timeout=30)
        for process in reversed(self.processes):
            if process.poll() is None:
                process.kill()
            process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)
        return False

    def _start_display(self):
        display_file = os.path.join(self.folder, "display")
        with open(display_file, "w") as out, open(os.path.join(self.folder, "xvfb.log"), "w") as log:
            self.processes.append(subprocess.Popen(
                ["Xvfb", "-displayfd", "1", "-screen", "0", self.screen, "-nolisten", "tcp", "-noreset"],
                stdout=out, stderr=log))
        number = wait_until(lambda: read_text(display_file).strip(), 10, "Xvfb's start")
        self.display = ":" + number
        with open(os.path.join(self.folder, "openbox.log"), "w") as log:
            self.processes.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                                                   stdout=log, stderr=log))
        wait_until(lambda: b"window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env(), capture_output=True).stdout,
            10, "openbox's start")

    def env(self):
        return wine_environment(self.prefix, getattr(self, "display", ""), self.environment)

    def drive_c(self, *parts):
        return os.path.join(self.prefix, "drive_c", *parts)

    def start(self, program, *arguments):
        """Starts a Windows program on this desktop; its output goes to the desktop's log."""
        with open(os.path.join(self.folder, os.path.basename(program) + ".log"), "a") as log:
            process = subprocess.Popen([WINE, program, *arguments], env=self.env(), stdout=log, stderr=log)
        self.processes.append(process)
        return process

    def wine(self, *arguments, timeout=60):
        """Runs a Windows program to its end: (exit code, output). One that has not ended after
        `timeout` s is ended and raises subprocess.TimeoutExpired."""
        result = subprocess.run([WINE, *arguments], env=self.env(), capture_output=True, text=True,
                                errors="replace", timeout=timeout)
        return result.returncode, result.stdout

    def reg(self, *arguments):
        return self.wine("reg", *arguments)

    def reg_value(self, key, name=None, view=64):
        """A registry value's data as `reg query` shows it, or None; `name` None is the key's
        default value; `view` is 32 or 64."""
        values = self.reg_values(key, view, *(["/ve"] if name is None else ["/v", name]))
        return None if values is None else values.get((name or "(Default)").lower())

    def reg_values(self, key, view=64, *selection):
        """{name in lower case: data} of a key's values as `reg query` shows them, or None when
        the key is missing. Read through Wine's reg: the prefix's hive files are written late.
        A failed query is asked again before the key counts as missing: on a busy machine
        reg once answered nothing for a key it had shown a moment before."""
        for _ in range(REG_QUERY_ATTEMPTS):
            code, output = self.reg("query", key, *selection, f"/reg:{view}")
            if code == 0:
                break
        else:
            return None
        values = {}
        for line in output.splitlines():
            # reg separates name, type and data by four spaces; a name may hold single ones.
            fields = re.split(" {4}", line.strip(), maxsplit=2)
            if len(fields) >= 2 and fields[1].startswith("REG_"):
                values[fields[0].lower()] = fields[2] if len(fields) == 3 else ""
        return values

    def xdotool(self, *arguments):
        result = subprocess.run(["xdotool", *arguments], env=self.env(), capture_output=True, text=True)
        return result.stdout.strip() if result.returncode == 0 else None

    def find_window(self, title):
        """The id of a shown window named exactly `title`, or None."""
        found = self.xdotool("search", "--onlyvisible", "--name", f"^{title}$")
        return found.splitlines()[0] if found else None

    def wait_for_window(self, title, timeout=60):
        return wait_until(lambda: self.find_window(title), timeout, f"window '{title}'")

    def wait_for_window_gone(self, title, timeout=60):
        wait_until(lambda: self.find_window(title) is None, timeout, f"window '{title}' closing")

    def window_geometry(self, window):
        """(x, y, width, height) of the window's client area on the screen."""
        output = self.xdotool("getwindowgeometry", "--shell", window)
        fields = dict(line.split("=", 1) for line in output.splitlines())
        return int(fields["X"]), int(fields["Y"]), int(fields["WIDTH"]), int(fields["HEIGHT"])

    def move_pointer(self, x, y):
        """Moves the pointer and waits until it is there; xdotool's --sync would wait for a move
        that never comes when it is there already."""
        here = self.xdotool("getmouselocation", "--shell")
        if here and f"X={x}\nY={y}\n" not in here + "\n":
            self.xdotool("mousemove", "--sync", str(x), str(y))

    def click(self, x, y):
        self.move_pointer(x, y)
        self.xdotool("click", "1")

    def key(self, *names):
        self.xdotool("key", "--clearmodifiers", *names)

    def screenshot(self, path, window=None):
        """The screen, or one window, as a PNG."""
        subprocess.run(["import", "-window", window or "root", path], env=self.env(), check=True,
                       capture_output=True)


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "make-template":
        make_template(sys.argv[2], sys.argv[3], sys.argv[4:])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
