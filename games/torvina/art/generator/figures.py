"""Shapes of our own that icons and scenes share: a goat, an open chest."""

import numpy as np

import palettes
from canvas import grow


def goat_mask(c, x, y, s=1.0, facing=-1):
    """A goat in profile, its box's top-left at (x, y), 32 x 28 pixels at s = 1; facing
    -1 looks left. Returns (whole, horns, beard) masks."""
    def pt(px, py):
        if facing > 0:
            px = 32 - px
        return (x + px * s, y + py * s)

    def poly(*pts):
        return c.poly_mask([pt(*p) for p in pts])

    def line(pts, w):
        return c.line_mask([pt(*p) for p in pts], max(1, int(round(w * s))))

    body = poly((9, 10), (27, 9), (30, 12), (29, 19), (10, 20), (7, 15))
    neck = poly((5, 12), (10, 10), (11, 17), (6, 16))
    head = poly((1, 7), (6, 5), (8, 8), (7, 12), (3, 13), (0, 11))
    legs = (line([(10, 18), (9, 27)], 2) | line([(13, 18), (14, 27)], 2) |
            line([(25, 18), (24, 27)], 2) | line([(28, 17), (29, 27)], 2))
    tail = poly((29, 10), (32, 7), (31, 11))
    ear = poly((6, 6), (10, 7), (7, 8))
    horns = line([(5, 5), (8, 1), (12, 2), (13, 5)], 1.5)
    beard = poly((1, 12), (3, 12), (2, 16))
    whole = body | neck | head | legs | tail | ear | horns | beard
    return whole, horns, beard


def goat(c, x, y, s=1.0, fill=palettes.WHITE, shade=palettes.GREY, horn=palettes.DARK_GREY,
         outline=palettes.BLACK, facing=-1):
    whole, horns, beard = goat_mask(c, x, y, s, facing)
    c.put(grow(whole) & ~whole, outline)
    c.put(whole, fill)
    ys = np.arange(c.h)[:, None]
    c.put(whole & (ys > y + 17 * s), shade)
    c.put(horns, horn)
    c.put(beard, shade)
    eye_x = x + (3 if facing < 0 else 29) * s
    c.dot(int(eye_x), int(y + 8 * s), outline)
    return whole


def open_chest_masks(c, x, y, w, h):
    """An open chest in its box (x, y, w, h), the lid thrown back: returns the masks of
    (body, lid, inside) with the lid's inner face as the lid."""
    top = y + h * 0.5
    body = c.rect_mask(x, top, x + w, y + h)
    inside = c.poly_mask([(x + 2, top), (x + w - 2, top), (x + w - 4, top - h * 0.14),
                          (x + 4, top - h * 0.14)])
    lid = c.poly_mask([(x + 4, top - h * 0.14), (x + w - 4, top - h * 0.14), (x + w - 1, y),
                       (x + 1, y)])
    return body, lid, inside
