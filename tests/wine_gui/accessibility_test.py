"""The wizard under wine64 as a screen reader meets it on Windows. screen_reader.exe reads each
page's and small window's client object from another process (AccessibleObjectFromWindow with
OBJID_CLIENT, then AccessibleChildren), as a screen reader does, and does the default actions:
every control that acts is named, on every page and small window; the objects stand where the
windows are on the screen; the directory field is named by its label and holds the directory;
the progress bar gives its value; and a whole install runs by default actions alone. Then
window_gone_check.exe holds the wizard's object in its own process past the window.

  accessibility_test.py <ovelstra_setup.exe> <screen_reader.exe> <window_gone_check.exe>

The demo archive and what starts the local services come through the environment, as for the
other wizard tests (wizard_driver.py).
"""

import json
import os
import re
import subprocess
import sys

from wine_desktop import WINE, WineDesktop, wait_until
from wizard_driver import LocalServices

WIZARD, LICENCE, EXIT_CONFIRMATION = "OvelstraSetup", "eulaTxt", "SmartMessageBox"
STATE_FOCUSABLE, STATE_OFFSCREEN, STATE_INVISIBLE = 0x100000, 0x10000, 0x8000
CHILDID_SELF = 0

WINDOW_BUTTONS = [("push button", "Minimize"), ("push button", "Close")]
CONFIGURATION = WINDOW_BUTTONS + [("push button", "INSTALL"), ("link", "License Agreement"),
                                  ("push button", "Customize Installation")]

# The pages and small windows in the order the run meets them: the default actions that lead
# there (window, name of the child), the window read, the controls that act there in reading
# order as (role, name), and other children it shows as (role, name): a pattern of their value.
PAGES = [
    ("configuration page", [], WIZARD, CONFIGURATION,
     {("static text", "By clicking 'Install', You agree to the "): ""}),
    ("its path area", [(WIZARD, "Customize Installation")], WIZARD,
     CONFIGURATION + [("editable text", "Installation Path"), ("push button", "Browse…")],
     {("editable text", "Installation Path"): r"C:\\Program Files \(x86\)"}),
    ("licence window", [(WIZARD, "License Agreement")], LICENCE, [("push button", "Close")],
     {("static text", "OVELSTRA END USER LICENSE AGREEMENT"): ""}),
    ("exit confirmation", [(LICENCE, "Close"), (WIZARD, "Close")], EXIT_CONFIRMATION,
     [("push button", "Close"), ("push button", "yes"), ("push button", "cancel")],
     {("static text", "Do you want to exit setup now? "): ""}),
    ("progress page", [(EXIT_CONFIRMATION, "cancel"), (WIZARD, "INSTALL")], WIZARD, [("push button", "HIDE")],
     {("progress bar", "Installation progress"): r"\d+%"}),
    ("finish page", [], WIZARD, WINDOW_BUTTONS + [("push button", "Start Now")], {}),
]

# The version service answers slowly (its body in two parts a second apart), so that the
# progress page stays long enough to be read.
SLOW_VERSION = {"version": {"mode": "answer", "parts": ['{"code":1,', '"msg":"no version"}'], "part_delay": 1.0}}


class Seen:
    """One line of screen_reader.exe's list."""

    def __init__(self, line):
        fields = line.split("\t")
        self.id, self.role, self.state = int(fields[0]), fields[1], int(fields[2], 16)
        self.rect = tuple(int(n) for n in fields[3].split(","))
        self.hit, self.name, self.value = int(fields[4]), fields[5], fields[6]

    def acts(self):
        return self.id != CHILDID_SELF and self.state & STATE_FOCUSABLE and not self.state & STATE_OFFSCREEN

    def __eq__(self, other):
        return vars(self) == vars(other)

    def __repr__(self):
        return f"[{self.role} '{self.name}' {self.value!r} 0x{self.state:08X} {self.rect}]"


NO_WINDOW, CHANGED_WHILE_READ = 2, 5  # screen_reader.exe's exit codes that mean "read again"


