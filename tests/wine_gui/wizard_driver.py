"""The real ovelstra_setup.exe on a WineDesktop, driven as a user drives it, against local
services of the test's own on the host.

Where a control lies comes from layout_probe.exe, the toolkit laying the skin's layout out
off-screen under the same Wine; how a control should look, from the same program painting it.
The build hands over its paths and the product's endpoint hosts through the environment
(tests/wine_gui/CMakeLists.txt).
"""

import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
from dataclasses import dataclass

from wine_desktop import WineDesktop, wait_until, wine_path

SETUP = os.environ.get("OVELSTRA_SETUP_EXE", "")
LAYOUT_PROBE = os.environ.get("OVELSTRA_LAYOUT_PROBE", "")
SKIN_PACKAGE = os.environ.get("OVELSTRA_SKIN_PACKAGE", "")
DEMO_ARCHIVE = os.environ.get("OVELSTRA_DEMO_ARCHIVE", "")
BROWSER_RECORDER = os.environ.get("OVELSTRA_BROWSER_RECORDER", "")
PICTURES = os.environ.get("OVELSTRA_PICTURES", "")
SERVICES_PROGRAM = os.environ.get("OVELSTRA_LOCAL_SERVICES_PROGRAM", "")
# Where the local CA's server certificate and key lie.
LOCAL_TRUST = os.environ.get("OVELSTRA_LOCAL_TRUST", "")
# The hosts compiled into the programs, "endpoint=host:port ..." as OVELSTRA_LOCAL_HOSTS names them.
COMPILED_HOSTS = os.environ.get("OVELSTRA_COMPILED_HOSTS", "")
SERVICES_START_LIMIT, SERVICES_STOP_LIMIT = 20, 5

# kMainWindowTitle; the demo product's message box is titled with the product's name.
WIZARD_TITLE = "OvelstraSetup"
PRODUCT_TITLE = "Ovelstra"

# Where a web address's program is named in a fresh prefix: the installer follows the user's
# choice, which Wine sets to the class "http" (system/browser.cpp); Wine's ShellExecute reads
# the address's scheme's class. Both name winebrowser, which would hand it to the host.
BROWSER_KEYS = (r"HKCR\http\shell\open\command", r"HKCR\https\shell\open\command")
# Seconds a layout_probe run may take before it counts as hung.
PROBE_LIMIT = 30
# focusbordercolor of skin/layouts/install.xml.
FOCUS_RING = bytes((0x2C, 0x8F, 0xFF))


@dataclass(frozen=True)
class Layout:
    """A window of the skin as laid out at the moment: its file, the shown page of
    wizard_setup_tab (None: the layout has none) and the controls shown or hidden."""
    file: str
    page: int = None
    visibility: tuple = ()


CONFIGURATION_PAGE = Layout("install.xml", 0, (("more_config_info", False),))
PATH_AREA_SHOWN = Layout("install.xml", 0, (("more_config_info", True), ("btn_show_more", False),
                                             ("btn_hide_more", True)))
PROGRESS_PAGE = Layout("install.xml", 1, (("btn_close", False), ("btn_min", False)))
FINISH_PAGE = Layout("install.xml", 2)


def to_screen(origin, point, log_pixels):
    """A point in layout units of a window whose client area starts at `origin` on the screen.
    A DPI-aware window measures its client area in device pixels, layout units x DPI / 96."""
    return (origin[0] + round(point[0] * log_pixels / 96), origin[1] + round(point[1] * log_pixels / 96))


def device_area(area, log_pixels):
    """A layout rectangle in device pixels, each edge on the nearest one, as the canvas puts it."""
    return tuple(math.floor(edge * log_pixels / 96 + 0.5) for edge in area)


def json_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def slow_answer(body, seconds):
    """An endpoint's behaviour that sends `body` after `seconds` and ends the answer as long after
    (the installer reads an answer under WinHTTP as soon as its body has come)."""
    return '{"mode": "answer", "parts": ["", %s], "part_delay": %s}' % (json_string(body), seconds)


def parse_hosts(text):
    return dict(item.split("=", 1) for item in text.split())


def on_free_port(host_port):
    """The same host (the name the certificate and Wine match) on a port the services pick."""
    return host_port.rpartition(":")[0] + ":0"


