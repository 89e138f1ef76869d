"""The verb icons, the menu icons and the pieces of the compass cross."""

import numpy as np

import figures
import icon_style
import palettes
from canvas import grow

M, W = icon_style.MARGIN, icon_style.SIZE - 2 * icon_style.MARGIN  # inner box of an icon


def walk():
    c = icon_style.board()
    icon_style.layer(c, "walk", "gold", box=(M + 2, M, W - 4, W))
    return c


def examine():
    """A magnifying glass: an iron ring on a wooden grip, the glass catching light."""
    c = icon_style.board()
    grip = c.line_mask([(7, 34), (16, 25)], 6)
    collar = c.line_mask([(15, 26), (18, 23)], 6)
    ring = c.ellipse_mask(14, 5, 35, 26)
    glass = c.ellipse_mask(18, 9, 31, 22)
    icon_style.paint(c, grip, "wood")
    icon_style.paint(c, collar & ~ring, "iron")
    icon_style.paint(c, ring & ~glass, "iron")
    ys, xs = np.mgrid[0:icon_style.SIZE, 0:icon_style.SIZE]
    c.put(glass, (60, 120, 230))
    c.put(glass & ((xs + ys) < 36), (85, 190, 255))
    c.put(glass & (np.hypot(xs - 22, ys - 13) < 2.2), palettes.WHITE)
    return c


def take():
    c = icon_style.board()
    icon_style.layer(c, "grab", "skin")
    return c


def drop():
    c = icon_style.board()
    hand = icon_style.shape(c, "hand", box=(M - 1, M - 1, W - 10, 18), rotate=180)
    icon_style.paint(c, hand, "skin")
    icon_style.paint(c, icon_style.arrow_mask(c, (27, 36), (0, 1), 16, 6, 6), "gold")
    apple = icon_style.shape(c, "shiny-apple", box=(8, 21, 11, 11))
    icon_style.paint(c, apple, "red")
    return c


def turn():
    """A lever on its plate, thrown from left to right."""
    c = icon_style.board()
    plate = c.rect_mask(8, 31, 32, 35)
    hub = c.ellipse_mask(15, 25, 25, 35) & c.rect_mask(0, 0, 40, 31)
    stick = c.line_mask([(20, 29), (27, 17)], 3)
    knob = c.ellipse_mask(23, 10, 32, 19)
    # where the lever was, dim
    ghost = c.line_mask([(20, 29), (12, 17)], 3) & ~hub
    c.put(ghost, palettes.DARK_GREY)
    c.put(c.ellipse_mask(8, 10, 17, 19), palettes.DARK_GREY)
    icon_style.paint(c, stick, "iron")
    icon_style.paint(c, hub, "stone")
    icon_style.paint(c, plate, "wood")
    icon_style.paint(c, knob, "red")
    # the swing between, an arc with a head
    arc = c.arc_mask((-4, 5, 44, 53), 238, 284, 2)
    head = icon_style.arrow_mask(c, (30, 6), (1, 0.3), 5, 2, 3)
    c.put(grow(arc | head) & ~(arc | head | knob), palettes.BROWN)
    c.put(arc | head, palettes.YELLOW)
    return c


def read():
    c = icon_style.board()
    m = icon_style.shape(c, "open-book", box=(M, M + 3, W, W - 6))
    icon_style.paint(c, m, "paper")
    # lines of writing on the pages
    for y in (15, 18, 21):
        c.put(c.rect_mask(9, y, 17, y) & m, palettes.DARK_GREY)
        c.put(c.rect_mask(23, y, 31, y) & m, palettes.DARK_GREY)
    return c


def open_():
    c = icon_style.board()
    body, lid, inside = figures.open_chest_masks(c, 5, 6, 30, 29)
    icon_style.paint(c, body, "wood")
    icon_style.paint(c, lid, "brass")
    ys, xs = np.mgrid[0:icon_style.SIZE, 0:icon_style.SIZE]
    c.put(body & ((xs == 9) | (xs == 30)), palettes.YELLOW)
    # gold shines out of the open chest
    c.put(inside, palettes.YELLOW)
    for x, y in ((4, 14), (36, 14), (20, 2)):
        c.put(c.rect_mask(x - 1, y, x + 1, y) | c.rect_mask(x, y - 1, x, y + 1), palettes.WHITE)
    return c


def use():
    c = icon_style.board()
    m = icon_style.shape(c, "gear-hammer")
    ys, xs = np.mgrid[0:icon_style.SIZE, 0:icon_style.SIZE]
    icon_style.two_tone(c, m, np.hypot(xs - 20, ys - 20) > 11.5, "brass", "iron")
    return c


def cast():
    c = icon_style.board()
    m = icon_style.shape(c, "fairy-wand", box=(M, M, W, W))
    ys, xs = np.mgrid[0:icon_style.SIZE, 0:icon_style.SIZE]
    stick = (abs(xs + ys - 42) < 5) & (ys > 25)
    icon_style.two_tone(c, m, stick, "wood", "gold")
    return c


def combine():
    c = icon_style.board()
    m = icon_style.shape(c, "linked-rings", box=(M, M + 2, W, W - 4))
    ys, xs = np.mgrid[0:icon_style.SIZE, 0:icon_style.SIZE]
    icon_style.two_tone(c, m, xs > 20, "iron", "gold")
    return c


VERBS = {
    "walk": walk, "examine": examine, "take": take, "drop": drop, "turn": turn,
    "read": read, "open": open_, "use": use, "cast": cast, "combine": combine,
}


def back():
    c = icon_style.board()
    tri = c.poly_mask([(12, 7), (33, 20), (12, 33)])
    icon_style.paint(c, tri, "lime")
    return c


def load():
    c = icon_style.board()
    icon_style.paint(c, icon_style.shape(c, "open-folder", box=(M, M + 3, W, W - 4)), "parch")
    icon_style.paint(c, icon_style.arrow_mask(c, (21, 6), (0, -1), 14, 5, 6), "lime")
    return c


def save():
    c = icon_style.board()
    icon_style.layer(c, "save", "blue")
    return c


def restart():
    c = icon_style.board()
    icon_style.layer(c, "anticlockwise-rotation", "gold")
    return c


def info():
    c = icon_style.board()
    icon_style.layer(c, "info", "ice")
    return c


def quit_():
    c = icon_style.board()
    m = icon_style.shape(c, "exit-door", box=(M, M, W, W))
    ys, xs = np.mgrid[0:icon_style.SIZE, 0:icon_style.SIZE]
    icon_style.two_tone(c, m, xs < 17, "gold", "red")
    return c


MENU = {"back": back, "load": load, "save": save, "restart": restart, "info": info,
        "quit": quit_}
