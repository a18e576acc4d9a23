"""Drawing helpers shared by the skin's images: surfaces, rounded shapes, gradients, the mark."""
import io
import math

import cairo
from PIL import Image


# Pixels per drawing unit of the surfaces canvas() makes: 2 draws the @2x companions.
density = 1


def canvas(width, height):
    """A transparent surface of width x height drawing units, density pixels to each."""
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width * density, height * density)
    if density != 1:
        surface.set_device_scale(density, density)
    return surface, cairo.Context(surface)


def to_pil(surface):
    data = io.BytesIO()
    surface.write_to_png(data)
    data.seek(0)
    return Image.open(data).convert("RGBA")


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def linear(x0, y0, x1, y1, *stops):
    """stops: (offset, rgb) or (offset, rgb, alpha)."""
    gradient = cairo.LinearGradient(x0, y0, x1, y1)
    for stop in stops:
        offset, rgb = stop[0], stop[1]
        alpha = stop[2] if len(stop) > 2 else 1.0
        gradient.add_color_stop_rgba(offset, *rgb, alpha)
    return gradient


def radial(cx, cy, r, rgb, alpha):
    gradient = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    gradient.add_color_stop_rgba(0, *rgb, alpha)
    gradient.add_color_stop_rgba(1, *rgb, 0)
    return gradient


def star(ctx, cx, cy, outer, inner, points=4, turn=0.0):
    """A pointed star as a closed path, its first point straight up."""
    for i in range(points * 2):
        radius = outer if i % 2 == 0 else inner
        angle = turn - math.pi / 2 + i * math.pi / points
        ctx.line_to(cx + radius * math.cos(angle), cy + radius * math.sin(angle))
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry, turn):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(turn)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def point_on_ellipse(cx, cy, rx, ry, turn, angle):
    """The point at angle on an ellipse turned by turn (radians) about its centre."""
    x, y = rx * math.cos(angle), ry * math.sin(angle)
    return cx + x * math.cos(turn) - y * math.sin(turn), cy + x * math.sin(turn) + y * math.cos(turn)


def unit_extents(ctx, text):
    """The text's extents in ctx's font as a surface of one pixel per unit measures them.

    Hinting fits glyph metrics to whole pixels, so an @2x companion measured on its own
    pixels would place and size its words a little differently from its 1x image.
    """
    scratch = cairo.Context(cairo.ImageSurface(cairo.FORMAT_ARGB32, 1, 1))
    scratch.set_font_face(ctx.get_font_face())
    scratch.set_font_matrix(ctx.get_font_matrix())
    return scratch.text_extents(text)


def text_size(ctx, text):
    extents = unit_extents(ctx, text)
    return extents.x_bearing, extents.y_bearing, extents.width, extents.height, extents.x_advance


def centred_text(ctx, text, cx, cy):
    x_bearing, y_bearing, width, height, _ = text_size(ctx, text)
    ctx.move_to(cx - width / 2 - x_bearing, cy - height / 2 - y_bearing)
    ctx.show_text(text)


def to_surface(path):
    """Any image file PIL reads (the JPEG pictures) as a cairo surface."""
    image = Image.open(path).convert("RGBA")
    data = io.BytesIO()
    image.save(data, "PNG")
    data.seek(0)
    return cairo.ImageSurface.create_from_png(data)
