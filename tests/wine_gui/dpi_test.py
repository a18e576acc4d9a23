"""ovelstra_setup.exe on a display of 144 and 192 dpi under wine64: the process is per-monitor
aware (its manifest), so its window has the layout's size in device pixels, its picture is
painted for those pixels rather than stretched, and a click lands on the control at its scaled
place.

Wine 8 answers GetDpiForWindow with the prefix's LogPixels and has one DPI for every monitor;
a new LogPixels is not followed by a running program, and no WM_DPICHANGED came. A change of
scale while the window is shown cannot be shown here.

  dpi_test.py <ovelstra_setup.exe>
"""

import os
import subprocess
import sys
import tempfile
import unittest

from wine_desktop import WineDesktop, wait_until

TEMPLATE = os.environ["OVELSTRA_WINE_GUI_TEMPLATE"]
SETUP = None  # the program, from the command line

# From the configuration page's layout (skin/layouts/install.xml, configpage.xml), layout units.
LAYOUT_SIZE = (656, 415)
PATH_AREA_HEIGHT = 60
HEADER_BOTTOM = 269                   # the header image ends, the white part begins
CUSTOMIZE_LABEL = (460, 386, 600, 404)  # "Customize Installation", grey on white
CUSTOMIZE_CLICK = (520, 395)
PATH_ROW = 440                        # through the path area and its field
PATH_AREA_COLOUR = (0xF7, 0xF9, 0xFC)
WHITE = (255, 255, 255)


class Picture:
    """A screenshot's pixels, read through ImageMagick."""

    def __init__(self, path):
        size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True,
                              check=True).stdout
        self.width, self.height = map(int, size.split())
        self.rgb = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                                  check=True).stdout

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def luminance(self, x, y):
        r, g, b = self.at(x, y)
        return (r * 3 + g * 6 + b) // 10


def sharp_pixels(picture, box, step=120):
    """Pixels in `box` whose luminance steps by `step` or more to the right or below."""
    left, top, right, bottom = box
    count = 0
    for y in range(top, bottom):
        for x in range(left, right):
            here = picture.luminance(x, y)
            count += (abs(here - picture.luminance(x + 1, y)) >= step or
                      abs(here - picture.luminance(x, y + 1)) >= step)
    return count


def repeated_columns(picture, box):
    """(columns equal to their right neighbour, inked columns) in `box`: a picture painted at a
    smaller scale and stretched repeats columns."""
    left, top, right, bottom = box
    columns = [[picture.luminance(x, y) for y in range(top, bottom)] for x in range(left, right)]
    inked = [(a, b) for a, b in zip(columns, columns[1:]) if min(a) <= 240 or min(b) <= 240]
    return sum(a == b for a, b in inked), len(inked)


def white_runs(picture, y, left, right):
    """The [start, end) stretches of pure white along row `y`."""
    runs, start = [], None
    for x in range(left, right + 1):
        white = x < right and picture.at(x, y) == WHITE
        if white and start is None:
            start = x
        elif not white and start is not None:
            runs.append((start, x))
            start = None
    return runs


def screenshot_showing(desktop, window, size, path, condition):
    """Takes screenshots until the window has `size` and stays put while one is taken that
    satisfies `condition(picture, left, top)`: (that picture, left, top)."""
    def shown():
        before = desktop.window_geometry(window)
        if before[2:] != size:
            return None
        desktop.screenshot(path)
        picture = Picture(path)
        left, top = before[:2]
        steady = desktop.window_geometry(window) == before
        return (picture, left, top) if steady and condition(picture, left, top) else None
    return wait_until(shown, 20, f"the window at {size} showing what is expected")


class ScaledWizard(unittest.TestCase):
    def check_at(self, dpi):
        scale = dpi / 96
        device = lambda value: int(value * scale + 0.5)  # as the toolkit rounds an edge
        with WineDesktop(TEMPLATE, log_pixels=dpi, screen="1920x1200x24") as desktop, \
                tempfile.TemporaryDirectory() as folder:
            desktop.start(SETUP)
            window = desktop.wait_for_window("OvelstraSetup")
            expected = (device(LAYOUT_SIZE[0]), device(LAYOUT_SIZE[1]))
            placed = lambda left, top, *layout: tuple(o + device(v) for o, v in zip((left, top) * 2, layout))
            # The window is shown a moment before it is centred and painted.
            picture, left, top = screenshot_showing(
                desktop, window, expected, os.path.join(folder, "configuration.png"),
                lambda shown, left, top: shown.at(*placed(left, top, 328, HEADER_BOTTOM + 1)) == WHITE)
            on_screen = lambda *layout: placed(left, top, *layout)

            # The header's lower edge is one step between two device rows, where the layout puts it.
            edge = top + device(HEADER_BOTTOM)
            for x in range(left + device(20), left + device(636), device(40)):
                self.assertNotEqual(picture.at(x, edge - 1), WHITE, (x, edge - 1))
                self.assertEqual(picture.at(x, edge), WHITE, (x, edge))

            # Text painted for the device pixels has hard edges (a smooth stretch has none) and no
            # repeated columns (a plain stretch repeats every second or third one).
            label = on_screen(*CUSTOMIZE_LABEL)
            area = (label[2] - label[0]) * (label[3] - label[1])
            self.assertGreater(sharp_pixels(picture, label), area // 50)
            repeated, inked = repeated_columns(picture, label)
            self.assertGreater(inked, 50)
            self.assertLess(repeated, inked // 10)

            # "Customize Installation" at its scaled place opens the path area, and the window
            # grows by that area's scaled height.
            desktop.click(*on_screen(*CUSTOMIZE_CLICK))
            grown = (expected[0], device(LAYOUT_SIZE[1] + PATH_AREA_HEIGHT))
            picture, left, top = screenshot_showing(
                desktop, window, grown, os.path.join(folder, "path-area.png"),
                lambda shown, left, top: shown.at(*placed(left, top, 20, PATH_ROW)) == PATH_AREA_COLOUR)

            # The native field lies over its control (layout 131 to 525 on this row at any scale),
            # and writes its text in the font scaled too.
            row = top + device(PATH_ROW)
            fields = [run for run in white_runs(picture, row, left, left + expected[0])
                      if run[1] - run[0] > device(100)]
            self.assertEqual(len(fields), 1, fields)
            start, end = fields[0]
            self.assertAlmostEqual((start - left) / scale, 131, delta=1.5)
            self.assertAlmostEqual((end - left) / scale, 525, delta=1.5)
            ink = [(x, y) for y in range(top + device(415), top + device(470)) for x in range(start, end)
                   if picture.luminance(x, y) < 128]
            self.assertTrue(ink)
            ink_wide = (max(x for x, _ in ink) - min(x for x, _ in ink) + 1) / scale
            ink_high = (max(y for _, y in ink) - min(y for _, y in ink) + 1) / scale
            self.assertGreater(ink_wide, 110)  # "C:\Program Files (x86)": 131 units at 96 dpi
            self.assertGreater(ink_high, 10)

    def test_at_144_dpi(self):
        self.check_at(144)

    def test_at_192_dpi(self):
        self.check_at(192)


if __name__ == "__main__":
    SETUP = sys.argv.pop(1)
    unittest.main()
