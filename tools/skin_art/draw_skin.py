#!/usr/bin/python3
"""Draws every image of the skin package into skin/images and the program icon into ui/resources.

Each image but the two soft page backgrounds also gets a companion with twice the pixels in each
direction, "<name>@2x.<ext>", drawn from the same shapes for displays of scale 2; the toolkit picks
it there and scales the two backgrounds smoothly. Images are stored as small as they go (every PNG
recompressed losslessly by zopflipng, from Debian's zopfli package; companion JPEGs at a quality whose
artefacts the finer pixels hide), because the installer carries them and is downloaded first.

Run it again after changing the artwork; its output is committed next to it.
"""
import math
import pathlib
import random
import struct
import subprocess

import cairo

import mark
import shapes
from palette import (AMBER, AMBER_DEEP, BLUE, BLUE_DEEP, BLUE_PRESSED, GREEN, GREEN_DEEP, GREY, INDIGO,
                     LINE, MIST, NAVY, NAVY_LIGHT, PALE_BLUE, RED, RED_DEEP, SKY, SLATE,
                     SLATE_DEEP, WHITE, hex_colour)
from shapes import (canvas, centred_text, ellipse, point_on_ellipse, linear, radial, rounded_rect, star, to_pil,
                    unit_extents)

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
IMAGES = ROOT / "skin" / "images"
ICON = ROOT / "ui" / "resources" / "ovelstra.ico"
HEADLINE_FACE = "Nimbus Sans"


# --- backgrounds -------------------------------------------------------------------------------

def starfield(ctx, width, height, count, seed, alpha, clear=(0, 0, 0, 0)):
    """Scattered faint dots; none inside the rectangle clear (l, t, r, b)."""
    rng = random.Random(seed)
    for _ in range(count):
        x, y = rng.uniform(0, width), rng.uniform(0, height)
        if clear[0] <= x <= clear[2] and clear[1] <= y <= clear[3]:
            continue
        r = rng.choice((0.6, 0.8, 1.0, 1.3))
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.set_source_rgba(*WHITE, alpha * rng.uniform(0.35, 1.0))
        ctx.fill()


def orbits(ctx, cx, cy, radii, turn, rgb, alpha, squash=0.42):
    ctx.set_line_width(1.2)
    for i, r in enumerate(radii):
        ellipse(ctx, cx, cy, r, r * squash, turn)
        ctx.set_source_rgba(*rgb, alpha * (1 - i / (len(radii) + 1)))
        ctx.stroke()


def header(width, height, top, bottom, seed):
    """The picture behind the mark on the first and last page: a calm gradient sky with orbits."""
    surface, ctx = canvas(width, height)
    ctx.set_source(linear(0, 0, width, height, (0, top), (1, bottom)))
    ctx.paint()
    ctx.set_source(radial(width * 0.12, -height * 0.1, width * 0.55, SKY, 0.35))
    ctx.paint()
    ctx.set_source(radial(width * 0.95, height * 1.1, width * 0.45, INDIGO, 0.45))
    ctx.paint()
    cx, cy = 327, 121
    ctx.set_source(radial(cx, cy, 150, WHITE, 0.16))
    ctx.paint()
    starfield(ctx, width, height, 70, seed, 0.55)
    turn = -math.radians(12)
    orbits(ctx, cx, cy, (170, 250, 340), turn, WHITE, 0.16)
    for radius, angle, size, rgb in ((170, 160, 4, GREEN), (250, 20, 5, SKY), (340, 200, 3.5, WHITE)):
        x, y = point_on_ellipse(cx, cy, radius, radius * 0.42, turn, math.radians(angle))
        ctx.arc(x, y, size, 0, 2 * math.pi)
        ctx.set_source_rgba(*rgb, 0.75)
        ctx.fill()
    return surface


def install_bk():
    return header(655, 269, hex_colour("#1F6FEB"), hex_colour("#3B3FB5"), seed=3)


def finish_bk():
    surface = header(655, 339, NAVY_LIGHT, NAVY, seed=7)
    ctx = cairo.Context(surface)
    ctx.set_source(radial(327, 259, 190, GREEN, 0.10))
    ctx.paint()
    return surface


# --- slideshow -----------------------------------------------------------------------------------

