"""The Windows build's pictures of every page against the kept Linux ones.

ovelstra_render_pages.exe paints every page under wine64 twice: as shown, and with every text
emptied. Each picture's sidecar (<name>.json) lists the controls that show a text, with the part
of their rectangle that can be seen. Against the Linux pictures kept in docs/wizard/:

- the sidecars are the same: both builds lay the pages out alike;
- without texts, the pictures agree within a few levels in every 4 x 4 cell: no image is dropped,
  moved or drawn otherwise (the two image filters and JPEG decoders differ slightly);
- the ink of the texts (what the texts change) lies inside the controls that show a text, and each
  control's ink box lies where the Linux picture has it, within a few pixels and the small
  difference of the two text engines' advances: no text is dropped or drawn in the wrong place.

Last, the Windows pictures kept in docs/wizard/windows/ must be the ones the build paints now
(`cmake --build build/windows --target wizard_pictures` paints them again).

  pictures_test.py <wine64> <ovelstra_render_pages.exe> <skin.zip> <docs/wizard> <work folder>
"""

import json
import os
import re
import shutil
import subprocess
import sys

from PIL import Image, ImageChops

CELL = 4                # pixels a side of the cells whose means the image check compares
CELL_TOLERANCE = 16     # levels a cell's mean may differ by
INK_LEVEL = 32          # a text's pixel that differs less from the page without texts is a fringe
PLACE_TOLERANCE = 4     # pixels an ink box's edge may move ...
ADVANCE_TOLERANCE = 0.02  # ... plus this share of the ink's width or height


def wine_path(host_path):
    return "Z:" + os.path.abspath(host_path).replace("/", "\\")


def paint_windows_pictures(wine, renderer, skin, pictures, without_texts):
    for folder in (pictures, without_texts):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    subprocess.run([wine, renderer, wine_path(skin), wine_path(pictures), wine_path(without_texts)], check=True)


def read_rgb(path):
    return Image.open(path).convert("RGB")


def strongest_channel(difference):
    red, green, blue = difference.split()
    return ImageChops.lighter(ImageChops.lighter(red, green), blue)


def ink(with_texts, without_texts, level):
    """The pixels where the texts change the picture by more than `level`, as a 0/255 mask."""
    changed = strongest_channel(ImageChops.difference(with_texts, without_texts))
    return changed.point(lambda value: 255 if value > level else 0)


def device_box(rect, scale):
    return tuple(value * scale for value in rect)


def shows_text(control):
    return re.sub(r"<[^>]*>", "", control["text"]).strip() != ""


def check_images(name, windows, linux, failures):
    cells = (max(1, windows.width // CELL), max(1, windows.height // CELL))
    difference = strongest_channel(ImageChops.difference(windows.resize(cells, Image.BOX),
                                                         linux.resize(cells, Image.BOX)))
    worst = difference.getextrema()[1]
    if worst > CELL_TOLERANCE:
        cells_off = difference.point(lambda value: 255 if value > CELL_TOLERANCE else 0).getbbox()
        where = tuple(edge * CELL for edge in cells_off)
        failures.append(f"{name}: without texts, the means of {CELL} x {CELL} pixels differ by up to {worst} "
                        f"levels, within {where}")


def check_ink_inside_text_controls(name, windows_ink, controls, scale, failures):
    outside = windows_ink.copy()
    for control in controls:
        outside.paste(0, device_box(control["seen"], scale))
    stray = outside.getbbox()
    if stray:
        failures.append(f"{name}: text ink outside every text control, within {stray}")


def placement_tolerance(linux_box):
    width, height = linux_box[2] - linux_box[0], linux_box[3] - linux_box[1]
    return [PLACE_TOLERANCE + ADVANCE_TOLERANCE * extent for extent in (width, height, width, height)]


def check_text_places(name, windows_ink, linux_ink, controls, scale, failures):
    for control in filter(shows_text, controls):
        box = device_box(control["seen"], scale)
        what = f"{name}: {control['class']} {control['name'] or repr(control['text'][:40])}"
        linux_box = linux_ink.crop(box).getbbox()
        windows_box = windows_ink.crop(box).getbbox()
        if linux_box is None:
            if windows_box is not None:
                failures.append(f"{what}: text drawn at {windows_box} of its rectangle, where Linux shows none")
            continue
        if windows_box is None:
            failures.append(f"{what}: no text drawn (Linux inks {linux_box} of its rectangle)")
            continue
        moved = [abs(w - l) for w, l in zip(windows_box, linux_box)]
        if any(m > t for m, t in zip(moved, placement_tolerance(linux_box))):
            failures.append(f"{what}: text inked at {windows_box} of its rectangle, Linux at {linux_box}")


def check_picture(file, linux_folder, pictures, without_texts, failures):
    name = os.path.splitext(file)[0]
    with open(os.path.join(linux_folder, name + ".json")) as kept, open(os.path.join(pictures, name + ".json")) as made:
        linux_side, windows_side = json.load(kept), json.load(made)
    if windows_side != linux_side:
        failures.append(f"{name}: its text controls differ from the Linux build's (laid out otherwise)")
        return
    windows = read_rgb(os.path.join(pictures, file))
    windows_bare = read_rgb(os.path.join(without_texts, file))
    linux = read_rgb(os.path.join(linux_folder, file))
    linux_bare = read_rgb(os.path.join(linux_folder, "without-texts", file))
    if not windows.size == windows_bare.size == linux.size == linux_bare.size:
        failures.append(f"{name}: sizes {windows.size} on Windows, {linux.size} on Linux")
        return
    check_images(name, windows_bare, linux_bare, failures)
    controls, scale = windows_side["controls"], windows_side["scale"]
    windows_ink = ink(windows, windows_bare, 0)
    check_ink_inside_text_controls(name, windows_ink, controls, scale, failures)
    check_text_places(name, ink(windows, windows_bare, INK_LEVEL), ink(linux, linux_bare, INK_LEVEL), controls,
                      scale, failures)


def check_kept_windows_pictures(pictures, kept, files, failures):
    for file in files:
        for kept_file in (file, os.path.splitext(file)[0] + ".json"):
            kept_path = os.path.join(kept, kept_file)
            if not os.path.exists(kept_path):
                failures.append(f"docs/wizard/windows/{kept_file} is missing")
                continue
            if kept_file.endswith(".json"):
                with open(kept_path, "rb") as old, open(os.path.join(pictures, kept_file), "rb") as new:
                    same = old.read() == new.read()
            else:
                same = ImageChops.difference(read_rgb(kept_path), read_rgb(os.path.join(pictures, kept_file))).getbbox() is None
            if not same:
                failures.append(f"docs/wizard/windows/{kept_file} is not what the build paints now")
    if failures:
        failures.append("paint them again: cmake --build build/windows --target wizard_pictures")


def main(wine, renderer, skin, linux_folder, work):
    pictures = os.path.join(work, "pictures")
    without_texts = os.path.join(work, "without-texts")
    paint_windows_pictures(wine, renderer, skin, pictures, without_texts)
    files = sorted(f for f in os.listdir(linux_folder) if f.endswith(".png"))
    failures = []
    for file in files:
        if not os.path.exists(os.path.join(pictures, file)):
            failures.append(f"{file}: the Windows build painted no such picture")
            continue
        check_picture(file, linux_folder, pictures, without_texts, failures)
    kept_failures = []
    check_kept_windows_pictures(pictures, os.path.join(linux_folder, "windows"), files, kept_failures)
    failures += kept_failures
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(files)} pictures compared, {len(failures)} failures; the Windows pictures are in {pictures}")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 6:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
