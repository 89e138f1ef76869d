"""The verb icons, the menu icons and the pieces of the compass cross."""

import numpy as np

import figures as F
import icon_style as S
import palettes as P
from canvas import grow

M, W = S.MARGIN, S.SIZE - 2 * S.MARGIN  # inner box of an icon


def walk():
    c = S.board()
    S.layer(c, "walk", "gold", box=(M + 2, M, W - 4, W))
    return c


def examine():
    """A magnifying glass: an iron ring on a wooden grip, the glass catching light."""
    c = S.board()
    grip = c.line_mask([(7, 34), (16, 25)], 6)
    collar = c.line_mask([(15, 26), (18, 23)], 6)
    ring = c.ellipse_mask(14, 5, 35, 26)
    glass = c.ellipse_mask(18, 9, 31, 22)
    S.paint(c, grip, "wood")
    S.paint(c, collar & ~ring, "iron")
    S.paint(c, ring & ~glass, "iron")
    ys, xs = np.mgrid[0:S.SIZE, 0:S.SIZE]
    c.put(glass, (60, 120, 230))
    c.put(glass & ((xs + ys) < 36), (85, 190, 255))
    c.put(glass & (np.hypot(xs - 22, ys - 13) < 2.2), P.WHITE)
    return c


def take():
    c = S.board()
    S.layer(c, "grab", "skin")
    return c


def drop():
    c = S.board()
    hand = S.shape(c, "hand", box=(M - 1, M - 1, W - 10, 18), rotate=180)
    S.paint(c, hand, "skin")
    S.paint(c, S.arrow_mask(c, (27, 36), (0, 1), 16, 6, 6), "gold")
    apple = S.shape(c, "shiny-apple", box=(8, 21, 11, 11))
    S.paint(c, apple, "red")
    return c


def turn():
    """A lever on its plate, thrown from left to right."""
    c = S.board()
    plate = c.rect_mask(8, 31, 32, 35)
    hub = c.ellipse_mask(15, 25, 25, 35) & c.rect_mask(0, 0, 40, 31)
    stick = c.line_mask([(20, 29), (27, 17)], 3)
    knob = c.ellipse_mask(23, 10, 32, 19)
    # where the lever was, dim
    ghost = c.line_mask([(20, 29), (12, 17)], 3) & ~hub
    c.put(ghost, P.DARK_GREY)
    c.put(c.ellipse_mask(8, 10, 17, 19), P.DARK_GREY)
    S.paint(c, stick, "iron")
    S.paint(c, hub, "stone")
    S.paint(c, plate, "wood")
    S.paint(c, knob, "red")
    # the swing between, an arc with a head
    arc = c.arc_mask((-4, 5, 44, 53), 238, 284, 2)
    head = S.arrow_mask(c, (30, 6), (1, 0.3), 5, 2, 3)
    c.put(grow(arc | head) & ~(arc | head | knob), P.BROWN)
    c.put(arc | head, P.YELLOW)
    return c


def read():
    c = S.board()
    m = S.shape(c, "open-book", box=(M, M + 3, W, W - 6))
    S.paint(c, m, "paper")
    # lines of writing on the pages
    for y in (15, 18, 21):
        c.put(c.rect_mask(9, y, 17, y) & m, P.DARK_GREY)
        c.put(c.rect_mask(23, y, 31, y) & m, P.DARK_GREY)
    return c


def open_():
    c = S.board()
    body, lid, inside = F.open_chest_masks(c, 5, 6, 30, 29)
    S.paint(c, body, "wood")
    S.paint(c, lid, "brass")
    ys, xs = np.mgrid[0:S.SIZE, 0:S.SIZE]
    c.put(body & ((xs == 9) | (xs == 30)), P.YELLOW)
    # gold shines out of the open chest
    c.put(inside, P.YELLOW)
    for x, y in ((4, 14), (36, 14), (20, 2)):
        c.put(c.rect_mask(x - 1, y, x + 1, y) | c.rect_mask(x, y - 1, x, y + 1), P.WHITE)
    return c


def use():
    c = S.board()
    m = S.shape(c, "gear-hammer")
    ys, xs = np.mgrid[0:S.SIZE, 0:S.SIZE]
    S.two_tone(c, m, np.hypot(xs - 20, ys - 20) > 11.5, "brass", "iron")
    return c


def cast():
    c = S.board()
    m = S.shape(c, "fairy-wand", box=(M, M, W, W))
    ys, xs = np.mgrid[0:S.SIZE, 0:S.SIZE]
    stick = (abs(xs + ys - 42) < 5) & (ys > 25)
    S.two_tone(c, m, stick, "wood", "gold")
    return c


def combine():
    c = S.board()
    m = S.shape(c, "linked-rings", box=(M, M + 2, W, W - 4))
    ys, xs = np.mgrid[0:S.SIZE, 0:S.SIZE]
    S.two_tone(c, m, xs > 20, "iron", "gold")
    return c


VERBS = {
    "walk": walk, "examine": examine, "take": take, "drop": drop, "turn": turn,
    "read": read, "open": open_, "use": use, "cast": cast, "combine": combine,
}


def back():
    c = S.board()
    tri = c.poly_mask([(12, 7), (33, 20), (12, 33)])
    S.paint(c, tri, "lime")
    return c


def load():
    c = S.board()
    S.paint(c, S.shape(c, "open-folder", box=(M, M + 3, W, W - 4)), "parch")
    S.paint(c, S.arrow_mask(c, (21, 6), (0, -1), 14, 5, 6), "lime")
    return c


def save():
    c = S.board()
    S.layer(c, "save", "blue")
    return c


def restart():
    c = S.board()
    S.layer(c, "anticlockwise-rotation", "gold")
    return c


def info():
    c = S.board()
    S.layer(c, "info", "ice")
    return c


def quit_():
    c = S.board()
    m = S.shape(c, "exit-door", box=(M, M, W, W))
    ys, xs = np.mgrid[0:S.SIZE, 0:S.SIZE]
    S.two_tone(c, m, xs < 17, "gold", "red")
    return c


MENU = {"back": back, "load": load, "save": save, "restart": restart, "info": info,
        "quit": quit_}