class ScreenReader:
    def __init__(self, desktop, program):
        self.desktop = desktop
        self.program = program

    def run(self, *arguments):
        return subprocess.run([WINE, self.program, *arguments], env=self.desktop.env(), capture_output=True,
                              text=True, encoding="utf-8", errors="replace", timeout=60)

    def read(self, title):
        """The client area first, then its children; None while the window is not there or its
        page changed while it was read."""
        result = self.run("list", title)
        if result.returncode in (NO_WINDOW, CHANGED_WHILE_READ):
            return None
        if result.returncode != 0:
            raise AssertionError(f"screen_reader list {title}: {result.returncode} {result.stderr.strip()}")
        return [Seen(line) for line in result.stdout.splitlines() if line]

    def act(self, title, name):
        result = wait_until(lambda: self.unless_changed(self.run("act", title, name)), 10, f"reading {title}")
        if result.returncode != 0:
            raise AssertionError(f"screen_reader act {title} '{name}': {result.returncode} {result.stderr.strip()}")


    @staticmethod
    def unless_changed(result):
        return None if result.returncode == CHANGED_WHILE_READ else result


def acting(seen):
    return [(s.role, s.name) for s in seen if s.acts()]


def shows(seen, role, name, pattern):
    return any(s.role == role and s.name == name and not s.state & (STATE_OFFSCREEN | STATE_INVISIBLE)
               and re.fullmatch(pattern, s.value) for s in seen)


def page_is_shown(seen, expected_acting, expected_shown):
    return seen and acting(seen) == expected_acting and all(
        shows(seen, role, name, pattern) for (role, name), pattern in expected_shown.items())


def overlaps(one, other):
    x, y, width, height = one
    left, top, other_width, other_height = other
    return x < left + other_width and left < x + width and y < top + other_height and top < y + height


def check_page(desktop, reader, page, title, expected_acting, expected_shown):
    read = []  # what was read meanwhile, for the failure's message

    def shown():
        seen = reader.read(title)
        if seen and seen not in read:
            read.append(seen)
        return seen if page_is_shown(seen, expected_acting, expected_shown) else None

    try:
        seen = wait_until(shown, 60, page)
    except TimeoutError:
        raise AssertionError(f"{page}: expected acting {expected_acting} and showing {expected_shown}; read {read}")
    client = seen[0]
    assert client.role == "client" and client.name == title, f"{page}: the client area reads {client}"
    assert client.rect == desktop.window_geometry(desktop.find_window(title)), \
        f"{page}: the client area at {client.rect}, the window at {desktop.window_geometry(desktop.find_window(title))}"
    for s in seen[1:]:
        if s.acts():
            assert s.name, f"{page}: an unnamed control {s}"
            assert overlaps(s.rect, client.rect), f"{page}: {s} not on the client area {client.rect}"
            assert s.hit == s.id, f"{page}: the hit test at the centre of {s} finds {s.hit}"
    names = " ".join(f"[{role} '{name}']" for role, name in acting(seen))
    print(f"{page}: {len(acting(seen))} controls act, all named: {names}")


def main():
    setup, screen_reader, window_gone_check = sys.argv[1:4]
    services = LocalServices()
    try:
        services.set_behaviour(json.dumps(SLOW_VERSION))
        with WineDesktop(os.environ["OVELSTRA_WINE_GUI_TEMPLATE"], environment=services.environment()) as desktop:
            reader = ScreenReader(desktop, screen_reader)
            installer = desktop.start(setup)
            desktop.wait_for_window(WIZARD)
            for page, actions, title, expected_acting, expected_shown in PAGES:
                for window, name in actions:
                    reader.act(window, name)
                check_page(desktop, reader, page, title, expected_acting, expected_shown)
            reader.act(WIZARD, "Start Now")
            assert installer.wait(timeout=60) == 0, "the installer did not end well"
            program = desktop.drive_c("Program Files (x86)", "Ovelstra", "Ovelstra.exe")
            assert os.path.isfile(program), "the product is not installed"
            print("install by default actions alone: completed")
            code, output = desktop.wine(window_gone_check)
            print(output, end="")
            assert code == 0, "the object held past its window"
    finally:
        services.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
