"""The item icons, one for each item of games/torvina/items.toml, and the shared plain one.

Each icon is drawn by a recipe below, named by the item's key; the comment in
items.toml says what the icon must show. People are painted as busts of our own
(face, hair, hat, clothes), things mostly from pictograms in materials.
"""

import pathlib
import re
import sys

import numpy as np

import figures
import icon_style
import palettes
import scenery
from canvas import Canvas, fill_holes, grow, shift

HERE = pathlib.Path(__file__).resolve().parent
ITEMS_TOML = HERE.parent.parent / "items.toml"
N = icon_style.SIZE
M, IW = icon_style.MARGIN, icon_style.SIZE - 2 * icon_style.MARGIN
YS, XS = np.mgrid[0:N, 0:N]

PURPLE = (110, 0, 130)
DARK_PURPLE = (60, 0, 80)
RUST = (160, 70, 20)
SKIN_SHADE = (200, 110, 90)
OCHRE = (170, 110, 40)  # scales: the snake's coils, the carp's back
PALE_STONE = (150, 150, 150)  # worked stone: a tombstone, a milestone, a fountain
BOULDER = (140, 130, 120)


def pic(c, name, mat, box=None, **kw):
    return icon_style.layer(c, name, mat, box=box, **kw)


def shape(c, name, box=None, **kw):
    return icon_style.shape(c, name, box=box, **kw)


def paint(c, m, mat):
    return icon_style.paint(c, m, mat)


def zzz(c, x=27, y=4):
    """Three Z's rising to the upper right: asleep."""
    for k, s in enumerate((5, 4, 3)):
        x0, y0 = x - k * 0 + k * 4, y + 8 - k * 5
        pts = [(x0, y0), (x0 + s - 1, y0), (x0, y0 + s - 1), (x0 + s - 1, y0 + s - 1)]
        m = c.line_mask(pts[:2]) | c.line_mask(pts[1:3]) | c.line_mask(pts[2:])
        c.put(grow(m) & ~m, palettes.BLACK)
        c.put(m, palettes.WHITE)


def steam(c, xs=(16, 21, 26), y0=3, y1=11):
    for x in xs:
        m = c.line_mask([(x, y1), (x - 1, (y0 + y1) / 2), (x + 1, y0 + 2), (x, y0)])
        c.put(m, palettes.GREY)


def rays(c, cx, cy, r0, r1, n=8, colour=palettes.YELLOW, phase=0.0):
    for k in range(n):
        a = phase + 2 * np.pi * k / n
        c.line([(cx + np.cos(a) * r0, cy + np.sin(a) * r0),
                (cx + np.cos(a) * r1, cy + np.sin(a) * r1)], colour)


def glint(c, x, y, r=2, colour=palettes.WHITE):
    c.put(c.rect_mask(x - r, y, x + r, y) | c.rect_mask(x, y - r, x, y + r), colour)


# -- people ---------------------------------------------------------------------------

def portrait(c, skin=palettes.SKIN, hair=palettes.BROWN, clothes=palettes.BLUE_L, eyes="open",
             beard=None, moustache=None, hat=None, hat_colour=palettes.RED, collar=None,
             apron=None, nose=False, mouth="smile", brows=None, bald=False, braids=None,
             wart=False):
    """A head and shoulders, facing us."""
    ink = palettes.BLACK
    shoulders = c.ellipse_mask(6, 29, 34, 52)
    neck = c.rect_mask(17, 24, 23, 31)
    head = c.ellipse_mask(11, 8, 29, 28)
    icon_style.paint(c, shoulders, (clothes, ink, None, None))
    c.put(shoulders & (XS > 27), _darker(clothes))
    if collar is not None:
        c.put(c.poly_mask([(15, 30), (20, 35), (25, 30), (23, 29), (20, 32), (17, 29)]), collar)
    if apron is not None:
        ap = c.rect_mask(13, 33, 27, 40)
        c.put(ap, apron)
        c.put(c.line_mask([(13, 33), (17, 30)]) | c.line_mask([(27, 33), (23, 30)]), apron)
    c.put(neck, _darker(skin))
    c.put(grow(head) & ~head, ink)
    c.put(head, skin)
    c.put(head & (XS > 25) & (YS > 12), _darker(skin))
    if not bald and hair is not None:
        cap = c.ellipse_mask(10, 6, 30, 20) & (YS < 13)
        side = (c.rect_mask(10, 12, 12, 22) | c.rect_mask(28, 12, 30, 22)) & grow(head)
        c.put(grow(cap | side) & ~(cap | side | head), ink)
        c.put(cap | side, hair)
    if braids is not None:
        for bx in (8, 29):
            b = c.rect_mask(bx, 14, bx + 3, 34)
            c.put(grow(b) & ~b & ~head, ink)
            c.put(b, braids)
            c.put(b & (YS % 3 == 0), _darker(braids))
            c.put(c.rect_mask(bx, 34, bx + 3, 35), palettes.RED)
    # the face
    if eyes == "open":
        for ex in (15, 23):
            c.put(c.rect_mask(ex, 16, ex + 2, 18), palettes.WHITE)
            c.put(c.rect_mask(ex + 1, 16, ex + 2, 18), ink)
    elif eyes == "closed":
        for ex in (15, 23):
            c.put(c.rect_mask(ex, 18, ex + 2, 18), ink)
            c.dot(ex, 17, ink)
            c.dot(ex + 2, 17, ink)
    if brows is not None:
        c.put(c.rect_mask(14, 14, 17, 14) | c.rect_mask(23, 14, 26, 14), brows)
    if nose:
        c.put(c.poly_mask([(20, 16), (17, 22), (20, 23)]), _darker(skin))
        c.put(c.line_mask([(20, 16), (17, 22), (20, 23)]), ink)
    else:
        c.put(c.rect_mask(19, 19, 20, 21), _darker(skin))
    if wart:
        c.put(c.rect_mask(16, 21, 17, 22), palettes.GREEN)
    if mouth == "smile":
        c.put(c.line_mask([(16, 23), (18, 25), (22, 25), (24, 23)]), ink)
    elif mouth == "open":
        c.put(c.ellipse_mask(17, 23, 23, 27), ink)
        c.put(c.rect_mask(18, 25, 22, 26), palettes.RED)
    elif mouth == "flat":
        c.put(c.rect_mask(17, 24, 23, 24), ink)
    elif mouth == "grin":
        c.put(c.rect_mask(16, 23, 24, 25), ink)
        c.put(c.rect_mask(17, 23, 23, 24), palettes.WHITE)
    if beard is not None:
        bd = c.poly_mask([(11, 19), (13, 30), (20, 37), (27, 30), (29, 19), (25, 24), (15, 24)]) & ~c.rect_mask(16, 23, 24, 25)
        c.put(grow(bd) & ~bd & ~head, ink)
        c.put(bd, beard)
        c.put(bd & (YS > 30), _darker(beard) if beard != palettes.WHITE else palettes.GREY)
    if moustache is not None:
        mu = c.poly_mask([(13, 23), (16, 21), (20, 22), (24, 21), (27, 23), (24, 24), (20, 23), (16, 24)])
        c.put(mu, moustache)
    _hat(c, hat, hat_colour)


def _darker(col):
    table = {palettes.SKIN: SKIN_SHADE, palettes.BLUE_L: palettes.NAVY,
             palettes.RED: palettes.MAROON, palettes.WHITE: palettes.GREY,
             palettes.GREY: palettes.DARK_GREY, palettes.GREEN: scenery.DARK_GREEN,
             palettes.GREEN_L: palettes.GREEN, palettes.BROWN: palettes.MAROON,
             palettes.TAN: palettes.BROWN, palettes.YELLOW: palettes.TAN,
             palettes.DARK_GREY: palettes.BLACK, palettes.BLACK: palettes.BLACK,
             palettes.MAROON: (80, 40, 30), palettes.CYAN: palettes.NAVY, PURPLE: DARK_PURPLE}
    return table.get(col, palettes.DARK_GREY)


def _hat(c, hat, colour):
    ink = palettes.BLACK
    if hat is None:
        return
    if hat == "cap":  # a soft round cap
        m = c.ellipse_mask(10, 3, 30, 16) & (YS < 12)
    elif hat == "pointed":
        m = c.poly_mask([(10, 12), (16, 2), (30, 0), (24, 5), (30, 12)])
    elif hat == "crown":
        m = c.poly_mask([(11, 11), (11, 2), (15, 7), (20, 1), (25, 7), (29, 2), (29, 11)])
    elif hat == "tiara":
        m = c.poly_mask([(13, 10), (15, 6), (18, 8), (20, 3), (22, 8), (25, 6), (27, 10)])
    elif hat == "helmet":
        m = c.ellipse_mask(9, 2, 31, 22) & (YS < 13) | c.rect_mask(7, 11, 33, 13)
    elif hat == "miner":
        m = c.ellipse_mask(9, 3, 31, 21) & (YS < 13) | c.rect_mask(8, 11, 32, 13)
    elif hat == "straw":
        m = c.ellipse_mask(10, 1, 30, 14) & (YS < 9) | c.ellipse_mask(3, 7, 37, 14)
    elif hat == "scarf":
        m = (c.ellipse_mask(8, 4, 32, 26) & ~c.ellipse_mask(13, 11, 27, 30)) | \
            c.poly_mask([(12, 24), (20, 34), (28, 24), (26, 30), (20, 36), (14, 30)])
    elif hat == "miller":
        m = c.rect_mask(11, 3, 29, 11) | c.ellipse_mask(9, 8, 31, 13)
    else:
        raise ValueError(hat)
    c.put(grow(m) & ~m, ink)
    c.put(m, colour)
    c.put(m & ~shift(m, 1, 0),
          palettes.WHITE if colour in (palettes.YELLOW, palettes.GREY) else _lighter(colour))
    if hat == "crown":
        for x in (15, 20, 25):
            c.dot(x, 9, palettes.RED)
    if hat == "tiara":
        c.dot(20, 6, palettes.RED)
    if hat == "miner":
        lamp = c.rect_mask(17, 3, 23, 8)
        c.put(grow(lamp) & ~lamp, ink)
        c.put(lamp, palettes.YELLOW)
        c.put(c.rect_mask(19, 4, 21, 6), palettes.WHITE)
    if hat == "straw":
        c.put(m & ((XS + YS) % 3 == 0), palettes.TAN)
        c.put(c.rect_mask(11, 7, 29, 8), palettes.RED)


