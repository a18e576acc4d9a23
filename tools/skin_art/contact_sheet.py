#!/usr/bin/python3
"""Lays every image of the skin out on one labelled sheet, docs/skin-artwork.png.

Small images are shown enlarged (pixel for pixel) so their drawing can be judged.
"""
import pathlib

import cairo

from palette import BLUE, LINE, NAVY, SLATE, hex_colour
from shapes import canvas, rounded_rect, to_surface

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
IMAGES = ROOT / "skin" / "images"
SHEET = ROOT / "docs" / "skin-artwork.png"
WIDTH = 1380
GAP = 16
LABEL = 16
CHECKER = hex_colour("#D9DEE7")
# White drawings meant for a coloured title bar are shown on the blue they sit on.
ON_BLUE = ("min.", "min_h", "min_p", "close_n", "close_h", "close_p", "close_l", "logo_zi")


def set_label_font(ctx):
    ctx.select_font_face("Nimbus Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(11)


def load(path):
    if path.suffix == ".png":
        return cairo.ImageSurface.create_from_png(str(path))
    return to_surface(path)


def enlargement(surface):
    longest = max(surface.get_width(), surface.get_height())
    return 6 if longest <= 16 else 3 if longest <= 60 else 1


def checkerboard(ctx, x, y, w, h):
    """Shows transparency: grey squares under each image."""
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()
    ctx.set_source_rgb(*CHECKER)
    for row in range(0, int(h) + 8, 8):
        for column in range(0, int(w) + 8, 8):
            if (row + column) // 8 % 2:
                ctx.rectangle(x + column, y + row, 8, 8)
    ctx.fill()
    ctx.restore()


def label(surface, name, scale):
    size = f"{surface.get_width()}×{surface.get_height()}" + (f", shown ×{scale}" if scale > 1 else "")
    return f"{name}  {size}"


def place(ctx, items):
    """Rows of (name, surface, scale) filling WIDTH; returns positions and the sheet height."""
    x, y, row_height, placed = GAP, GAP, 0, []
    for name, surface, scale in items:
        w, h = surface.get_width() * scale, surface.get_height() * scale
        width = max(w, ctx.text_extents(label(surface, name, scale)).x_advance)
        if x + width > WIDTH - GAP:
            x, y, row_height = GAP, y + row_height + LABEL + GAP, 0
        placed.append((name, surface, scale, x, y))
        x += width + GAP
        row_height = max(row_height, h)
    return placed, y + row_height + LABEL + GAP


def main():
    items = []
    # The sheet shows the artwork once: the @2x companions repeat it finer.
    ones = [path for path in IMAGES.iterdir() if "@2x." not in path.name]
    for path in sorted(ones, key=lambda p: (-p.stat().st_size, p.name)):
        surface = load(path)
        items.append((path.name, surface, enlargement(surface)))
    _, measure = canvas(1, 1)
    set_label_font(measure)
    placed, height = place(measure, items)
    sheet, ctx = canvas(WIDTH, int(height))
    ctx.set_source_rgb(*hex_colour("#F3F5F9"))
    ctx.paint()
    set_label_font(ctx)
    for name, surface, scale, x, y in placed:
        w, h = surface.get_width() * scale, surface.get_height() * scale
        if name.startswith(ON_BLUE):
            ctx.rectangle(x, y, w, h)
            ctx.set_source_rgb(*BLUE)
            ctx.fill()
        else:
            checkerboard(ctx, x, y, w, h)
        ctx.save()
        ctx.translate(x, y)
        ctx.scale(scale, scale)
        ctx.set_source_surface(surface, 0, 0)
        ctx.get_source().set_filter(cairo.FILTER_NEAREST)
        ctx.paint()
        ctx.restore()
        rounded_rect(ctx, x - 0.5, y - 0.5, w + 1, h + 1, 1)
        ctx.set_source_rgb(*LINE)
        ctx.set_line_width(1)
        ctx.stroke()
        ctx.move_to(x, y + h + 12)
        ctx.set_source_rgb(*(NAVY if scale == 1 else SLATE))
        ctx.show_text(label(surface, name, scale))
    SHEET.parent.mkdir(parents=True, exist_ok=True)
    sheet.write_to_png(str(SHEET))


if __name__ == "__main__":
    main()