class LocalServices:
    """The local services for one test, on free ports, in a run folder of their own; ended by
    close(). The Windows programs reach them through environment(), the test's WineDesktop
    handing it over (engine/product/endpoints_local.cpp)."""

    def __init__(self):
        self.run = tempfile.mkdtemp(prefix="local-services-")
        self.files = os.path.join(self.run, "files")
        os.makedirs(self.files)
        for suffix in ("", ".minisig"):
            shutil.copyfile(DEMO_ARCHIVE + suffix, os.path.join(self.files, "ovelstra.zip" + suffix))
        self.behaviour_path = os.path.join(self.run, "behaviour.json")
        with open(self.behaviour_path, "w") as empty:
            empty.write("{}")
        self.process = self._start()
        with open(os.path.join(self.run, "hosts")) as got:
            self.hosts = parse_hosts(got.read())

    def _start(self):
        """The services' process, once it listens; its output goes to services.log, shown when it fails."""
        ready = os.path.join(self.run, "ready")
        command = [sys.executable, SERVICES_PROGRAM]
        for endpoint, host_port in parse_hosts(COMPILED_HOSTS).items():
            command += ["--" + endpoint, on_free_port(host_port)]
        command += ["--cert", os.path.join(LOCAL_TRUST, "server.pem"), "--key", os.path.join(LOCAL_TRUST, "server.key"),
                    "--files", self.files, "--behaviour", self.behaviour_path,
                    "--log", os.path.join(self.run, "requests.log"), "--ready", ready,
                    "--hosts", os.path.join(self.run, "hosts")]
        log_path = os.path.join(self.run, "services.log")
        with open(log_path, "wb") as output:
            process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT)
        try:
            wait_until(lambda: os.path.exists(ready) or process.poll() is not None, SERVICES_START_LIMIT,
                       "the local services' start")
        except TimeoutError:
            process.kill()
            process.wait()
        if not os.path.exists(ready):
            with open(log_path, errors="replace") as log:
                print(log.read(), file=sys.stderr)
            shutil.rmtree(self.run, ignore_errors=True)
            raise RuntimeError("the local services did not come up")
        return process

    def environment(self):
        """What the programs under test need in their environment to use these services."""
        return {"OVELSTRA_LOCAL_HOSTS": " ".join(f"{endpoint}={host}" for endpoint, host in self.hosts.items())}

    # The addresses of engine/product/include/product/product_constants.h, on these services'
    # hosts; the report service serves the maker's web pages too.
    def primary_mirror_url(self):
        return "http://" + self.hosts["mirror1"] + "/products/ovelstra.zip"

    def web_host(self):
        return self.hosts["report"]

    def download_guide_url(self):
        return "https://" + self.web_host() + "/ovelstra-download-guide-en-win.html"

    def primary_mirror_answer(self):
        """The version service's answer that points the first download at the primary mirror."""
        return '{"code":0,"durl":"%s"}' % self.primary_mirror_url()

    def behaviour(self, endpoints):
        """A behaviour file's text: the version service answers primary_mirror_answer() unless
        `endpoints` (endpoint name: JSON object text) says otherwise."""
        chosen = {"version": '{"mode": "answer", "body": %s}' % json_string(self.primary_mirror_answer())}
        chosen.update(endpoints)
        return "{" + ", ".join(f"{json_string(name)}: {value}" for name, value in chosen.items()) + "}"

    def set_behaviour(self, text):
        """Returns once the services have applied it (sockets closed or opened)."""
        with open(self.behaviour_path + ".new", "w") as staging:
            staging.write(text)
        os.replace(self.behaviour_path + ".new", self.behaviour_path)

        def applied():
            try:
                with open(self.behaviour_path + ".applied") as copy:
                    return copy.read() == text
            except FileNotFoundError:
                return False
        wait_until(applied, 10, "the services taking their behaviour")

    def requests_to(self, endpoint):
        """(path, body) of each request the endpoint received, in order."""
        found = []
        with open(os.path.join(self.run, "requests.log")) as log:
            for line in log:
                fields = line.rstrip("\n").split("\t")
                if len(fields) >= 4 and fields[0] == endpoint:
                    body = bytes.fromhex(fields[4]).decode("latin-1") if len(fields) > 4 else ""
                    found.append((fields[2], body))
        return found

    def close(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(SERVICES_STOP_LIMIT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.run, ignore_errors=True)


def raw_pixels(png):
    """(width, height, RGB bytes) of a PNG, through ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", png], capture_output=True, text=True,
                          check=True).stdout.split()
    data = subprocess.run(["stream", "-map", "rgb", "-storage-type", "char", png, "-"], capture_output=True,
                          check=True).stdout
    return int(size[0]), int(size[1]), data


class Wizard:
    """One run of ovelstra_setup.exe on its own desktop, with a recorder as the user's browser.
    Pictures of what it shows go to <pictures>/<name>/."""

    def __init__(self, name, log_pixels=96):
        self.name = name
        self.log_pixels = log_pixels
        self.pictures = os.path.join(PICTURES, name)
        self.probes = {}

    def __enter__(self):
        shutil.rmtree(self.pictures, ignore_errors=True)
        os.makedirs(self.pictures)
        self.services = LocalServices()
        # A screen that holds the wizard with its path area at 192 DPI (1312 x 950).
        screen = "1280x800x24" if self.log_pixels == 96 else "1920x1200x24"
        try:
            self.desktop = WineDesktop(os.environ["OVELSTRA_WINE_GUI_TEMPLATE"], log_pixels=self.log_pixels,
                                       screen=screen, environment=self.services.environment()).__enter__()
        except BaseException:
            self.services.close()
            raise
        self.browser_log = os.path.join(self.desktop.folder, "browser.log")
        self._register_browser_recorder()
        return self

    def __exit__(self, failure, *rest):
        if failure:
            self.screenshot("at-failure")
        self.desktop.__exit__(failure, *rest)
        self.services.close()
        return False

    def _register_browser_recorder(self):
        command = f'"{wine_path(BROWSER_RECORDER)}" "{wine_path(self.browser_log)}" "%1"'
        for key in BROWSER_KEYS:
            self.desktop.reg("add", key, "/ve", "/d", command, "/f")
            if self.desktop.reg_value(key) != command:
                raise RuntimeError(f"the browser recorder is not registered in {key}")

    def start(self):
        """Starts the installer and waits for its first page to be painted."""
        self.process = self.desktop.start(SETUP)
        self.window = self.desktop.wait_for_window(WIZARD_TITLE, 60)
        if not self.wait_until_shown(self.look(CONFIGURATION_PAGE, ["btn_install"])):
            raise TimeoutError("the first page was not painted")

    def geometry(self):
        return self.desktop.window_geometry(self.window)

    def layout_size(self):
        _, _, width, height = self.geometry()
        return round(width * 96 / self.log_pixels), round(height * 96 / self.log_pixels)

    def _probe_arguments(self, layout, size):
        arguments = [LAYOUT_PROBE, wine_path(SKIN_PACKAGE), layout.file, str(size[0]), str(size[1])]
        if layout.page is not None:
            arguments += ["--page", "wizard_setup_tab", str(layout.page)]
        for control, visible in layout.visibility:
            arguments += ["--visible", control, "1" if visible else "0"]
        return arguments

    def _run_probe(self, arguments, controls):
        code, output = self.desktop.wine(*arguments, *controls, timeout=PROBE_LIMIT)
        if code != 0:
            raise RuntimeError(f"layout_probe {' '.join(arguments[2:])} failed ({code}): {output}")
        areas = {}
        for line in output.splitlines():
            name, *numbers = line.split()
            areas[name] = tuple(int(n) for n in numbers)
        return areas

    def area(self, layout, control):
        """(left, top, right, bottom) of `control` in layout units, the wizard at its present size."""
        size = self.layout_size()
        key = (layout, size, control)
        if key not in self.probes:
            self.probes[key] = self._run_probe(self._probe_arguments(layout, size), [control])[control]
        return self.probes[key]

    def centre_on_screen(self, layout, control):
        left, top, right, bottom = self.area(layout, control)
        x, y, _, _ = self.geometry()
        return to_screen((x, y), ((left + right) / 2, (top + bottom) / 2), self.log_pixels)

    def click(self, layout, control):
        self.desktop.click(*self.centre_on_screen(layout, control))

    def key(self, *names):
        self.desktop.xdotool("windowfocus", "--sync", self.window)
        self.desktop.key(*names)

    def screenshot(self, picture):
        path = os.path.join(self.pictures, picture + ".png")
        self.desktop.screenshot(path, self.find_wizard() or "root")
        return path

    def find_wizard(self):
        return self.desktop.find_window(WIZARD_TITLE)

    def look(self, layout, controls, texts=(), progress=()):
        """How the wizard's `controls` should look in `layout` at its present size, with the given
        texts and progress values, as the toolkit paints them at the desktop's scale: (picture,
        areas in device pixels). Prepared ahead of a state that shows only briefly."""
        reference = os.path.join(self.pictures, f"reference-{len(os.listdir(self.pictures))}.png")
        arguments = self._probe_arguments(layout, self.layout_size())
        arguments += ["--png", wine_path(reference), "--scale", str(self.log_pixels / 96)]
        for control, text in texts:
            arguments += ["--text", control, text]
        for control, value in progress:
            arguments += ["--progress", control, str(value)]
        areas = self._run_probe(arguments, controls)
        return raw_pixels(reference), [device_area(areas[control], self.log_pixels) for control in controls]

    def shows(self, look):
        """Whether the screen shows `look` now; the pointer is moved away so that nothing hovers."""
        picture, areas = look
        self.desktop.move_pointer(0, 0)
        x, y, _, _ = self.geometry()
        screen_path = os.path.join(self.desktop.folder, "compared.png")
        self.desktop.screenshot(screen_path)
        screen = raw_pixels(screen_path)
        return all(same_area(picture, screen, area, (x, y)) for area in areas)

    def wait_until_shown(self, look, timeout=30):
        return bool(wait_until_or_none(lambda: self.shows(look), timeout))

    def focused(self, layout, control):
        """Whether the keyboard's focus ring (2 px outside the control) shows around `control`."""
        left, top, right, bottom = self.area(layout, control)
        x, y, _, _ = self.geometry()
        screen_path = os.path.join(self.desktop.folder, "focus.png")
        self.desktop.screenshot(screen_path)
        width, _, data = raw_pixels(screen_path)
        ring = [to_screen((x, y), point, self.log_pixels)
                for point in ((left - 1, (top + bottom) // 2), ((left + right) // 2, top - 1))]
        return all(data[(py * width + px) * 3:(py * width + px) * 3 + 3] == FOCUS_RING for px, py in ring)

    def wait_until_focused(self, layout, control, timeout=3):
        return bool(wait_until_or_none(lambda: self.focused(layout, control), timeout))

    def press(self, key, times=1):
        for _ in range(times):
            self.key(key)

    def wait_for_height(self, layout_height, timeout=60):
        return bool(wait_until_or_none(lambda: self.layout_size()[1] == layout_height, timeout))

    def wait_for_exit(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def browser_starts(self):
        try:
            with open(self.browser_log) as log:
                return log.read().splitlines()
        except FileNotFoundError:
            return []

    def user_temp(self, *parts):
        """A path in the prefix user's temporary folder, where the installer and the product write."""
        if not hasattr(self, "temp"):
            _, output = self.desktop.wine("cmd", "/c", "echo %TEMP%")
            self.temp = self.host(output.strip())
        return os.path.join(self.temp, *parts)

    def host(self, windows_path):
        """Where a C:\\ path of the prefix lies on the host (Wine keeps names as given)."""
        return self.desktop.drive_c(*windows_path[3:].split("\\"))


def same_area(reference, screen, area, origin):
    """Whether `area` of the reference picture (window coordinates) equals the screen there."""
    ref_width, _, ref_data = reference
    screen_width, screen_height, screen_data = screen
    left, top, right, bottom = area
    for row in range(top, bottom):
        screen_row = origin[1] + row
        if not 0 <= screen_row < screen_height or origin[0] + right > screen_width:
            return False
        start = (row * ref_width + left) * 3
        screen_start = (screen_row * screen_width + origin[0] + left) * 3
        if ref_data[start:start + (right - left) * 3] != screen_data[screen_start:screen_start + (right - left) * 3]:
            return False
    return True


class Expectations:
    """Collects failed expectations so that one run reports all of them."""

    def __init__(self):
        self.failures = []

    def expect(self, condition, what):
        if not condition:
            self.failures.append(what)
            print("FAILED:", what, flush=True)
        return condition

    def equal(self, actual, expected, what):
        return self.expect(actual == expected, f"{what}: {actual!r}, expected {expected!r}")

    def matches(self, pattern, text, what):
        return self.expect(text is not None and re.fullmatch(pattern, text), f"{what}: {text!r} !~ {pattern}")

    def verdict(self):
        """The exit code: 0 when all held."""
        if self.failures:
            raise AssertionError(f"{len(self.failures)} expectation(s) failed: " + "; ".join(self.failures))
        return 0


def wait_until_or_none(condition, timeout):
    """wait_until that answers None instead of failing."""
    try:
        return wait_until(condition, timeout, "")
    except TimeoutError:
        return None
