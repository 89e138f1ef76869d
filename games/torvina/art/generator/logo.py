"""The logo: the word Torvina in golden fairy-tale letters on the field's dark blue."""

import numpy as np

import palettes
from canvas import Canvas, grow, shift
from lettering import text_mask

W, H = 192, 68


def sparkle(c, x, y, r, colour=palettes.WHITE):
    """A small four-pointed glint."""
    m = c.rect_mask(x - r, y, x + r, y) | c.rect_mask(x, y - r, x, y + r)
    if r >= 3:
        m |= c.rect_mask(x - 1, y - 1, x + 1, y + 1)
    c.put(m, colour)


def paint():
    c = Canvas(W, H, fill=palettes.NAVY)
    small, (bx, by, bw, bh) = text_mask("Torvina", W - 12, H - 14, "fairy")
    word = c.place(small, 5, 5)
    depth = np.zeros_like(word)
    for k in range(1, 4):  # the letters stand out towards the lower right
        depth |= shift(word, k, k)
    depth &= ~word
    outline = grow(word | depth) & ~(word | depth)
    c.put(outline, palettes.BLACK)
    c.put(depth, palettes.MAROON)
    c.put(depth & ~shift(word, 1, 1) & shift(word, 3, 3), palettes.BROWN)
    top, bottom = 5 + by, 5 + by + bh
    # gold in bands: bright above, warm below, a short dither between bands
    c.gradient(word, [(0, palettes.WHITE), (0.08, palettes.YELLOW), (0.6, palettes.YELLOW),
                      (0.7, palettes.TAN), (0.86, palettes.TAN), (0.94, palettes.BROWN),
                      (1, palettes.BROWN)], top, bottom)
    # a lit rim along the upper edges
    rim = word & ~shift(word, 1, 0)
    c.put(rim, palettes.WHITE)
    for x, y, r in ((20, 8, 3), (176, 12, 3), (160, 60, 2), (9, 56, 2), (101, 4, 2)):
        if not (grow(word | depth | outline)[max(0, y - r):y + r + 1, max(0, x - r):x + r + 1]).any():
            sparkle(c, x, y, r)
    return c
