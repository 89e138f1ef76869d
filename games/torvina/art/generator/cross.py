"""The compass cross: a centre and, for each direction, an open and a closed arm.

The pieces are 30 x 30 and sit as a plus on the screen's dark blue field. An open arm
is a lit stone plate with a bright arrow pointing away from the centre; a closed arm
is the same plate unlit, its arrow dark and barred.
"""

import numpy as np

import palettes
from canvas import Canvas, grow

SIZE = 30
C = (SIZE - 1) / 2


def _rose(c, cx, cy, r, r2):
    """A four-pointed compass star."""
    pts = []
    for k in range(8):
        ang = np.pi / 2 * (k / 2) - np.pi / 2
        rr = r if k % 2 == 0 else r2
        a = ang if k % 2 == 0 else ang + np.pi / 4 - np.pi / 4
        if k % 2:
            a = np.pi / 2 * ((k - 1) / 2) - np.pi / 2 + np.pi / 4
        pts.append((cx + rr * np.cos(a), cy + rr * np.sin(a)))
    return c.poly_mask(pts)


def centre():
    c = Canvas(SIZE, SIZE, fill=palettes.NAVY)
    disc = c.ellipse_mask(1, 1, SIZE - 2, SIZE - 2)
    c.put(grow(disc) & ~disc, palettes.BLACK)
    c.radial(disc, 11, 10, 16, (120, 120, 120), (40, 40, 40))
    c.put(disc & ~c.ellipse_mask(3, 3, SIZE - 4, SIZE - 4), palettes.GREY)
    c.put(disc & ~c.ellipse_mask(2, 2, SIZE - 3, SIZE - 3), palettes.WHITE)
    star = _rose(c, C, C, 12, 4.5)
    c.put(grow(star, diagonal=False) & ~star, palettes.BLACK)
    c.put(star, palettes.TAN)
    ys, xs = np.mgrid[0:SIZE, 0:SIZE]
    # north point red, the lit halves of each point yellow
    c.put(star & (xs < C) & (ys < C), palettes.YELLOW)
    c.put(star & (xs > C) & (ys > C), palettes.BROWN)
    north = star & (ys < C - 3)
    c.put(north, palettes.RED)
    c.put(north & (xs < C), palettes.SKIN)
    hub = c.ellipse_mask(C - 2, C - 2, C + 2, C + 2)
    c.put(hub, palettes.WHITE)
    return c


def _plate(c, lit):
    """The arm's plate, pointing up: from the centre piece's edge to near the top."""
    x0, x1, y0, y1 = 6, SIZE - 7, 1, SIZE - 1
    pts = [(x0, y1), (x0, y0 + 4), (x0 + 4, y0), (x1 - 4, y0), (x1, y0 + 4), (x1, y1)]
    plate = c.poly_mask(pts)
    c.put(grow(plate) & ~plate, palettes.BLACK)
    if lit:
        c.gradient(plate, [(0, (150, 150, 150)), (1, (90, 90, 90))], y0, y1)
        c.put(plate & ~c.poly_mask([(p[0] + (1 if p[0] < 15 else -1), p[1] + 1)
                                    for p in pts]), palettes.WHITE)
    else:
        c.put(plate, palettes.DARK_GREY)
    return plate


def arm(open_):
    c = Canvas(SIZE, SIZE, fill=palettes.NAVY)
    _plate(c, open_)
    shaft_w, head_w = 6, 8
    tip, base, tail = 3, 14, 27
    arrow = c.poly_mask([(C, tip), (C + head_w, base), (C + shaft_w / 2, base),
                         (C + shaft_w / 2, tail), (C - shaft_w / 2, tail),
                         (C - shaft_w / 2, base), (C - head_w, base)])
    ring = grow(arrow, diagonal=False) & ~arrow
    if open_:
        c.put(ring, palettes.BROWN)
        c.put(arrow, palettes.YELLOW)
        ys, xs = np.mgrid[0:SIZE, 0:SIZE]
        c.put(arrow & (xs < C - 0.5) & (ys > 5), palettes.WHITE)
        c.put(arrow & (ys >= tail - 1), palettes.TAN)
    else:
        c.put(ring, palettes.GREY)
        c.put(arrow, palettes.BLACK)
        bar = c.rect_mask(5, 7, SIZE - 6, 10)
        c.put(grow(bar, diagonal=False) & ~bar, palettes.BLACK)
        c.put(bar, palettes.RED)
        c.put(c.rect_mask(5, 7, SIZE - 6, 7), palettes.SKIN)
    return c


def pieces():
    """All nine pieces by file stem, as canvases."""
    out = {"centre": centre()}
    turns = {"north": 0, "west": 1, "south": 2, "east": 3}  # quarter turns anticlockwise
    for state, lit in (("open", True), ("closed", False)):
        up = arm(lit)
        for d, k in turns.items():
            piece = Canvas(SIZE, SIZE)
            piece.rgb = np.rot90(up.rgb, k).copy()
            out[f"{d}_{state}"] = piece
    return out
