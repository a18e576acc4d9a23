"""The Ovelstra mark (a star inside a tilted orbit on a rounded square) and the word mark."""
import math

import cairo

from palette import BLUE, GREEN, INDIGO, SKY, WHITE
from shapes import ellipse, linear, point_on_ellipse, rounded_rect, star, unit_extents

WORD = "Ovelstra"
WORD_FACE = "URW Gothic"


def orbit_and_star(ctx, cx, cy, size, ink=WHITE, backdrop=None):
    """The symbol alone: an orbit ring, a four-pointed star and a small green planet.

    With a backdrop (a cairo source) the star is cut free of the ring so the orbit seems to
    pass behind it.
    """
    turn = -math.radians(28)
    ctx.set_line_width(size * 0.05)
    ellipse(ctx, cx, cy, size * 0.40, size * 0.16, turn)
    ctx.set_source_rgba(*ink, 0.95)
    ctx.stroke()
    star(ctx, cx, cy, size * 0.30, size * 0.08)
    if backdrop is not None:
        ctx.set_line_width(size * 0.07)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_source(backdrop)
        ctx.stroke_preserve()
    ctx.set_source_rgb(*ink)
    ctx.fill()
    px, py = point_on_ellipse(cx, cy, size * 0.40, size * 0.16, turn, math.radians(35))
    ctx.arc(px, py, size * 0.062, 0, 2 * math.pi)
    ctx.set_source_rgb(*GREEN)
    ctx.fill_preserve()
    ctx.set_line_width(size * 0.02)
    ctx.set_source_rgb(*ink)
    ctx.stroke()


def tile(ctx, x, y, size):
    """The mark on its gradient tile, with a soft top sheen."""
    radius = size * 0.23
    backdrop = linear(x, y, x + size, y + size, (0, SKY), (0.5, BLUE), (1, INDIGO))
    rounded_rect(ctx, x, y, size, size, radius)
    ctx.set_source(backdrop)
    ctx.fill()
    rounded_rect(ctx, x, y, size, size, radius)
    ctx.set_source(linear(x, y, x, y + size, (0, WHITE, 0.22), (0.5, WHITE, 0.0)))
    ctx.fill()
    rounded_rect(ctx, x + 0.5, y + 0.5, size - 1, size - 1, radius)
    ctx.set_line_width(1)
    ctx.set_source_rgba(*WHITE, 0.18)
    ctx.stroke()
    orbit_and_star(ctx, x + size / 2, y + size / 2, size, backdrop=backdrop)


def word(ctx, x, y, width, height, rgb, alpha=1.0):
    """The word mark fitted into a box, centred."""
    ctx.select_font_face(WORD_FACE, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(100)
    extents = unit_extents(ctx, WORD)
    scale = min(width / extents.width, height / extents.height)
    ctx.set_font_size(100 * scale)
    extents = unit_extents(ctx, WORD)
    ctx.move_to(x + (width - extents.width) / 2 - extents.x_bearing,
                y + (height - extents.height) / 2 - extents.y_bearing)
    ctx.set_source_rgba(*rgb, alpha)
    ctx.show_text(WORD)
