"""The common look of the 41 x 41 icons: items, verbs and menu entries.

An icon is a pictogram silhouette in a strong colour, lit along its upper-left rim,
shaded along its lower rim and ringed by a darker outline, on a black field in a thin
night-blue frame so that it stands apart from the grey board cell around it.
"""

import palettes
import pictograms
from canvas import Canvas, edge

SIZE = 41
MARGIN = 4  # pictograms keep inside SIZE - 2 * MARGIN

# name: (fill, outline, light, shade)
MATERIALS = {
    "gold":   (palettes.YELLOW, palettes.BROWN, palettes.WHITE, palettes.TAN),
    "brass":  (palettes.TAN, palettes.MAROON, palettes.YELLOW, palettes.BROWN),
    "wood":   (palettes.BROWN, palettes.BLACK, palettes.TAN, palettes.MAROON),
    "dark":   (palettes.MAROON, palettes.BLACK, palettes.BROWN, None),
    "iron":   (palettes.GREY, palettes.BLACK, palettes.WHITE, palettes.DARK_GREY),
    "steel":  (palettes.WHITE, palettes.DARK_GREY, None, palettes.GREY),
    "stone":  (palettes.DARK_GREY, palettes.BLACK, palettes.GREY, None),
    "red":    (palettes.RED, palettes.BLACK, palettes.SKIN, palettes.MAROON),
    "rose":   (palettes.SKIN, palettes.MAROON, palettes.WHITE, None),
    "leaf":   (palettes.GREEN, palettes.BLACK, palettes.GREEN_L, None),
    "lime":   (palettes.GREEN_L, palettes.GREEN, palettes.WHITE, None),
    "blue":   (palettes.BLUE_L, palettes.NAVY, palettes.CYAN_L, None),
    "water":  (palettes.CYAN, palettes.NAVY, palettes.CYAN_L, None),
    "ice":    (palettes.CYAN_L, palettes.CYAN, palettes.WHITE, None),
    "paper":  (palettes.WHITE, palettes.DARK_GREY, None, palettes.GREY),
    "parch":  (palettes.TAN, palettes.BROWN, palettes.YELLOW, None),
    "skin":   (palettes.SKIN, palettes.MAROON, palettes.WHITE, None),
    "bone":   (palettes.WHITE, palettes.DARK_GREY, None, palettes.GREY),
    "shadow": (palettes.DARK_GREY, palettes.BLACK, palettes.GREY, None),
}


def material(mat):
    """A material by name, or a (fill, outline, light, shade) tuple as it is."""
    return MATERIALS[mat] if isinstance(mat, str) else mat


def frame(c, x0, y0, x1, y1, colour):
    c.rect(x0, y0, x1, y0, colour)
    c.rect(x0, y1, x1, y1, colour)
    c.rect(x0, y0, x0, y1, colour)
    c.rect(x1, y0, x1, y1, colour)


def board():
    """A blank icon: a black field inside a thin night-blue frame."""
    c = Canvas(SIZE, SIZE, fill=palettes.BLACK)
    frame(c, 1, 1, SIZE - 2, SIZE - 2, palettes.NAVY)
    return c


def layer(c, name, mat, box=None, **kw):
    """One pictogram painted on icon c in a material; box (x, y, w, h) defaults to the
    whole inner area."""
    if box is None:
        box = (MARGIN, MARGIN, SIZE - 2 * MARGIN, SIZE - 2 * MARGIN)
    fill, outline, light, shade = MATERIALS[mat] if isinstance(mat, str) else mat
    return c.pictogram(name, *box, fill, outline, light, shade, **kw)


def simple(name, mat, **kw):
    c = board()
    layer(c, name, mat, **kw)
    return c


def paint(c, m, mat):
    """A mask painted on c as a sprite in a material."""
    fill, outline, light, shade = MATERIALS[mat] if isinstance(mat, str) else mat
    return c.sprite(m, fill, outline, light, shade)


def shape(c, name, box=None, **kw):
    """The mask of a pictogram fitted into box on icon c, not painted."""
    if box is None:
        box = (MARGIN, MARGIN, SIZE - 2 * MARGIN, SIZE - 2 * MARGIN)
    return c.place(pictograms.fitted(name, box[2], box[3], **kw), box[0], box[1])


def two_tone(c, m, region, mat_in, mat_out):
    """A mask painted in two materials: mat_in where region holds, mat_out elsewhere.
    The outline rings the whole shape."""
    fill, outline, _, _ = material(mat_out)
    c.sprite(m, fill, outline)
    paint_part(c, m & ~region, mat_out)
    paint_part(c, m & region, mat_in)


def paint_part(c, m, mat):
    fill, _, light, shade = material(mat)
    c.put(m, fill)
    if light is not None:
        c.put(edge(m, -1, 0) | edge(m, 0, -1), light)
    if shade is not None:
        c.put(edge(m, 1, 0) & ~edge(m, -1, 0), shade)


def arrow_mask(c, tip, direction, length, shaft, head):
    """An arrow whose tip is at `tip`, pointing along direction (dx, dy), as a mask."""
    tx, ty = tip
    dx, dy = direction
    n = (dx * dx + dy * dy) ** 0.5
    dx, dy = dx / n, dy / n
    px, py = -dy, dx
    hl = head * 1.0  # head length
    base = (tx - dx * hl, ty - dy * hl)
    tail = (tx - dx * length, ty - dy * length)
    pts = [
        (tx, ty),
        (base[0] + px * head, base[1] + py * head),
        (base[0] + px * shaft / 2, base[1] + py * shaft / 2),
        (tail[0] + px * shaft / 2, tail[1] + py * shaft / 2),
        (tail[0] - px * shaft / 2, tail[1] - py * shaft / 2),
        (base[0] - px * shaft / 2, base[1] - py * shaft / 2),
        (base[0] - px * head, base[1] - py * head),
    ]
    return c.poly_mask(pts)


def plus_mask(c, cx, cy, r, t):
    return c.rect_mask(cx - r, cy - t, cx + r, cy + t) | c.rect_mask(cx - t, cy - r, cx + t, cy + r)