def text_lines(ctx, lines, x, y, size, rgb, bold):
    weight = cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL
    ctx.select_font_face(HEADLINE_FACE, cairo.FONT_SLANT_NORMAL, weight)
    ctx.set_font_size(size)
    ctx.set_source_rgb(*rgb)
    leading = 1.18 if bold else 1.5
    for i, line in enumerate(lines):
        ctx.move_to(x, y + i * size * leading)
        ctx.show_text(line)


def tag(ctx, text, x, y, fill, ink):
    ctx.select_font_face(HEADLINE_FACE, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(10)
    width = unit_extents(ctx, text).x_advance + 20
    rounded_rect(ctx, x, y, width, 20, 10)
    ctx.set_source_rgba(*fill)
    ctx.fill()
    ctx.set_source_rgb(*ink)
    centred_text(ctx, text, x + width / 2, y + 10)


def caption(ctx, heading, body, colours):
    """The slide's words on its left half; colours: heading, body, tag fill (rgba), tag ink."""
    heading_rgb, body_rgb, tag_fill, tag_ink = colours
    tag(ctx, "OVELSTRA", 44, 86, tag_fill, tag_ink)
    text_lines(ctx, heading, 44, 144, 31, heading_rgb, bold=True)
    text_lines(ctx, body, 45, 222, 14, body_rgb, bold=False)


def shadowed_card(ctx, x, y, w, h, r):
    for spread in range(12, 0, -2):
        rounded_rect(ctx, x - spread / 2, y - spread / 2 + 6, w + spread, h + spread, r + spread / 2)
        ctx.set_source_rgba(*NAVY, 0.018)
        ctx.fill()
    rounded_rect(ctx, x, y, w, h, r)
    ctx.set_source_rgb(*WHITE)
    ctx.fill()


def app_window(ctx, x, y, w, h):
    """A small picture of the product's main window: sidebar, cards and a chart."""
    shadowed_card(ctx, x, y, w, h, 10)
    for i, rgb in enumerate((RED, AMBER, GREEN)):
        ctx.arc(x + 14 + i * 11, y + 13, 3.2, 0, 2 * math.pi)
        ctx.set_source_rgb(*rgb)
        ctx.fill()
    ctx.rectangle(x, y + 26, w, 1)
    ctx.set_source_rgb(*LINE)
    ctx.fill()
    ctx.rectangle(x + 62, y + 27, 1, h - 37)
    ctx.fill()
    for i in range(5):
        rounded_rect(ctx, x + 12, y + 40 + i * 20, 40 if i else 30, 7, 3.5)
        ctx.set_source_rgb(*(BLUE if i == 1 else MIST))
        ctx.fill()
    card = linear(x + 74, y + 38, x + 166, y + 92, (0, SKY), (1, BLUE))
    rounded_rect(ctx, x + 74, y + 38, 92, 54, 7)
    ctx.set_source(card)
    ctx.fill()
    mark.orbit_and_star(ctx, x + 120, y + 65, 40, backdrop=card)
    rounded_rect(ctx, x + 174, y + 38, w - 186, 54, 7)
    ctx.set_source_rgb(*PALE_BLUE)
    ctx.fill()
    for i in range(3):
        rounded_rect(ctx, x + 183, y + 48 + i * 13, (w - 210) * (1 - i * 0.25), 6, 3)
        ctx.set_source_rgb(*(INDIGO if i == 0 else MIST))
        ctx.fill()
    base = y + h - 22
    heights = (30, 46, 38, 62, 52, 74, 66, 88)
    for i, bar in enumerate(heights):
        bx = x + 78 + i * ((w - 92) / len(heights))
        rounded_rect(ctx, bx, base - bar, 14, bar, 3)
        ctx.set_source(linear(0, base - bar, 0, base, (0, GREEN if i % 3 == 2 else BLUE), (1, SKY)))
        ctx.fill()


def slide_light():
    surface, ctx = canvas(656, 325)
    ctx.set_source(linear(0, 0, 656, 325, (0, hex_colour("#F5F9FF")), (1, hex_colour("#DDE9FF"))))
    ctx.paint()
    ctx.set_source(radial(500, 160, 260, WHITE, 0.9))
    ctx.paint()
    orbits(ctx, 500, 165, (150, 215, 290), -math.radians(14), BLUE, 0.22)
    app_window(ctx, 372, 62, 250, 196)
    star(ctx, 360, 60, 11, 3)
    ctx.set_source_rgb(*BLUE)
    ctx.fill()
    star(ctx, 628, 268, 7, 2)
    ctx.set_source_rgb(*GREEN_DEEP)
    ctx.fill()
    caption(ctx, ("Your work,", "in calm orbit."),
            ("Projects, notes and files stay together", "in one quiet place, ready when you are."),
            (NAVY, SLATE, (*BLUE, 0.12), BLUE_DEEP))
    return surface


def planet(ctx, x, y, r, rgb):
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_source(linear(x - r, y - r, x + r, y + r, (0, WHITE, 1.0), (0.35, rgb), (1, rgb)))
    ctx.fill()


def slide_dark():
    surface, ctx = canvas(656, 325)
    ctx.set_source(linear(0, 0, 656, 325, (0, NAVY), (1, hex_colour("#22307A"))))
    ctx.paint()
    ctx.set_source(radial(490, 160, 240, BLUE, 0.35))
    ctx.paint()
    starfield(ctx, 656, 325, 140, 11, 0.8, clear=(36, 76, 330, 250))
    cx, cy, turn = 490, 162, -math.radians(20)
    orbits(ctx, cx, cy, (70, 112, 156), turn, WHITE, 0.55, squash=0.45)
    for radius, angle, size, rgb in ((70, 200, 7, GREEN), (112, 20, 10, SKY), (156, 140, 8, AMBER)):
        planet(ctx, *point_on_ellipse(cx, cy, radius, radius * 0.45, turn, math.radians(angle)), size, rgb)
    ctx.set_source(radial(cx, cy, 60, WHITE, 0.45))
    ctx.paint()
    star(ctx, cx, cy, 34, 9)
    ctx.set_source_rgb(*WHITE)
    ctx.fill()
    caption(ctx, ("Quick to start,", "quiet while it runs."),
            ("Ovelstra opens in a moment and stays", "light on memory and on your battery."),
            (WHITE, MIST, (*WHITE, 0.14), WHITE))
    return surface


# --- buttons -------------------------------------------------------------------------------------

def pill_button(width, height, top, bottom, glow):
    surface, ctx = canvas(width, height)
    rounded_rect(ctx, 0, 1.5, width, height - 1.5, (height - 1.5) / 2)
    ctx.set_source_rgba(*NAVY, 0.18)
    ctx.fill()
    rounded_rect(ctx, 0, 0, width, height - 1.5, (height - 1.5) / 2)
    ctx.set_source(linear(0, 0, width, 0, (0, top), (1, bottom)))
    ctx.fill()
    rounded_rect(ctx, 0, 0, width, height - 1.5, (height - 1.5) / 2)
    ctx.set_source(linear(0, 0, 0, height, (0, WHITE, glow), (0.55, WHITE, 0.0)))
    ctx.fill()
    return surface


def outline_button(width, height, fill_alpha):
    surface, ctx = canvas(width, height)
    rounded_rect(ctx, 1, 1, width - 2, height - 2, (height - 2) / 2)
    ctx.set_source_rgba(*GREEN, fill_alpha)
    ctx.fill_preserve()
    ctx.set_line_width(2)
    ctx.set_source_rgb(*GREEN)
    ctx.stroke()
    return surface


def flat_button(width, height, top, bottom, border=None):
    surface, ctx = canvas(width, height)
    rounded_rect(ctx, 0.5, 0.5, width - 1, height - 1, 4)
    ctx.set_source(linear(0, 0, 0, height, (0, top), (1, bottom)))
    ctx.fill_preserve()
    ctx.set_line_width(1)
    ctx.set_source_rgba(*(border or bottom), 1.0)
    ctx.stroke()
    return surface


def lighter(rgb, amount):
    return tuple(c + (1 - c) * amount for c in rgb)


def darker(rgb, amount):
    return tuple(c * (1 - amount) for c in rgb)


# --- window glyphs -------------------------------------------------------------------------------

def title_glyph(kind, state):
    """The main window's minimise and close buttons, white on the header picture."""
    surface, ctx = canvas(25, 25)
    backs = {("min", "hot"): (WHITE, 0.20), ("min", "pushed"): (WHITE, 0.32),
             ("close", "hot"): (RED, 0.95), ("close", "pushed"): (RED_DEEP, 1.0)}
    if (kind, state) in backs:
        rgb, alpha = backs[(kind, state)]
        ctx.arc(12.5, 12.5, 12.5, 0, 2 * math.pi)
        ctx.set_source_rgba(*rgb, alpha)
        ctx.fill()
    ctx.set_line_width(1.6)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    if kind == "min":
        ctx.move_to(8, 12.5)
        ctx.line_to(17, 12.5)
    else:
        for a, b in (((8.5, 8.5), (16.5, 16.5)), ((16.5, 8.5), (8.5, 16.5))):
            ctx.move_to(*a)
            ctx.line_to(*b)
    ctx.set_source_rgba(*WHITE, 0.95)
    ctx.stroke()
    return surface


def cross(width, height, rgb, line_width):
    surface, ctx = canvas(width, height)
    ctx.set_line_width(line_width)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    inset = line_width / 2 + 0.3
    ctx.move_to(inset, inset)
    ctx.line_to(width - inset, height - inset)
    ctx.move_to(width - inset, inset)
    ctx.line_to(inset, height - inset)
    ctx.set_source_rgb(*rgb)
    ctx.stroke()
    return surface


def dash(size, rgb):
    surface, ctx = canvas(size, size)
    ctx.set_line_width(1.6)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(2, size / 2)
    ctx.line_to(size - 2, size / 2)
    ctx.set_source_rgb(*rgb)
    ctx.stroke()
    return surface


def arrow(width, height, rgb, up):
    surface, ctx = canvas(width, height)
    top, bottom = (height - 0.5, 0.5) if up else (0.5, height - 0.5)
    ctx.move_to(0, top)
    ctx.line_to(width, top)
    ctx.line_to(width / 2, bottom)
    ctx.close_path()
    ctx.set_source_rgb(*rgb)
    ctx.fill()
    return surface


# --- fields, bars and lines ----------------------------------------------------------------------

def field(width, height):
    surface, ctx = canvas(width, height)
    rounded_rect(ctx, 0.5, 0.5, width - 1, height - 1, 4)
    ctx.set_source_rgb(*WHITE)
    ctx.fill_preserve()
    ctx.set_line_width(1)
    ctx.set_source_rgb(*hex_colour("#CDD5E1"))
    ctx.stroke()
    ctx.rectangle(4, 1, width - 8, 1)
    ctx.set_source_rgba(*NAVY, 0.05)
    ctx.fill()
    return surface


def bar(width, height, *stops):
    surface, ctx = canvas(width, height)
    ctx.rectangle(0, 0, width, height)
    ctx.set_source(linear(0, 0, width, 0, *stops))
    ctx.fill()
    return surface


def document_head():
    surface, ctx = canvas(600, 32)
    ctx.set_source(linear(0, 0, 0, 32, (0, WHITE), (1, hex_colour("#EEF2F8"))))
    ctx.paint()
    ctx.rectangle(0, 31, 600, 1)
    ctx.set_source_rgb(*LINE)
    ctx.fill()
    ctx.rectangle(0, 0, 600, 2)
    ctx.set_source(linear(0, 0, 600, 0, (0, SKY), (0.5, BLUE), (1, INDIGO)))
    ctx.fill()
    return surface


def scroll_parts():
    """Up arrow (rows 0-8), thumb (rows 8-25) and down arrow (rows 42-50) of the scroll bar."""
    surface, ctx = canvas(8, 50)
    for top, up in ((0, True), (42, False)):
        y0, y1 = (top + 5.5, top + 2.5) if up else (top + 2.5, top + 5.5)
        ctx.move_to(1.5, y0)
        ctx.line_to(6.5, y0)
        ctx.line_to(4, y1)
        ctx.close_path()
        ctx.set_source_rgb(*SLATE)
        ctx.fill()
    rounded_rect(ctx, 1, 8.5, 6, 16, 3)
    ctx.set_source_rgb(*MIST)
    ctx.fill()
    return surface


# --- signs ---------------------------------------------------------------------------------------

def exclamation(ctx, cx, top, bottom, width):
    rounded_rect(ctx, cx - width / 2, top, width, bottom - top, width / 2)
    ctx.set_source_rgb(*WHITE)
    ctx.fill()
    ctx.arc(cx, bottom + width * 1.15, width * 0.62, 0, 2 * math.pi)
    ctx.fill()


def round_warning():
    surface, ctx = canvas(51, 51)
    ctx.arc(25.5, 26.5, 24, 0, 2 * math.pi)
    ctx.set_source_rgba(*AMBER_DEEP, 0.25)
    ctx.fill()
    ctx.arc(25.5, 25.5, 24, 0, 2 * math.pi)
    ctx.set_source(linear(0, 0, 0, 51, (0, AMBER), (1, AMBER_DEEP)))
    ctx.fill()
    exclamation(ctx, 25.5, 11, 30, 5.5)
    return surface


def triangle_warning():
    surface, ctx = canvas(49, 48)

    def triangle(dy):
        ctx.new_path()
        ctx.move_to(24.5, 4 + dy)
        ctx.line_to(46, 43 + dy)
        ctx.line_to(3, 43 + dy)
        ctx.close_path()

    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_width(6)
    triangle(1.5)
    ctx.set_source_rgba(*AMBER_DEEP, 0.25)
    ctx.fill_preserve()
    ctx.stroke()
    triangle(0)
    ctx.set_source(linear(0, 0, 0, 48, (0, AMBER), (1, AMBER_DEEP)))
    ctx.fill_preserve()
    ctx.stroke()
    exclamation(ctx, 24.5, 16, 32, 4.6)
    return surface


# --- mark ----------------------------------------------------------------------------------------

def logo(size, margin):
    surface, ctx = canvas(size, size)
    inner = size - 2 * margin
    for spread in range(margin, 0, -1):
        rounded_rect(ctx, margin - spread, margin - spread + margin * 0.4, inner + 2 * spread,
                     inner + 2 * spread, inner * 0.23 + spread)
        ctx.set_source_rgba(*NAVY, 0.05)
        ctx.fill()
    mark.tile(ctx, margin, margin, inner)
    return surface


def word_mark():
    surface, ctx = canvas(103, 26)
    mark.word(ctx, 1, 2, 101, 22, WHITE)
    return surface


def logo_line():
    surface, ctx = canvas(107, 28)
    mark.tile(ctx, 0, 1, 26)
    mark.word(ctx, 32, 6, 75, 17, NAVY)
    return surface


# --- output --------------------------------------------------------------------------------------

def images():
    blue_pill = (BLUE, hex_colour("#3F6BFF"))
    return {
        "install_bk.png": install_bk,
        "finish_bk.png": finish_bk,
        "bg0.jpg": slide_light,
        "bg1.jpg": slide_dark,
        "logo_84_84.png": lambda: logo(84, 5),
        "logo_zi.png": word_mark,
        "logo_line.png": logo_line,
        "b_260_42.png": lambda: pill_button(260, 42, *blue_pill, 0.22),
        "b_260_42_h.png": lambda: pill_button(260, 42, *(lighter(c, 0.14) for c in blue_pill), 0.30),
        "bb_260_40.png": lambda: outline_button(260, 42, 0.06),
        "bb_260_40_h.png": lambda: outline_button(260, 42, 0.22),
        "min.png": lambda: title_glyph("min", "normal"),
        "min_h.png": lambda: title_glyph("min", "hot"),
        "min_p.png": lambda: title_glyph("min", "pushed"),
        "close_n.png": lambda: title_glyph("close", "normal"),
        "close_h.png": lambda: title_glyph("close", "hot"),
        "close_p.png": lambda: title_glyph("close", "pushed"),
        "close_l.png": lambda: cross(9, 7, WHITE, 1.3),
        "close2.png": lambda: cross(14, 14, SLATE, 1.6),
        "min2.png": lambda: dash(14, SLATE),
        "head.png": document_head,
        "arrow_down.png": lambda: arrow(7, 6, GREY, up=False),
        "arrow_down_hover.png": lambda: arrow(7, 6, BLUE, up=False),
        "arrow_down_pressed.png": lambda: arrow(7, 6, BLUE_PRESSED, up=False),
        "arrow_down_disable.png": lambda: arrow(8, 7, MIST, up=False),
        "arrow_up.png": lambda: arrow(7, 6, GREY, up=True),
        "arrow_up_hover.png": lambda: arrow(7, 6, BLUE, up=True),
        "arrow_up_pressed.png": lambda: arrow(7, 6, BLUE_PRESSED, up=True),
        "arrow_up_disable.png": lambda: arrow(8, 7, MIST, up=True),
        "pathline.png": lambda: field(495, 35),
        "edit.png": lambda: field(224, 30),
        "modify.png": lambda: flat_button(104, 35, lighter(BLUE, 0.08), BLUE_DEEP),
        "modify_pressed.png": lambda: flat_button(104, 35, BLUE_DEEP, BLUE_PRESSED),
        "hide.png": lambda: flat_button(104, 35, lighter(BLUE, 0.08), BLUE_DEEP),
        "hide_pressed.png": lambda: flat_button(104, 35, BLUE_DEEP, BLUE_PRESSED),
        "hide_disable.png": lambda: flat_button(104, 36, hex_colour("#B4C6DE"), hex_colour("#9DB2CF")),
        "ok.png": lambda: flat_button(67, 27, lighter(BLUE, 0.08), BLUE_DEEP),
        "ok_ho.png": lambda: flat_button(67, 27, lighter(BLUE, 0.25), BLUE),
        "sho.png": lambda: flat_button(67, 27, SLATE, SLATE_DEEP),
        "error.png": lambda: flat_button(67, 27, RED, RED_DEEP),
        "error_ho.png": lambda: flat_button(67, 27, lighter(RED, 0.15), RED),
        "process_top.png": lambda: bar(490, 4, (0, BLUE), (1, SKY)),
        "process_bottom.png": lambda: bar(420, 3, (0, hex_colour("#E2E4E6")), (1, hex_colour("#E2E4E6"))),
        "uninst_process_top.png": lambda: bar(420, 3, (0, GREEN_DEEP), (1, GREEN)),
        "uninst_process_bottom.png": lambda: bar(420, 3, (0, LINE), (1, LINE)),
        "line.png": lambda: bar(656, 2, (0, LINE, 0.0), (0.5, LINE), (1, LINE, 0.0)),
        "msgWarning.png": round_warning,
        "warning.png": triangle_warning,
        "scroll.png": scroll_parts,
    }


# Gradients with faint lines and no text: scaled up smoothly they look the same, and their
# companions would be half of the installer's size.
WITHOUT_COMPANION = {"install_bk.png", "finish_bk.png"}


def save(name, surface):
    path = IMAGES / name
    if name.endswith(".jpg"):
        to_pil(surface).convert("RGB").save(path, "JPEG", quality=92, optimize=True)
    else:
        surface.write_to_png(str(path))


def save_companion(name, surface):
    path = IMAGES / double_density_name(name)
    if name.endswith(".jpg"):
        to_pil(surface).convert("RGB").save(path, "JPEG", quality=85, optimize=True)
    else:
        to_pil(surface).save(path, "PNG", optimize=True)


def save_icon(surface):
    """One 128 x 128, 32-bit image in the icon file format: a bottom-up BGRA bitmap and its mask."""
    image = to_pil(surface)
    size = image.width
    rows = [image.crop((0, y, size, y + 1)).tobytes("raw", "BGRA") for y in range(size)]
    pixels = b"".join(reversed(rows))
    mask = bytes(size // 8 * size)
    bitmap = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image_data = bitmap + pixels + mask
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image_data), 6 + 16)
    ICON.write_bytes(header + entry + image_data)


def double_density_name(name):
    stem, dot, extension = name.rpartition(".")
    return f"{stem}@2x{dot}{extension}"


def main():
    IMAGES.mkdir(parents=True, exist_ok=True)
    for name, draw in images().items():
        save(name, draw())
    save_icon(logo(128, 6))
    shapes.density = 2
    for name, draw in images().items():
        if name not in WITHOUT_COMPANION:
            save_companion(name, draw())
    for path in sorted(IMAGES.glob("*.png")):
        subprocess.run(["zopflipng", "-y", "-m", str(path), str(path)], check=True, stdout=subprocess.DEVNULL)


if __name__ == "__main__":
    main()
