"""The skin's colours, as (r, g, b) in 0..1, so every image draws from one palette."""


def hex_colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4))


SKY = hex_colour("#3CC8F0")
BLUE = hex_colour("#2C8FFF")
BLUE_DEEP = hex_colour("#1A6FE6")
BLUE_PRESSED = hex_colour("#1560CC")
INDIGO = hex_colour("#4E54E8")
NAVY = hex_colour("#0C1E45")
NAVY_LIGHT = hex_colour("#183A7A")
GREEN = hex_colour("#8BDE7D")
GREEN_DEEP = hex_colour("#5CC46A")
AMBER = hex_colour("#FFB02E")
AMBER_DEEP = hex_colour("#F08C00")
RED = hex_colour("#F0525A")
RED_DEEP = hex_colour("#C9363F")
WHITE = (1.0, 1.0, 1.0)
SLATE = hex_colour("#5D6A7E")
SLATE_DEEP = hex_colour("#4A5568")
GREY = hex_colour("#666666")
MIST = hex_colour("#C3CBD8")
LINE = hex_colour("#DDE3EC")
PALE_BLUE = hex_colour("#EAF2FF")