def _lighter(col):
    table = {palettes.RED: palettes.SKIN, palettes.BLUE_L: palettes.CYAN_L,
             palettes.GREEN: palettes.GREEN_L, palettes.BROWN: palettes.TAN,
             palettes.MAROON: palettes.BROWN, palettes.DARK_GREY: palettes.GREY,
             palettes.BLACK: palettes.DARK_GREY, palettes.WHITE: palettes.WHITE,
             palettes.TAN: palettes.YELLOW, palettes.CYAN: palettes.CYAN_L,
             palettes.GREEN_L: palettes.WHITE, palettes.SKIN: palettes.WHITE}
    return table.get(col, palettes.WHITE)


def pipe(c, x=24, y=25):
    c.put(c.line_mask([(x, y), (x + 6, y + 3)], 2), palettes.MAROON)
    bowl = c.rect_mask(x + 6, y, x + 9, y + 5)
    c.put(grow(bowl) & ~bowl, palettes.BLACK)
    c.put(bowl, palettes.BROWN)
    c.put(c.rect_mask(x + 6, y, x + 9, y), palettes.RED)


# -- recipes ----------------------------------------------------------------------------

def r_buns(c):
    cloth = c.poly_mask([(3, 36), (9, 18), (20, 24), (31, 18), (37, 36)])
    icon_style.paint(c, cloth, (palettes.WHITE, palettes.BLACK, None, None))
    c.put(cloth & (((XS // 4) + (YS // 4)) % 2 == 0), palettes.RED)
    for bx, by in ((10, 15), (19, 11), (27, 15), (15, 20), (24, 20)):
        bun = c.ellipse_mask(bx - 5, by - 4, bx + 5, by + 4)
        icon_style.paint(c, bun, "brass")
        c.put(c.rect_mask(bx - 2, by - 2, bx - 1, by - 2), palettes.YELLOW)
    knot = c.poly_mask([(16, 26), (20, 22), (24, 26), (20, 30)])
    icon_style.paint(c, knot, (palettes.RED, palettes.BLACK, palettes.SKIN, None))


def r_well(c):
    import places
    places.well(c, 20, 34, s=0.85)


def r_notice(c):
    post = c.rect_mask(18, 30, 22, 38)
    board = c.rect_mask(4, 5, 36, 31)
    paper = c.rect_mask(8, 8, 32, 28)
    paint(c, post, "wood")
    paint(c, board, "wood")
    paint(c, paper, "parch")
    for y in (12, 15, 18, 21):
        c.put(c.rect_mask(11, y, 29 if y < 21 else 20, y), palettes.BROWN)
    seal = c.ellipse_mask(21, 19, 29, 27)
    icon_style.paint(c, seal, (palettes.RED, palettes.MAROON, palettes.SKIN, None))
    for nx, ny in ((9, 9), (31, 9), (9, 27), (31, 27)):
        c.dot(nx, ny, palettes.DARK_GREY)


def r_innkeeper(c):
    portrait(c, hair=palettes.BLACK, clothes=palettes.WHITE, moustache=palettes.BLACK,
             apron=palettes.WHITE, mouth="smile", bald=True)
    c.put(c.ellipse_mask(4, 30, 36, 56) & ~c.ellipse_mask(6, 29, 34, 52) & (YS < 40),
          palettes.BLACK)
    c.put(c.rect_mask(10, 34, 30, 40), palettes.WHITE)
    c.put(c.rect_mask(10, 34, 30, 34), palettes.GREY)


def _pan(c, full=False):
    handle = c.line_mask([(26, 24), (38, 34)], 3)
    pan = c.ellipse_mask(3, 12, 29, 34)
    icon_style.paint(c, handle, (palettes.BROWN, palettes.BLACK, palettes.TAN, None))
    icon_style.paint(c, pan, (palettes.DARK_GREY, palettes.BLACK, palettes.GREY, None))
    inner = c.ellipse_mask(6, 15, 26, 31)
    c.put(inner, (40, 40, 40))
    c.put(inner & (XS + YS < 30), palettes.DARK_GREY)
    return inner


def r_pan(c):
    _pan(c)
    glint(c, 10, 19, 1)


def r_pan_carp(c):
    _pan(c)
    fish = _carp_mask(c, 6, 17, 20, 12)
    icon_style.paint(c, fish, "brass")
    c.put(fish & (YS < 21), palettes.YELLOW)
    c.dot(22, 21, palettes.BLACK)
    steam(c, xs=(10, 16, 22), y0=2, y1=12)


def r_pepper(c):
    sack = c.poly_mask([(10, 36), (8, 22), (13, 15), (12, 11), (20, 13), (28, 11), (27, 15),
                        (32, 22), (30, 36)])
    paint(c, sack, "parch")
    c.put(c.rect_mask(12, 14, 28, 15), palettes.MAROON)
    rng = np.random.default_rng(3)
    for _ in range(14):
        x, y = rng.integers(6, 36), rng.integers(33, 38)
        c.put(c.rect_mask(x, y, x + 1, y + 1), palettes.BLACK)
        c.dot(x, y, palettes.DARK_GREY)
    for x, y in ((16, 24), (22, 27), (19, 31), (25, 22)):
        c.put(c.rect_mask(x, y, x + 1, y + 1), palettes.BLACK)


def r_beer(c):
    m = shape(c, "beer-stein")
    icon_style.two_tone(c, m, YS < 13, "paper", "gold")


def r_smith(c):
    portrait(c, hair=palettes.BLACK, clothes=palettes.WHITE, beard=palettes.MAROON, bald=True,
             brows=palettes.MAROON, mouth=None)
    apron = c.rect_mask(11, 31, 29, 40) & c.ellipse_mask(6, 29, 34, 52)
    c.put(grow(apron) & ~apron & (YS > 30), palettes.BLACK)
    c.put(apron, palettes.BROWN)
    c.put(apron & (XS > 26), palettes.MAROON)
    handle = c.line_mask([(30, 38), (33, 12)], 3)
    head = c.rect_mask(27, 5, 39, 12)
    paint(c, handle, "wood")
    paint(c, head, "iron")
    fist = c.ellipse_mask(28, 24, 35, 31)
    paint(c, fist, "skin")


def r_anvil(c):
    pic(c, "anvil", "stone", box=(M, M + 4, IW, IW - 8))


def r_oilcan(c):
    m = shape(c, "oil-can", box=(M, M + 4, IW - 4, IW - 4))
    paint(c, m, "red")
    drop = c.ellipse_mask(31, 8, 35, 13) | c.poly_mask([(33, 4), (31, 9), (35, 9)])
    icon_style.paint(c, drop, (palettes.YELLOW, palettes.BROWN, palettes.WHITE, None))


def _oldman(c, asleep):
    portrait(c, hair=palettes.WHITE, clothes=palettes.BROWN, beard=palettes.WHITE, bald=True,
             brows=palettes.WHITE, eyes="closed" if asleep else "open", mouth=None)
    if asleep:
        zzz(c)
    else:
        pipe(c, 22, 27)
        for k, (x, y) in enumerate(((33, 22), (35, 18), (33, 14))):
            c.dot(x, y, palettes.GREY)


def r_oldman(c):
    _oldman(c, False)


def r_oldman_asleep(c):
    # head drooping: draw the bust lower
    sub = Canvas(N, N)
    _oldman(sub, True)
    c.rgb[5:, :] = np.where((sub.rgb[:-5] == 0).all(-1, keepdims=True), c.rgb[5:], sub.rgb[:-5])


def r_snuffbox(c):
    side = c.rect_mask(6, 22, 34, 28) | c.ellipse_mask(6, 20, 34, 34)
    paint(c, side, "iron")
    lid = c.ellipse_mask(6, 12, 34, 28)
    icon_style.paint(c, lid, (palettes.GREY, palettes.BLACK, palettes.WHITE, None))
    c.put(c.ellipse_mask(11, 15, 29, 25), palettes.WHITE)
    c.put(c.ellipse_mask(12, 16, 28, 24), palettes.GREY)
    c.put(c.ellipse_mask(15, 17, 25, 23) & ~c.ellipse_mask(16, 18, 24, 22), palettes.DARK_GREY)


def _heap(c, flat=False):
    if flat:
        m = c.ellipse_mask(2, 24, 38, 40) & (YS < 37)
    else:
        m = c.ellipse_mask(3, 14, 37, 50) & (YS < 37)
    icon_style.paint(c, m, (palettes.BROWN, palettes.BLACK, palettes.TAN, palettes.MAROON))
    c.texture(m & ~grow(~m), palettes.MAROON, 0.6, seed=3)
    rng = np.random.default_rng(5)
    for _ in range(8):
        x, y = rng.integers(6, 34), rng.integers(18 if not flat else 27, 35)
        if m[y, x]:
            c.dot(x, y, palettes.GREEN)
    return m


def r_compost(c):
    m = c.ellipse_mask(2, 16, 34, 52) & (YS < 37)
    icon_style.paint(c, m, (palettes.BROWN, palettes.BLACK, palettes.TAN, palettes.MAROON))
    c.texture(m & ~grow(~m), palettes.MAROON, 0.6, seed=3)
    for x, y in ((9, 24), (20, 27), (14, 30), (26, 28), (7, 33)):
        c.put(c.rect_mask(x, y, x + 1, y), palettes.GREEN)
    handle = c.line_mask([(34, 1), (26, 12)], 2)
    tines = c.line_mask([(19, 12), (29, 15)], 2)
    for x0 in (19, 23, 27):
        tines |= c.line_mask([(x0, 13), (x0 - 2, 22)])
    paint(c, handle, "wood")
    paint(c, tines, "iron")


def r_compost_dug(c):
    _heap(c, flat=True)
    for x, y in ((10, 26), (30, 28)):
        c.put(c.rect_mask(x, y, x + 2, y + 1), palettes.BLACK)


def r_worm(c):
    t = np.linspace(0, 1, 40)
    pts = [(5 + 30 * u, 22 + 8 * np.sin(u * 2.6 * np.pi)) for u in t]
    m = c.line_mask(pts, 5)
    icon_style.paint(c, m, (palettes.SKIN, palettes.MAROON, palettes.WHITE, None))
    for u in np.linspace(0.1, 0.9, 9):
        x, y = 5 + 30 * u, 22 + 8 * np.sin(u * 2.6 * np.pi)
        c.put(c.rect_mask(x, y - 2, x, y + 2) & m, SKIN_SHADE)
    c.dot(34, int(22 + 8 * np.sin(2.6 * np.pi)) - 1, palettes.BLACK)


def r_cat(c):
    m = shape(c, "cat", box=(M, M + 5, IW, IW - 8))
    paint(c, m, ((240, 140, 40), palettes.MAROON, palettes.YELLOW, palettes.BROWN))
    c.put(m & ((XS % 4) == 0) & (YS > 22), palettes.BROWN)
    zzz(c, 4, 2)


def r_goose(c):
    m = shape(c, "goose", box=(M, M, IW, IW), flip=True)
    paint(c, m, "bone")
    beak = c.poly_mask([(4, 10), (10, 8), (10, 13)])
    c.put(beak & ~m, palettes.YELLOW)


def r_priest(c):
    portrait(c, hair=palettes.BROWN, clothes=palettes.DARK_GREY, collar=palettes.WHITE, bald=True,
             mouth="smile")
    c.put(c.rect_mask(16, 30, 24, 31), palettes.WHITE)
    c.put(c.ellipse_mask(6, 29, 34, 52) & (XS < 12), palettes.GREY)
    cross = c.rect_mask(19, 33, 21, 39) | c.rect_mask(17, 35, 23, 36)
    c.put(cross, palettes.YELLOW)


def _tomb(c):
    m = shape(c, "tombstone", box=(M + 2, M, IW - 4, IW))
    paint(c, m, (PALE_STONE, palettes.BLACK, palettes.WHITE, palettes.DARK_GREY))
    return m


def r_tomb(c):
    m = _tomb(c)
    c.put(c.rect_mask(19, 8, 21, 18) | c.rect_mask(16, 11, 24, 13), palettes.DARK_GREY)
    for y in (22, 25, 28):
        c.put(c.rect_mask(12, y, 28, y) & m, palettes.DARK_GREY)


def r_tomb_overgrown(c):
    m = _tomb(c)
    rng = np.random.default_rng(7)
    ivy = c.blank()
    for _ in range(40):
        x, y = rng.integers(4, 37), rng.integers(8, 36)
        if y > 14 + abs(x - 20) * 0.5 or rng.random() < 0.2:
            ivy |= c.rect_mask(x, y, x + 2, y + 1)
    ivy &= grow(m)
    c.put(ivy, palettes.GREEN)
    c.put(ivy & ((XS + YS) % 3 == 0), palettes.GREEN_L)
    c.put(ivy & ((XS * 3 + YS) % 5 == 0), scenery.DARK_GREEN)


def r_sickle(c):
    m = shape(c, "sickle")
    icon_style.two_tone(c, m, (XS < 17) & (YS > 24), "wood", "steel")


def r_marsh_sign(c):
    m = shape(c, "wooden-sign")
    paint(c, m, "wood")
    ex = c.rect_mask(18, 8, 22, 19) | c.rect_mask(18, 22, 22, 25)
    icon_style.paint(c, ex, (palettes.RED, palettes.BLACK, palettes.SKIN, None))


def r_sunk_hat(c):
    m = shape(c, "outback-hat", box=(M, M + 2, IW, IW - 8))
    paint(c, m, ((150, 90, 40), palettes.BLACK, palettes.TAN, palettes.MAROON))
    sand = c.ellipse_mask(0, 22, 40, 48)
    c.put(grow(sand, diagonal=False) & ~sand & (YS > 20), palettes.BROWN)
    c.put(sand, palettes.TAN)
    c.texture(sand, palettes.YELLOW, 0.5, seed=4)


def r_witch(c):
    portrait(c, hair=palettes.GREY, clothes=palettes.MAROON, hat="scarf", hat_colour=palettes.RED,
             nose=True, wart=True, mouth="grin")
    c.put(c.rect_mask(12, 8, 28, 8) & ((XS % 4) == 0), palettes.WHITE)
    herbs = c.line_mask([(32, 38), (34, 20)], 1) | c.line_mask([(34, 30), (38, 24)]) | \
        c.line_mask([(33, 26), (29, 20)])
    c.put(herbs, palettes.GREEN_L)
    c.put(c.rect_mask(33, 19, 35, 21), palettes.GREEN)


def _ball(c, cracked):
    stand = c.poly_mask([(10, 38), (13, 30), (27, 30), (30, 38)])
    paint(c, stand, "wood")
    ball = c.ellipse_mask(8, 3, 32, 28)
    if cracked:
        icon_style.paint(c, ball, (palettes.GREY, palettes.BLACK, palettes.WHITE,
                                   palettes.DARK_GREY))
        c.put(c.line_mask([(14, 5), (18, 12), (15, 17), (21, 23), (19, 28)]), palettes.BLACK)
        c.put(c.line_mask([(18, 12), (25, 14)]), palettes.BLACK)
    else:
        c.radial(ball, 17, 12, 16, (180, 255, 255), (30, 60, 230))
        c.put(grow(ball) & ~ball & ~stand, palettes.NAVY)
        c.put(c.ellipse_mask(12, 7, 17, 12), palettes.WHITE)
        for x, y in ((4, 6), (36, 10), (34, 30), (5, 26)):
            glint(c, x, y, 2, palettes.CYAN_L)


def r_ball_cracked(c):
    _ball(c, True)


def r_ball(c):
    _ball(c, False)


def r_book(c):
    cover = c.poly_mask([(7, 6), (31, 4), (34, 32), (10, 36)])
    pages = c.poly_mask([(10, 36), (34, 32), (34, 35), (11, 38)])
    icon_style.paint(c, pages | cover, (PURPLE, palettes.BLACK, None, None))
    c.put(pages, palettes.WHITE)
    c.put(pages & (YS % 2 == 0), palettes.GREY)
    c.put(cover & ~shift(cover, 0, 1) & (YS < 34), (170, 60, 200))
    star = c.poly_mask([(21, 11), (23, 17), (29, 17), (24, 21), (26, 27), (21, 23), (16, 27),
                        (18, 21), (13, 17), (19, 17)])
    icon_style.paint(c, star, "gold")
    c.put(c.rect_mask(8, 6, 9, 36) & cover, DARK_PURPLE)


def r_frog(c):
    m = shape(c, "frog", box=(M, M + 8, IW, IW - 8))
    paint(c, m, ((0, 180, 0), palettes.BLACK, palettes.GREEN_L, scenery.DARK_GREEN))
    crown = c.poly_mask([(15, 12), (15, 6), (18, 9), (20, 5), (22, 9), (25, 6), (25, 12)])
    icon_style.paint(c, crown, "gold")


def r_wisp(c):
    water = c.rect_mask(2, 30, 38, 38)
    c.put(water, (0, 10, 50))
    for y, x0, x1 in ((32, 6, 16), (35, 20, 34), (33, 24, 30)):
        c.put(c.rect_mask(x0, y, x1, y), palettes.CYAN)
    c.veil(np.exp(-((XS - 20) ** 2 + (YS - 17) ** 2) / 90.0) * 0.8, (40, 200, 170))
    fl = shape(c, "flame", box=(12, 4, 16, 22))
    icon_style.paint(c, fl, (palettes.CYAN_L, palettes.CYAN, palettes.WHITE, None))


def r_owl(c):
    branch = c.line_mask([(2, 34), (38, 31)], 3) | c.line_mask([(30, 32), (37, 26)], 2)
    paint(c, branch, "dark")
    m = shape(c, "owl", box=(M + 4, M - 1, IW - 8, IW - 6))
    solid = fill_holes(m)
    c.put(grow(solid) & ~solid, palettes.BLACK)
    c.put(solid, (170, 100, 40))
    c.put(solid & ~m, palettes.BROWN)
    c.put(m & ~shift(m, 1, 0), palettes.TAN)
    for ex in (16, 24):
        c.put(c.ellipse_mask(ex - 2, 10, ex + 2, 14) & m, palettes.YELLOW)
        c.dot(ex, 12, palettes.BLACK)


def r_signpost(c):
    m = shape(c, "direction-signs")
    paint(c, m, "wood")


def r_toadstools(c):
    for x, y, r, h in ((26, 20, 10, 16), (12, 26, 7, 11)):
        stem = c.rect_mask(x - r * 0.3, y, x + r * 0.3, y + h)
        cap = c.ellipse_mask(x - r, y - r * 0.8, x + r, y + r * 0.5) & (YS <= y + 1)
        icon_style.paint(c, stem, "bone")
        icon_style.paint(c, cap, (palettes.RED, palettes.BLACK, palettes.SKIN, palettes.MAROON))
        for dx, dy in ((-0.5, -0.3), (0.1, -0.55), (0.55, -0.1), (-0.1, 0.05)):
            c.put(c.rect_mask(x + dx * r, y + dy * r, x + dx * r + 1, y + dy * r + 1),
                  palettes.WHITE)
    c.put(c.rect_mask(3, 37, 37, 38), palettes.GREEN)


def r_oak(c):
    m = shape(c, "oak")
    hollow = c.ellipse_mask(17, 22, 22, 28)
    icon_style.two_tone(c, m, YS < 21, "leaf", "wood")
    c.put(hollow & m, palettes.BLACK)


def r_wolf(c):
    m = shape(c, "sitting-dog", box=(M, M, IW - 6, IW))
    paint(c, m, ((130, 130, 130), palettes.BLACK, palettes.WHITE, palettes.DARK_GREY))
    car = shape(c, "carrot", box=(24, 16, 14, 18))
    icon_style.two_tone(c, car, YS < 21, "leaf",
                        ((240, 120, 0), palettes.MAROON, palettes.YELLOW, None))


def r_raspberries(c):
    m = shape(c, "berry-bush")
    paint(c, m, "leaf")
    rng = np.random.default_rng(2)
    for _ in range(9):
        x, y = rng.integers(8, 32), rng.integers(8, 30)
        b = c.ellipse_mask(x - 2, y - 2, x + 2, y + 2)
        c.put(grow(b, diagonal=False) & ~b, palettes.BLACK)
        c.put(b, palettes.RED)
        c.dot(x - 1, y - 1, palettes.SKIN)


def r_woodcutter(c):
    portrait(c, hair=palettes.BROWN, clothes=palettes.GREEN, beard=palettes.BROWN, hat="cap",
             hat_colour=palettes.RED, mouth=None)
    c.put(c.rect_mask(6, 30, 34, 40) & ((XS // 3 + YS // 3) % 2 == 0) & c.ellipse_mask(6, 29, 34, 52),
          scenery.DARK_GREEN)
    handle = c.line_mask([(4, 38), (12, 4)], 2)
    paint(c, handle, "wood")
    blade = c.poly_mask([(8, 2), (3, 4), (1, 11), (10, 9)])
    paint(c, blade, "steel")


def r_crowbar(c):
    pic(c, "crowbar", "iron")


def r_shrine(c):
    pillar = c.rect_mask(15, 16, 25, 38)
    roof = c.poly_mask([(9, 17), (20, 6), (31, 17)])
    niche = c.rect_mask(17, 20, 23, 28)
    paint(c, pillar, "iron")
    icon_style.paint(c, roof, (palettes.RED, palettes.BLACK, palettes.SKIN, palettes.MAROON))
    c.put(niche, palettes.BLACK)
    c.put(c.rect_mask(19, 21, 21, 27) | c.rect_mask(18, 23, 22, 24), palettes.YELLOW)
    cross = c.rect_mask(19, 0, 21, 7) | c.rect_mask(17, 2, 23, 3)
    icon_style.paint(c, cross, "gold")


def r_milestone(c):
    m = c.rect_mask(10, 14, 30, 37) | c.ellipse_mask(10, 4, 30, 24)
    paint(c, m, (PALE_STONE, palettes.BLACK, palettes.WHITE, palettes.DARK_GREY))
    seven = c.line_mask([(15, 14), (25, 14), (19, 29)], 2)
    c.put(seven, palettes.BLACK)
    c.put(c.rect_mask(6, 35, 34, 37) & ~m, palettes.GREEN)


def r_hay(c):
    m = c.ellipse_mask(4, 6, 36, 52) & (YS < 36)
    icon_style.paint(c, m, (palettes.YELLOW, palettes.BROWN, palettes.WHITE, palettes.TAN))
    c.put(m & ((XS * 2 + YS) % 5 == 0) & (YS > 10), palettes.TAN)
    c.put(c.rect_mask(3, 35, 37, 36), palettes.BROWN)


def r_rope(c):
    coil = c.blank()
    rings = []
    for k, y in enumerate((28, 22, 16)):
        outer = c.ellipse_mask(4 + k, y - 7, 36 - k, y + 7)
        inner = c.ellipse_mask(11 + k, y - 3, 29 - k, y + 3)
        rings.append((outer & ~inner, y))
        coil |= outer & ~inner
    c.put(grow(coil) & ~coil, palettes.BLACK)
    for ring, y in rings:
        c.put(ring, OCHRE)
        c.put(ring & ((XS + YS * 2) % 4 == 0), palettes.BROWN)
        c.put(ring & ~shift(ring, 1, 0), palettes.YELLOW)
        c.put(grow(ring) & ~ring & (YS > y) & coil, palettes.MAROON)
    tail = c.line_mask([(33, 28), (38, 36)], 3)
    c.put(grow(tail) & ~tail & ~coil, palettes.BLACK)
    c.put(tail, OCHRE)


def r_scarecrow(c):
    pole = c.rect_mask(19, 14, 21, 39)
    arms = c.rect_mask(3, 17, 37, 19)
    paint(c, pole | arms, "wood")
    shirt = c.poly_mask([(10, 16), (30, 16), (27, 31), (13, 31)]) | c.rect_mask(6, 16, 34, 21)
    icon_style.paint(c, shirt, (palettes.BLUE_L, palettes.BLACK, palettes.CYAN_L, palettes.NAVY))
    c.put(c.rect_mask(22, 23, 26, 27), palettes.RED)
    c.put(c.rect_mask(12, 19, 15, 22), palettes.TAN)
    for x in (3, 37):
        for dy in (-2, 0, 2):
            c.put(c.line_mask([(x, 18), (x + (-3 if x < 20 else 3), 18 + dy)]), palettes.YELLOW)
    c.put(c.line_mask([(14, 31), (12, 35)]) | c.line_mask([(20, 31), (20, 35)]) | c.line_mask([(26, 31), (28, 35)]), palettes.YELLOW)
    head = c.ellipse_mask(14, 6, 26, 16)
    icon_style.paint(c, head, (palettes.TAN, palettes.BLACK, palettes.YELLOW, None))
    c.put(c.rect_mask(16, 10, 17, 11) | c.rect_mask(23, 10, 24, 11), palettes.BLACK)
    c.put(c.line_mask([(17, 13), (20, 14), (23, 13)]), palettes.MAROON)
    hat = c.ellipse_mask(9, 5, 31, 9) | c.rect_mask(15, 1, 25, 6)
    icon_style.paint(c, hat, (palettes.YELLOW, palettes.BLACK, palettes.WHITE, palettes.TAN))
    c.put(c.rect_mask(15, 5, 25, 5), palettes.RED)
    crow = c.ellipse_mask(30, 11, 37, 16) | c.poly_mask([(36, 11), (39, 10), (37, 13)]) | c.poly_mask([(30, 13), (27, 15), (31, 15)])
    c.put(grow(crow) & ~crow, palettes.DARK_GREY)
    c.put(crow, palettes.BLACK)
    c.dot(35, 12, palettes.YELLOW)


def r_miller(c):
    portrait(c, hair=palettes.WHITE, clothes=palettes.WHITE, hat="miller",
             hat_colour=palettes.WHITE, mouth="smile", brows=palettes.WHITE)
    sack = c.ellipse_mask(24, 12, 40, 38)
    icon_style.paint(c, sack, "parch")
    c.put(c.rect_mask(28, 11, 34, 13), palettes.BROWN)
    c.texture(c.ellipse_mask(11, 8, 29, 28), palettes.WHITE, 0.3, seed=2)


def r_sail(c):
    blade = c.poly_mask([(8, 30), (30, 4), (38, 11), (15, 37)])
    c.put(grow(blade) & ~blade, palettes.BLACK)
    c.put(blade, palettes.WHITE)
    c.put(blade & (((XS - YS) % 5 == 0) | ((XS + YS) % 5 == 0)), palettes.BROWN)
    frame = blade & ~shift(blade, 1, 1) | blade & ~shift(blade, -1, -1)
    c.put(frame, palettes.BROWN)
    spar = c.line_mask([(2, 38), (34, 6)], 3)
    c.put(grow(spar) & ~spar & ~blade, palettes.BLACK)
    c.put(spar, palettes.MAROON)
    c.put(c.ellipse_mask(1, 34, 7, 40), palettes.DARK_GREY)


def _rod(c):
    rod = c.line_mask([(3, 37), (30, 4)], 2)
    reel = c.ellipse_mask(7, 28, 12, 33)
    paint(c, rod, "wood")
    paint(c, reel, "iron")
    line = c.line_mask([(30, 4), (34, 14), (35, 24)])
    c.put(line, palettes.WHITE)


def r_fisherman(c):
    portrait(c, hair=palettes.BROWN, clothes=palettes.BLUE_L, beard=palettes.BROWN, hat="straw",
             hat_colour=palettes.YELLOW, eyes="closed", mouth=None)
    stool = c.rect_mask(8, 38, 32, 39)
    c.put(stool, palettes.BROWN)
    zzz(c, 29, 12)


def r_rod(c):
    _rod(c)
    fl = c.ellipse_mask(32, 22, 38, 30)
    c.put(grow(fl) & ~fl, palettes.BLACK)
    c.put(fl, palettes.WHITE)
    c.put(fl & (YS < 26), palettes.RED)


def r_rod_baited(c):
    _rod(c)
    hook = c.arc_mask((31, 24, 37, 32), 0, 180, 1)
    c.put(hook, palettes.GREY)
    worm = c.line_mask([(33, 28), (31, 31), (34, 34), (32, 37)], 2)
    icon_style.paint(c, worm, (palettes.SKIN, palettes.MAROON, None, None))


def r_willow(c):
    water = c.rect_mask(1, 32, 39, 39)
    c.put(water, (30, 80, 200))
    c.put(water & (YS == 34) & (XS % 5 < 2), palettes.CYAN_L)
    trunk = c.poly_mask([(17, 33), (19, 16), (22, 16), (24, 33)])
    crown = c.ellipse_mask(5, 3, 35, 22)
    paint(c, trunk, "wood")
    icon_style.paint(c, crown, (scenery.DARK_GREEN, palettes.BLACK, palettes.GREEN, None))
    for x in range(5, 36, 2):
        y1 = 28 - abs(x - 20) * 0.3 + (x % 3)
        c.put(c.line_mask([(x, 12), (x + (1 if x > 20 else -1), y1)]), palettes.GREEN_L if x % 4 else palettes.GREEN)


def r_stump(c):
    body = c.rect_mask(8, 18, 32, 34) | c.ellipse_mask(8, 28, 32, 38)
    roots = c.poly_mask([(4, 36), (10, 28), (12, 37)]) | c.poly_mask([(36, 36), (30, 28), (28, 37)])
    paint(c, body | roots, "wood")
    c.put(body & ((XS % 4) == 1) & (YS > 22), palettes.MAROON)
    top = c.ellipse_mask(8, 12, 32, 24)
    icon_style.paint(c, top, (palettes.TAN, palettes.BLACK, palettes.YELLOW, None))
    for r in (3, 6, 9):
        ring = c.ellipse_mask(20 - r, 18 - r * 0.45, 20 + r, 18 + r * 0.45) & \
            ~c.ellipse_mask(20 - r + 1, 18 - r * 0.45 + 1, 20 + r - 1, 18 + r * 0.45 - 1)
        c.put(ring & top, palettes.BROWN)


def _vodnik_face(c, eyes="open", mouth="grin"):
    portrait(c, skin=palettes.GREEN_L, hair=palettes.GREEN, clothes=palettes.GREEN, hat="cap",
             hat_colour=palettes.RED, eyes=eyes, mouth=mouth)


def r_vodnik_out(c):
    _vodnik_face(c)
    c.put(c.rect_mask(6, 34, 34, 40) & ((XS % 5) == 0), palettes.CYAN_L)
    box = c.ellipse_mask(26, 30, 36, 38)
    icon_style.paint(c, box, "iron")
    c.put(c.rect_mask(19, 21, 21, 22), palettes.DARK_GREY)


def r_vodnik(c):
    _vodnik_face(c)
    water = c.rect_mask(1, 27, 39, 39)
    c.put(water, (0, 30, 120))
    c.texture(water, palettes.NAVY, 0.5, seed=2)
    for y, x0, x1 in ((28, 4, 14), (31, 22, 34), (35, 8, 22)):
        c.put(c.rect_mask(x0, y, x1, y), palettes.CYAN)
    pipe(c, 22, 23)


def _carp_mask(c, x, y, w, h):
    body = c.ellipse_mask(x, y, x + w * 0.8, y + h)
    tail = c.poly_mask([(x + w * 0.72, y + h / 2), (x + w, y), (x + w, y + h)])
    fin = c.poly_mask([(x + w * 0.3, y + 1), (x + w * 0.45, y - h * 0.25), (x + w * 0.6, y + 1)])
    return body | tail | fin


def r_carp_pool(c):
    water = c.rect_mask(1, 1, 39, 39)
    c.gradient(water, [(0, (0, 60, 140)), (1, (0, 20, 60))])
    back = c.ellipse_mask(8, 18, 30, 30) & (YS < 23)
    fin = c.poly_mask([(14, 19), (20, 10), (24, 19)])
    icon_style.paint(c, back | fin, (OCHRE, palettes.BLACK, palettes.YELLOW, None))
    for r in (13, 17):
        ring = c.ellipse_mask(19 - r, 22 - r * 0.35, 19 + r, 22 + r * 0.35) & \
            ~c.ellipse_mask(19 - r + 1, 22 - r * 0.35 + 1, 19 + r - 1, 22 + r * 0.35 - 1)
        c.put(ring & ~back & ~fin & water, palettes.CYAN)


def r_carp(c):
    m = _carp_mask(c, 3, 12, 34, 18)
    paint(c, m, ((200, 130, 40), palettes.BLACK, palettes.YELLOW, palettes.BROWN))
    c.put(m & ((XS + YS) % 4 == 0) & (XS > 9) & (XS < 27) & (YS > 16) & (YS < 27), palettes.BROWN)
    c.put(c.ellipse_mask(6, 17, 9, 20), palettes.WHITE)
    c.dot(7, 18, palettes.BLACK)
    c.put(c.rect_mask(4, 23, 7, 23), palettes.MAROON)


def r_miner(c):
    portrait(c, hair=palettes.DARK_GREY, clothes=palettes.BROWN, beard=palettes.DARK_GREY,
             hat="miner", hat_colour=palettes.YELLOW, mouth=None)


def r_boards(c):
    c.put(c.rect_mask(3, 3, 37, 37), palettes.BLACK)
    frame = c.rect_mask(3, 3, 37, 6) | c.rect_mask(3, 3, 7, 37) | c.rect_mask(33, 3, 37, 37)
    scenery.planks(c, frame, colour=palettes.BROWN, pw=5)
    for a, b in (((4, 14), (36, 22)), ((4, 30), (36, 20)), ((4, 26), (36, 32))):
        p = c.line_mask([a, b], 5)
        paint(c, p, "wood")
        c.dot(a[0] + 3, a[1], palettes.GREY)
        c.dot(b[0] - 3, b[1], palettes.GREY)


def r_cart(c):
    rails = c.rect_mask(1, 36, 39, 37)
    c.put(rails, palettes.GREY)
    m = shape(c, "mine-wagon", box=(M, M + 6, IW, IW - 10))
    paint(c, m, (RUST, palettes.BLACK, palettes.TAN, palettes.MAROON))
    c.put(m & ((XS + YS * 3) % 7 == 0), palettes.MAROON)


def r_rail_switch(c):
    for pts in ([(6, 38), (14, 4)], [(18, 38), (20, 4)], [(18, 38), (30, 4)], [(30, 38), (36, 4)]):
        c.put(c.line_mask(pts, 2), palettes.GREY)
    for y in range(6, 38, 6):
        c.put(c.rect_mask(4, y, 36, y + 1) & ~c.blank(), palettes.MAROON)
    for pts in ([(6, 38), (14, 4)], [(18, 38), (20, 4)], [(18, 38), (30, 4)], [(30, 38), (36, 4)]):
        c.put(c.line_mask(pts, 2), palettes.WHITE)
    lever = c.line_mask([(36, 36), (34, 24)], 2)
    paint(c, lever, "iron")
    knob = c.ellipse_mask(31, 19, 37, 25)
    paint(c, knob, "red")


def _crystal_wall(c, broken):
    wall = c.rect_mask(2, 2, 38, 38)
    c.put(wall, (90, 80, 80))
    c.texture(wall, palettes.BLACK, 0.45, seed=4, scale=2)
    for pts in ([(2, 14), (12, 18), (20, 12)], [(22, 30), (30, 34), (38, 28)]):
        c.put(c.line_mask(pts), palettes.BLACK)
    spots = [(10, 30, 1.0), (28, 14, 1.1), (30, 32, 0.8)]
    if not broken:
        spots.append((16, 16, 0.9))
    for cx, cy, s in spots:
        m = shape(c, "crystal-cluster", box=(int(cx - 7 * s), int(cy - 8 * s), int(14 * s), int(14 * s)))
        c.veil(np.exp(-((XS - cx) ** 2 + (YS - cy) ** 2) / (50 * s)) * 0.6, scenery.CRYSTAL_GLOW)
        paint(c, m, "ice")
    if broken:
        gap = c.ellipse_mask(9, 9, 23, 23)
        c.put(gap, palettes.BLACK)
        c.put(grow(gap) & ~gap, palettes.GREY)
        for x, y in ((12, 26), (22, 24), (8, 22)):
            c.put(c.rect_mask(x, y, x + 1, y + 1), palettes.GREY)


def r_crystal_wall(c):
    _crystal_wall(c, False)


def r_crystal_wall_broken(c):
    _crystal_wall(c, True)


def r_crystal(c):
    c.veil(np.exp(-((XS - 20) ** 2 + (YS - 20) ** 2) / 120.0) * 0.8, (40, 120, 255))
    rays(c, 20, 20, 12, 18, 8, palettes.CYAN_L, phase=np.pi / 8)
    m = c.poly_mask([(20, 5), (27, 14), (25, 33), (15, 33), (13, 14)])
    paint(c, m, "ice")
    c.put(m & (XS > 20), palettes.CYAN)
    c.put(c.line_mask([(20, 5), (20, 33)]) & m, palettes.WHITE)


def _fan(c, state):
    frame = c.rect_mask(3, 3, 37, 37) & ~c.ellipse_mask(6, 6, 34, 34)
    metal = (RUST, palettes.BLACK, palettes.TAN, palettes.MAROON) if state == "rusty" else "iron"
    paint(c, frame, metal)
    if state == "spinning":
        disc = c.ellipse_mask(7, 7, 33, 33)
        c.put(disc, palettes.DARK_GREY)
        for r in (6, 10):
            c.put(c.arc_mask((20 - r, 20 - r, 20 + r, 20 + r), 200, 320, 1), palettes.WHITE)
            c.put(c.arc_mask((20 - r, 20 - r, 20 + r, 20 + r), 20, 140, 1), palettes.WHITE)
    else:
        blades = c.blank()
        for k in range(4):
            a = k * np.pi / 2 + 0.4
            tip = (20 + np.cos(a) * 13, 20 + np.sin(a) * 13)
            side = (20 + np.cos(a + 0.7) * 11, 20 + np.sin(a + 0.7) * 11)
            blades |= c.poly_mask([(20, 20), tip, side])
        paint(c, blades, metal)
        if state == "rusty":
            c.put(blades & ((XS * 3 + YS) % 5 == 0), palettes.MAROON)
    hub = c.ellipse_mask(17, 17, 23, 23)
    paint(c, hub, "stone")
    crank = c.line_mask([(37, 34), (39, 39)], 2)
    c.put(crank, palettes.DARK_GREY)
    if state == "oiled":
        for x, y in ((8, 10), (31, 28), (28, 8)):
            d = c.ellipse_mask(x - 1, y - 1, x + 2, y + 3)
            c.put(d, palettes.YELLOW)
            c.dot(x, y, palettes.WHITE)
        glint(c, 12, 24, 2)
    if state == "spinning":
        for y in (10, 20, 30):
            c.put(c.rect_mask(0, y, 2, y), palettes.WHITE)


def r_fan_rusty(c):
    _fan(c, "rusty")


def r_fan_oiled(c):
    _fan(c, "oiled")


def r_fan_spinning(c):
    _fan(c, "spinning")


def r_gas_sign(c):
    tri = c.poly_mask([(20, 2), (39, 37), (1, 37)])
    icon_style.paint(c, tri, (palettes.BLACK, palettes.RED, None, None))
    inner = c.poly_mask([(20, 7), (35, 34), (5, 34)])
    c.put(inner, palettes.YELLOW)
    skull = shape(c, "skull-crossed-bones", box=(11, 14, 18, 18))
    c.put(skull, palettes.BLACK)


def r_gas(c):
    cloud = c.blank()
    for x, y, r in ((12, 22, 9), (22, 16, 10), (30, 24, 8), (20, 28, 9)):
        cloud |= c.ellipse_mask(x - r, y - r * 0.8, x + r, y + r * 0.8)
    c.put(grow(cloud) & ~cloud, scenery.DARK_GREEN)
    c.put(cloud, (170, 220, 40))
    c.texture(cloud, palettes.GREEN_L, 0.5, seed=3)
    c.put(cloud & ~shift(cloud, 2, 0), palettes.YELLOW)
    sk = shape(c, "skull-crossed-bones", box=(13, 13, 15, 15))
    c.blend(sk, (60, 120, 0), 0.7)


def r_pickaxe(c):
    m = shape(c, "war-pick")
    icon_style.two_tone(c, m, XS + YS > 40, "wood", "iron")


def r_chamois(c):
    rock_m = c.poly_mask([(2, 38), (8, 28), (30, 26), (38, 38)])
    paint(c, rock_m, "stone")
    figures.goat(c, 5, 2, 0.95, fill=palettes.DARK_GREY, shade=palettes.BROWN, horn=palettes.BLACK,
                 outline=palettes.BLACK)
    c.put(c.rect_mask(6, 10, 9, 11), palettes.WHITE)


def r_cliff(c):
    c.gradient(c.rect_mask(1, 1, 39, 39), [(0, (60, 100, 240)), (1, scenery.PALE_SKY)])
    for x, y, w in ((20, 26, 16), (28, 33, 10), (14, 34, 10)):
        cl = c.ellipse_mask(x, y, x + w, y + 5)
        c.put(cl, palettes.WHITE)
    cliff = c.poly_mask([(1, 12), (14, 14), (18, 20), (16, 39), (1, 39)])
    paint(c, cliff, (BOULDER, palettes.BLACK, palettes.WHITE, palettes.DARK_GREY))
    c.put(cliff & (YS < 15), palettes.GREEN)
    c.texture(cliff & (YS > 16), palettes.DARK_GREY, 0.4, seed=2)


def r_hole(c):
    rock_m = c.rect_mask(2, 2, 38, 38)
    c.put(rock_m, scenery.ROCK)
    c.texture(rock_m, palettes.DARK_GREY, 0.5, seed=5, scale=2)
    hole = c.ellipse_mask(8, 16, 32, 38) & (YS < 37)
    c.put(grow(hole) & ~hole, palettes.DARK_GREY)
    c.put(hole, palettes.BLACK)
    for x, y, r in ((18, 12, 4), (22, 7, 5), (16, 3, 3)):
        c.blend(c.ellipse_mask(x - r, y - r, x + r, y + r), palettes.GREY, 0.8)


def r_bones(c):
    bones = shape(c, "crossed-bones", box=(M, M + 12, IW, IW - 12))
    paint(c, bones, "bone")
    helm = shape(c, "black-knight-helm", box=(12, 3, 17, 20))
    paint(c, helm, "iron")
    c.put(c.rect_mask(14, 8, 17, 10) & helm, palettes.BLACK)


def r_dragon(c):
    m = shape(c, "dragon-head", box=(M, M + 4, IW - 4, IW - 4))
    paint(c, m, (palettes.RED, palettes.BLACK, palettes.SKIN, palettes.MAROON))
    for x, y, r in ((5, 9, 3), (3, 4, 2), (9, 5, 2)):
        c.put(c.ellipse_mask(x - r, y - r, x + r, y + r), palettes.GREY)
    zzz(c, 29, 0)


def r_key(c):
    m = shape(c, "skeleton-key", rotate=-10)
    paint(c, m, "gold")


def r_hoard(c):
    coins = shape(c, "coins-pile", box=(M, M + 14, IW, IW - 14))
    cup = shape(c, "jeweled-chalice", box=(M, M, 14, 22))
    crown = shape(c, "crown", box=(18, M + 2, 18, 12))
    paint(c, cup, "gold")
    paint(c, crown, "gold")
    paint(c, coins, "gold")
    for x, y in ((25, 10), (29, 10), (10, 10)):
        c.dot(x, y, palettes.RED)


def r_scree(c):
    slope = c.poly_mask([(1, 39), (1, 18), (39, 36), (39, 39)])
    c.put(slope, palettes.DARK_GREY)
    rng = np.random.default_rng(4)
    for _ in range(22):
        x, y = rng.integers(2, 38), rng.integers(14, 39)
        if y < 18 + x * 0.48:
            continue
        r = rng.integers(1, 4)
        st = c.ellipse_mask(x - r - 1, y - r, x + r + 1, y + r)
        icon_style.paint(c, st, (palettes.GREY, palettes.BLACK, palettes.WHITE, None))


def r_boulders(c):
    for x, y, r in ((10, 26, 9), (30, 26, 9), (20, 16, 10)):
        b = c.ellipse_mask(x - r, y - r, x + r, y + r * 0.9)
        icon_style.paint(c, b, (BOULDER, palettes.BLACK, palettes.WHITE,
                                palettes.DARK_GREY))
        c.texture(b & ~grow(~b), palettes.DARK_GREY, 0.4, seed=x)
    c.put(c.rect_mask(2, 34, 38, 37), palettes.TAN)


def r_goat(c):
    figures.goat(c, 4, 6, 1.0, fill=palettes.WHITE, shade=palettes.GREY, horn=palettes.DARK_GREY,
                 outline=palettes.BLACK)
    grass = c.line_mask([(6, 26), (2, 30)]) | c.line_mask([(6, 26), (3, 24)])
    c.put(grass, palettes.GREEN_L)


def r_guard(c):
    portrait(c, hair=palettes.BROWN, clothes=palettes.RED, hat="helmet", hat_colour=palettes.GREY,
             eyes="closed", mouth="open")
    c.put(c.rect_mask(19, 30, 21, 40), palettes.YELLOW)
    shaft = c.line_mask([(35, 39), (35, 6)], 2)
    paint(c, shaft, "wood")
    blade = c.poly_mask([(35, 1), (39, 6), (39, 12), (35, 9)]) | c.poly_mask([(35, 6), (31, 9), (35, 11)])
    paint(c, blade, "steel")


def r_fountain(c):
    basin = c.rect_mask(4, 28, 36, 36) | c.ellipse_mask(4, 32, 36, 40)
    rim = c.ellipse_mask(4, 24, 36, 32)
    paint(c, basin | rim, (PALE_STONE, palettes.BLACK, palettes.WHITE, palettes.DARK_GREY))
    c.put(c.ellipse_mask(7, 26, 33, 30), palettes.CYAN)
    col = c.rect_mask(18, 14, 22, 28)
    bowl = c.ellipse_mask(11, 11, 29, 17)
    paint(c, col | bowl, (PALE_STONE, palettes.BLACK, palettes.WHITE, palettes.DARK_GREY))
    c.put(c.line_mask([(20, 2), (20, 12)], 2), palettes.CYAN_L)
    for dx in (-1, 1):
        c.put(c.line_mask([(20, 3), (20 + dx * 6, 4), (20 + dx * 10, 9), (20 + dx * 12, 14)]), palettes.CYAN_L)
        c.put(c.line_mask([(20 + dx * 9, 16), (20 + dx * 12, 20), (20 + dx * 13, 26)]),
              palettes.CYAN_L)


def r_roses(c):
    leaves = shape(c, "berry-bush")
    paint(c, leaves, "leaf")
    for x, y in ((12, 12), (26, 10), (20, 20), (10, 26), (30, 24)):
        r = c.ellipse_mask(x - 3, y - 3, x + 3, y + 3)
        icon_style.paint(c, r, (palettes.RED, palettes.BLACK, palettes.SKIN, None))
        c.dot(x, y, palettes.MAROON)


def _arched_door(c):
    door = c.rect_mask(8, 14, 32, 38) | c.ellipse_mask(8, 2, 32, 26)
    frame = grow(grow(door)) & ~door
    scenery.stone_wall(c, frame & c.rect_mask(1, 1, 39, 39), bw=5, bh=3)
    return door


def r_tower_door(c):
    door = _arched_door(c)
    scenery.planks(c, door, colour=palettes.BROWN, pw=4)
    c.put(grow(door) & ~door, palettes.BLACK)
    for y in (12, 28):
        c.put(c.rect_mask(8, y, 32, y + 1) & door, palettes.DARK_GREY)
    kh = c.ellipse_mask(23, 18, 27, 22) | c.poly_mask([(25, 20), (23, 26), (27, 26)])
    c.put(grow(kh) & ~kh, palettes.YELLOW)
    c.put(kh, palettes.BLACK)


def r_tower_door_open(c):
    door = _arched_door(c)
    c.put(grow(door) & ~door, palettes.BLACK)
    c.gradient(door, [(0, palettes.WHITE), (1, palettes.YELLOW)], 2, 38)
    leaf = c.poly_mask([(8, 14), (14, 18), (14, 39), (8, 38)]) & door
    scenery.planks(c, leaf, colour=palettes.BROWN, pw=2)
    c.veil(np.clip(1 - np.hypot(XS - 22, YS - 40) / 20.0, 0, 1) * 0.4 * ~door, palettes.YELLOW)


def _princess(c, asleep):
    portrait(c, hair=palettes.YELLOW, clothes=palettes.SKIN if not asleep else palettes.WHITE,
             hat="tiara" if asleep else "crown", hat_colour=palettes.YELLOW,
             eyes="closed" if asleep else "open", mouth="smile" if not asleep else None,
             braids=palettes.YELLOW, collar=palettes.WHITE)
    c.put(c.rect_mask(13, 21, 14, 22) | c.rect_mask(26, 21, 27, 22), (255, 110, 110))


def r_princess(c):
    _princess(c, False)


def r_princess_asleep(c):
    pillow = c.ellipse_mask(1, 18, 39, 40)
    paint(c, pillow, "paper")
    sub = Canvas(N, N)
    _princess(sub, True)
    keep = ~(sub.rgb == 0).all(-1) & (YS < 30)
    c.rgb[keep] = sub.rgb[keep]
    blanket = c.rect_mask(1, 30, 39, 39)
    icon_style.paint(c, blanket, (palettes.SKIN, palettes.MAROON, palettes.WHITE, None))
    c.put(blanket & ((XS + YS) % 5 == 0), palettes.RED)
    zzz(c, 28, 1)


def r_hand(c):
    m = shape(c, "hand", box=(M, M + 8, IW, IW - 12), rotate=-90)
    paint(c, m, "skin")
    cuff = c.rect_mask(2, 14, 9, 30)
    c.put(grow(cuff) & ~cuff, palettes.GREY)
    c.put(cuff, palettes.WHITE)
    c.put(cuff & ((YS % 3) == 0), palettes.GREY)
    ring = c.rect_mask(24, 22, 25, 24)
    c.put(ring, palettes.YELLOW)


def r_king(c):
    portrait(c, hair=palettes.GREY, clothes=palettes.RED, beard=palettes.GREY, hat="crown",
             hat_colour=palettes.YELLOW, mouth=None, brows=palettes.WHITE)
    c.put(c.rect_mask(7, 32, 33, 34) & c.ellipse_mask(6, 29, 34, 52), palettes.WHITE)
    c.put(c.rect_mask(7, 32, 33, 34) & c.ellipse_mask(6, 29, 34, 52) & (XS % 3 == 0),
          palettes.BLACK)
    hk = c.poly_mask([(30, 24), (36, 20), (38, 26), (34, 30)])
    icon_style.paint(c, hk, (palettes.WHITE, palettes.BLACK, None, palettes.GREY))
    c.put(c.rect_mask(33, 23, 34, 24), palettes.GREY)


def r_butler(c):
    portrait(c, hair=palettes.BLACK, clothes=palettes.DARK_GREY, collar=palettes.WHITE,
             mouth="flat", brows=palettes.BLACK)
    c.put(c.poly_mask([(16, 30), (20, 36), (24, 30)]), palettes.WHITE)
    c.put(c.poly_mask([(18, 30), (20, 33), (22, 30)]), palettes.BLACK)
    tray = c.ellipse_mask(22, 10, 40, 16)
    icon_style.paint(c, tray, "steel")
    c.put(c.line_mask([(33, 16), (33, 27)], 2), palettes.WHITE)
    glass = c.rect_mask(28, 4, 31, 10)
    c.put(glass, palettes.CYAN_L)


def r_throne(c):
    m = shape(c, "stone-throne")
    icon_style.paint(c, m, "gold")
    cushion = c.rect_mask(13, 22, 27, 26)
    c.put(cushion, palettes.RED)
    back = c.rect_mask(14, 8, 26, 19)
    c.put(back & m, palettes.RED)


def r_table(c):
    top = c.poly_mask([(1, 24), (8, 20), (39, 20), (39, 26), (1, 28)])
    legs = c.rect_mask(4, 27, 6, 38) | c.rect_mask(34, 26, 36, 38)
    paint(c, legs, "wood")
    paint(c, top, "wood")
    c.put(c.rect_mask(2, 21, 38, 22) & top, palettes.WHITE)
    ch = shape(c, "roast-chicken", box=(4, 8, 18, 14))
    paint(c, ch, "brass")
    jug = shape(c, "jug", box=(26, 5, 11, 16))
    paint(c, jug, "red")


def r_dog(c):
    m = shape(c, "labrador-head", box=(M, M, IW, IW))
    paint(c, m, (palettes.DARK_GREY, palettes.BLACK, palettes.GREY, None))
    c.put(m & ((XS * 2 + YS) % 5 == 0), palettes.BLACK)
    collar = c.rect_mask(8, 31, 32, 34) & grow(m)
    c.put(collar, palettes.RED)
    for x in (10, 15, 20, 25, 30):
        c.put(c.poly_mask([(x - 1, 34), (x, 37), (x + 1, 34)]), palettes.WHITE)
    for x in (16, 23):
        c.put(c.rect_mask(x, 14, x + 1, 15), palettes.RED)
    c.put(c.poly_mask([(15, 27), (16, 30), (17, 27)]) | c.poly_mask([(23, 27), (24, 30), (25, 27)]), palettes.WHITE)


def r_dog_asleep(c):
    body = c.ellipse_mask(9, 14, 38, 37)
    tail = c.line_mask([(36, 28), (39, 22), (36, 17)], 3)
    icon_style.paint(c, body | tail, (palettes.DARK_GREY, palettes.BLACK, palettes.GREY, None))
    c.put(c.ellipse_mask(14, 27, 34, 40) & body, palettes.GREY)
    c.put(body & ((XS * 2 + YS) % 6 == 0) & (YS < 26), palettes.BLACK)
    paws = c.ellipse_mask(2, 32, 16, 37)
    head = c.ellipse_mask(3, 19, 20, 33)
    muzzle = c.ellipse_mask(1, 26, 10, 34)
    icon_style.paint(c, paws | head | muzzle,
                     (palettes.DARK_GREY, palettes.BLACK, palettes.GREY, None))
    c.put(c.rect_mask(1, 28, 3, 30), palettes.BLACK)
    c.put(c.line_mask([(8, 24), (12, 25)]), palettes.BLACK)
    ear = c.poly_mask([(12, 19), (18, 19), (17, 29), (13, 27)])
    c.put(ear, palettes.BLACK)
    collar = c.line_mask([(19, 18), (21, 34)], 3)
    c.put(collar, palettes.RED)
    for y in (20, 25, 30):
        c.put(c.poly_mask([(22, y - 1), (25, y), (22, y + 1)]), palettes.WHITE)
    zzz(c, 4, 1)


def r_bowl(c):
    pic(c, "dog-bowl", "iron", box=(M, M + 8, IW, IW - 12))


def r_armour(c):
    m = shape(c, "black-knight-helm", box=(13, 2, 14, 12))
    body = c.poly_mask([(10, 14), (30, 14), (28, 26), (12, 26)])
    arms = c.rect_mask(6, 14, 9, 27) | c.rect_mask(31, 14, 34, 27)
    legs = c.rect_mask(12, 27, 18, 38) | c.rect_mask(22, 27, 28, 38)
    all_m = m | body | arms | legs
    paint(c, all_m, (palettes.GREY, palettes.BLACK, palettes.WHITE, palettes.DARK_GREY))
    c.put(c.rect_mask(12, 26, 28, 27), palettes.DARK_GREY)
    c.put(c.rect_mask(19, 14, 20, 25), palettes.WHITE)
    stand = c.rect_mask(8, 38, 32, 39)
    c.put(stand, palettes.BROWN)


def r_plaque(c):
    plate = c.rect_mask(3, 8, 37, 32)
    icon_style.paint(c, plate, ("brass"))
    c.put(c.rect_mask(5, 10, 35, 30) & ~c.rect_mask(6, 11, 34, 29), palettes.BROWN)
    for y in (14, 18, 22, 26):
        c.put(c.rect_mask(9, y, 31 if y < 26 else 22, y), palettes.MAROON)
    for x, y in ((6, 11), (34, 11), (6, 29), (34, 29)):
        c.dot(x, y, palettes.WHITE)


def _lever(c, up):
    plate = c.rect_mask(12, 4, 28, 36)
    icon_style.paint(c, plate, "stone")
    for x, y in ((14, 6), (26, 6), (14, 34), (26, 34)):
        c.dot(x, y, palettes.GREY)
    slot = c.rect_mask(19, 8, 21, 32)
    c.put(slot, palettes.BLACK)
    pivot = c.ellipse_mask(16, 16, 24, 24)
    tip_y = 5 if up else 35
    stick = c.line_mask([(20, 20), (20, tip_y)], 3)
    icon_style.paint(c, stick, "iron")
    icon_style.paint(c, pivot, "iron")
    knob = c.ellipse_mask(15, tip_y - 5, 25, tip_y + 5)
    icon_style.paint(c, knob, "red")
    arrow = icon_style.arrow_mask(c, (33, 6 if up else 34), (0, -1 if up else 1), 14, 2, 4)
    c.put(arrow, palettes.YELLOW)


def r_lever_down(c):
    _lever(c, False)


def r_lever_up(c):
    _lever(c, True)


def r_chest(c):
    m = shape(c, "chest")
    paint(c, m, "wood")


def r_chest_open(c):
    body, lid, inside = figures.open_chest_masks(c, 4, 5, 32, 31)
    paint(c, body, "wood")
    paint(c, lid, ("brass"))
    c.put(inside, palettes.BLACK)
    c.put(body & ((XS == 8) | (XS == 32)), palettes.DARK_GREY)
    c.put(c.rect_mask(18, 22, 22, 26), palettes.YELLOW)


def r_ring(c):
    m = shape(c, "diamond-ring")
    paint(c, m, "gold")
    gem = c.poly_mask([(14, 4), (26, 4), (29, 8), (20, 15), (11, 8)])
    icon_style.paint(c, gem, (palettes.RED, palettes.MAROON, palettes.SKIN, None))
    glint(c, 17, 7, 1)


def r_crown(c):
    m = shape(c, "crown", box=(M, M + 4, IW, IW - 8))
    paint(c, m, "gold")
    for x, y in ((12, 26), (20, 26), (28, 26)):
        g = c.ellipse_mask(x - 2, y - 2, x + 2, y + 2)
        c.put(g, palettes.RED)
        c.dot(x - 1, y - 1, palettes.SKIN)


def r_cake(c):
    tiers = c.rect_mask(6, 28, 34, 37) | c.rect_mask(10, 19, 30, 28) | c.rect_mask(14, 11, 26, 19)
    paint(c, tiers, "paper")
    for y in (28, 19, 11):
        c.put(c.rect_mask(5, y, 35, y) & grow(tiers), palettes.SKIN)
    for y, x0, x1 in ((33, 8, 32), (24, 12, 28), (15, 16, 24)):
        c.put(c.rect_mask(x0, y, x1, y) & ((XS % 3) == 0), palettes.SKIN)
    heart = c.ellipse_mask(15, 2, 20, 7) | c.ellipse_mask(20, 2, 25, 7) | c.poly_mask([(15, 5), (25, 5), (20, 11)])
    icon_style.paint(c, heart, (palettes.RED, palettes.MAROON, palettes.SKIN, None))
    c.put(c.rect_mask(4, 37, 36, 38), palettes.GREY)


def r_small_key(c):
    bow = c.ellipse_mask(3, 8, 19, 24) & ~c.ellipse_mask(8, 13, 14, 19)
    shaft = c.rect_mask(18, 14, 37, 17)
    bit = c.rect_mask(29, 18, 31, 25) | c.rect_mask(34, 18, 37, 23)
    paint(c, bow | shaft | bit, (palettes.GREY, palettes.BLACK, palettes.WHITE, palettes.DARK_GREY))
    ivy = c.blank()
    for x, y in ((6, 7), (13, 5), (22, 11)):
        ivy |= c.poly_mask([(x, y + 2), (x + 3, y - 1), (x + 5, y + 2), (x + 2, y + 4)])
    stem = c.line_mask([(4, 12), (8, 8), (15, 7), (20, 12), (24, 13)])
    c.put(grow(ivy) & ~ivy & ~bow & ~shaft, palettes.BLACK)
    c.put(stem & ~ivy, scenery.DARK_GREEN)
    c.put(ivy, palettes.GREEN)
    c.put(ivy & ~shift(ivy, 1, 0), palettes.GREEN_L)
    c.rgb[2:39] = np.roll(c.rgb[2:39], 7, axis=0)  # a small key sits in the middle


def r_grille(c):
    arch = c.rect_mask(5, 14, 35, 38) | c.ellipse_mask(5, 3, 35, 27)
    frame = grow(grow(arch)) & ~arch
    scenery.stone_wall(c, frame & c.rect_mask(1, 1, 39, 39), bw=5, bh=3)
    c.put(arch, palettes.BLACK)
    bars = arch & (((XS - 5) % 6 == 0) | ((YS - 4) % 8 == 0))
    c.put(grow(bars, diagonal=False) & arch & ~bars, (40, 0, 60))
    c.put(bars, palettes.GREY)
    c.put(bars & ((XS - 5) % 6 == 0) & (YS % 3 == 0), palettes.WHITE)
    c.veil(np.exp(-((XS - 20) ** 2 + (YS - 22) ** 2) / 160.0) * 0.45 * arch, PURPLE)
    rng = np.random.default_rng(6)
    for _ in range(7):
        x, y = rng.integers(7, 33), rng.integers(6, 36)
        glint(c, int(x), int(y), 1 + int(rng.integers(0, 2)), (200, 60, 255))


def r_plain(c):
    """An empty tile for numbers no item uses: only a faint diamond in the middle."""
    d = c.poly_mask([(20, 14), (26, 20), (20, 26), (14, 20)])
    c.put(d, (0, 0, 60))
    c.put(d & ~c.poly_mask([(20, 15), (25, 20), (20, 25), (15, 20)]), palettes.NAVY)


RECIPES = {name[2:]: fn for name, fn in dict(globals()).items()
           if name.startswith("r_") and callable(fn)}


def item_keys(toml=ITEMS_TOML):
    """Icon stems named by items.toml (art/items/<stem>.png), in file order."""
    if not toml.exists():
        return []
    seen = []
    for stem in re.findall(r'"art/items/([a-z0-9_]+)\.png"', toml.read_text()):
        if stem not in seen:
            seen.append(stem)
    return seen


def paint_one(key):
    c = icon_style.board()
    recipe = RECIPES.get(key)
    if recipe is None:
        print(f"items: no recipe for {key}, using the plain icon", file=sys.stderr)
        recipe = r_plain
    recipe(c)
    # keep the frame clean whatever a recipe painted over it
    icon_style.frame(c, 0, 0, N - 1, N - 1, palettes.BLACK)
    icon_style.frame(c, 1, 1, N - 2, N - 2, palettes.NAVY)
    return c


def paint_all():
    keys = item_keys()
    if "plain" not in keys:
        keys.append("plain")
    return {k: paint_one(k) for k in keys}
