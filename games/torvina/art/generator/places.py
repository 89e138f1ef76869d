"""The twenty location pictures, 195 x 96, shown framed in the middle of the play screen."""

import numpy as np

import palettes as P
import figures as F
import scenery as S
from canvas import Canvas, grow, _shift

W, H = 195, 96


def _canvas():
    return Canvas(W, H, fill=P.BLACK)


def _ys():
    return np.arange(H)[:, None]


def _xs():
    return np.arange(W)[None, :]


def well(c, x, base, s=1.0):
    """A round stone well with a little wooden roof, a crank and a bucket."""
    r = int(13 * s)
    h = int(11 * s)
    body = c.rect_mask(x - r, base - h, x + r, base) | c.ellipse_mask(x - r, base - 4 * s, x + r, base + 3 * s)
    rim = c.ellipse_mask(x - r, base - h - 4 * s, x + r, base - h + 4 * s)
    posts = c.rect_mask(x - r + 1, base - h - 22 * s, x - r + 3, base - h) | \
        c.rect_mask(x + r - 3, base - h - 22 * s, x + r - 1, base - h)
    roof = c.poly_mask([(x - r - 5, base - h - 18 * s), (x, base - h - 30 * s),
                        (x + r + 5, base - h - 18 * s)])
    S.outline(c, body | rim | posts | roof)
    S.stone_wall(c, body, bw=6, bh=3, seed=4)
    c.put(body & (np.arange(c.w)[None, :] > x + r * 0.4), (100, 100, 100))
    c.put(rim, P.GREY)
    c.put(c.ellipse_mask(x - r + 2, base - h - 2 * s, x + r - 2, base - h + 2 * s), P.BLACK)
    c.put(posts, P.BROWN)
    c.put(roof, P.RED)
    c.put(roof & ((np.arange(c.h)[:, None] % 3) == 0), P.MAROON)
    c.put(roof & ~_shift(roof, 1, 0), P.SKIN)
    # the crank's beam and the rope with a bucket
    beam_y = int(base - h - 15 * s)
    c.rect(x - r + 1, beam_y, x + r - 1, beam_y + 1, P.MAROON)
    c.rect(x, beam_y + 2, x, base - h - 4, P.TAN)
    c.rect(x + r - 1, beam_y - 1, x + r + 3, beam_y, P.DARK_GREY)
    c.rect(x + r + 3, beam_y, x + r + 3, beam_y + 4, P.DARK_GREY)
    b = c.rect_mask(x - 3, base - h - 8, x + 3, base - h - 3)
    S.outline(c, b)
    c.put(b, P.BROWN)
    c.rect(x - 3, base - h - 6, x + 3, base - h - 6, P.DARK_GREY)


def village_square():
    c = _canvas()
    S.sky(c, 50)
    S.cloud(c, 20, 6, 34, seed=2)
    S.cloud(c, 130, 12, 26, seed=5)
    S.hills(c, 52, 10, (60, 170, 60), seed=8)
    ground = c.rect_mask(0, 55, W, H)
    S.grass(c, ground, seed=1)
    # the church tower behind the roofs
    S.tower(c, 92, 52, 12, 26, roof=P.DARK_GREY)
    S.leafy_tree(c, 118, 56, 10, seed=3)
    S.cottage(c, 4, 62, 40, 18, seed=1)
    S.cottage(c, 50, 58, 30, 14, roof=P.BROWN, roof_dark=P.MAROON, wall=P.TAN,
              wall_shade=P.BROWN, timber=False, door_side=0.3, thatch=True)
    S.cottage(c, 140, 62, 44, 19, door_side=0.25)
    # the trodden earth around the well
    earth = c.ellipse_mask(45, 66, 150, 100)
    c.put(earth, P.TAN)
    c.texture(earth, P.BROWN, 0.4, seed=4)
    c.put(earth & ~_shift(earth, -1, 0) | earth & ~_shift(earth, 1, 0), P.BROWN)
    well(c, 97, 84)
    S.bush(c, 28, 90, 7, seed=2)
    S.bush(c, 176, 92, 8, seed=4)
    S.person(c, 150, 90, 18, shirt=P.RED, skirt=P.BLUE_L, hair=P.YELLOW)
    S.person(c, 62, 93, 19, shirt=P.WHITE, legs=P.BROWN, hat=P.MAROON)
    return c


def village_street():
    c = _canvas()
    S.sky(c, 44)
    S.cloud(c, 70, 5, 40, seed=9)
    S.hills(c, 46, 8, (60, 170, 60), seed=3)
    S.grass(c, c.rect_mask(0, 46, W, H), seed=6)
    S.road(c, 100, 95, 46, 6, 80)
    # cottages on both sides, smaller towards the far end
    for k, (x, base, w, h) in enumerate([(64, 52, 16, 7), (36, 60, 26, 11),
                                         (0, 74, 36, 18)]):
        S.cottage(c, x, base, w, h, chimney=w > 20, roof=P.RED if k % 2 == 0 else P.BROWN,
                  door_side=0.65, seed=k)
    for k, (x, base, w, h) in enumerate([(118, 52, 16, 7), (135, 60, 26, 11),
                                         (162, 74, 34, 18)]):
        S.cottage(c, x, base, w, h, chimney=w > 20, roof=P.BROWN if k % 2 == 0 else P.RED,
                  wall=P.TAN if k != 1 else P.WHITE, door_side=0.2, seed=k + 3)
    # picket fences along the lane
    for k in range(8):
        x = 40 - k * 5
        y = 80 + k * 2
        c.rect(x, y - 6, x + 1, y, P.WHITE)
    for k in range(8):
        x = 156 + k * 5
        y = 80 + k * 2
        c.rect(x, y - 6, x + 1, y, P.WHITE)
    S.leafy_tree(c, 112, 50, 6, seed=5)
    S.person(c, 104, 74, 14, shirt=P.GREEN, legs=P.BROWN, hat=P.RED)
    return c


def inn():
    """The taproom: plank walls, beams, a counter with barrels, a fire, a table."""
    c = _canvas()
    wall = c.rect_mask(0, 0, W, 62)
    S.planks(c, wall, colour=(150, 75, 20), pw=7)
    c.gradient(c.rect_mask(0, 0, W, 8), [(0, P.BLACK), (1, P.MAROON)], 0, 8)
    for x in (0, 64, 128, 192):
        beam = c.rect_mask(x, 0, x + 4, 62)
        c.put(beam, P.MAROON)
        c.put(beam & (_xs() == x), P.BROWN)
    c.rect(0, 8, W, 11, P.MAROON)
    floor = c.rect_mask(0, 62, W, H)
    c.gradient(floor, [(0, P.MAROON), (1, (110, 60, 40))], 62, H)
    for k in range(-6, 12):
        c.line([(97 + k * 6, 62), (97 + k * 22, H)], (90, 45, 30))
    # the window with a view of the night
    c.rect(78, 18, 104, 40, P.BLACK)
    c.rect(80, 20, 102, 38, (30, 30, 140))
    c.rect(90, 20, 91, 38, P.MAROON)
    c.rect(80, 28, 102, 29, P.MAROON)
    c.rect(95, 22, 96, 23, P.YELLOW)
    # the fireplace
    hearth = c.rect_mask(146, 24, 186, 62)
    S.stone_wall(c, hearth, seed=2, bw=7, bh=4)
    S.outline(c, hearth)
    mouth = c.rect_mask(154, 40, 178, 62) | c.ellipse_mask(154, 33, 178, 47)
    c.put(mouth, P.BLACK)
    fire = c.poly_mask([(156, 62), (160, 48), (164, 54), (166, 42), (170, 53), (173, 47),
                        (177, 62)])
    c.put(fire, P.RED)
    c.put(fire & c.poly_mask([(159, 62), (163, 52), (166, 47), (169, 55), (174, 62)]), P.YELLOW)
    c.put(fire & c.poly_mask([(163, 62), (166, 53), (169, 62)]), P.WHITE)
    c.rect(142, 22, 190, 25, P.MAROON)
    c.radial(floor, 166, 62, 46, (190, 100, 50), P.MAROON, power=0.7)
    # the counter and the barrels behind it
    for bx in (8, 32):
        barrel = c.ellipse_mask(bx, 26, bx + 20, 48)
        S.outline(c, barrel)
        S.planks(c, barrel, colour=P.BROWN, pw=4, seed=bx)
        c.put(barrel & ((_ys() == 30) | (_ys() == 44)), P.DARK_GREY)
        c.put(c.ellipse_mask(bx + 7, 34, bx + 12, 39), P.MAROON)
        c.put(c.rect_mask(bx + 9, 38, bx + 10, 42), P.GREY)
    counter = c.rect_mask(0, 50, 66, 74)
    S.outline(c, counter)
    S.planks(c, counter, colour=P.BROWN, pw=8, seed=3)
    c.rect(0, 50, 67, 53, P.TAN)
    c.rect(0, 53, 67, 53, P.MAROON)
    for tx in (12, 30, 48):
        S.figure(c, "beer-stein", tx, 50, 9, P.YELLOW, outline_colour=P.MAROON)
    # a table with a jug and two stools
    top = c.rect_mask(88, 66, 134, 70)
    legs = c.rect_mask(92, 70, 95, 86) | c.rect_mask(127, 70, 130, 86)
    S.outline(c, top | legs)
    c.put(legs, P.MAROON)
    c.put(top, P.TAN)
    c.put(top & (_ys() == 70), P.BROWN)
    S.figure(c, "jug", 104, 66, 10, P.RED, outline_colour=P.BLACK)
    S.figure(c, "roast-chicken", 122, 66, 8, P.TAN, outline_colour=P.MAROON, w=12)
    for sx in (76, 140):
        st = c.rect_mask(sx, 74, sx + 10, 76) | c.rect_mask(sx + 1, 76, sx + 2, 88) | \
            c.rect_mask(sx + 8, 76, sx + 9, 88)
        S.outline(c, st)
        c.put(st, P.BROWN)
    # a lantern hanging from the beam
    c.rect(60, 11, 60, 16, P.BLACK)
    lamp = c.rect_mask(57, 16, 63, 23)
    S.outline(c, lamp)
    c.put(lamp, P.YELLOW)
    c.put(lamp & (_xs() == 60), P.WHITE)
    return c


def smithy():
    """The forge: dark stone, the glowing hearth, the anvil, tools on the wall."""
    c = _canvas()
    wall = c.rect_mask(0, 0, W, 66)
    S.stone_wall(c, wall, base=(80, 80, 80), mortar=P.BLACK, light=(120, 120, 120),
                 bw=10, bh=5, seed=6)
    c.gradient(c.rect_mask(0, 0, W, 14), [(0, P.BLACK), (1, (60, 60, 60))], 0, 14)
    floor = c.rect_mask(0, 66, W, H)
    c.put(floor, P.DARK_GREY)
    # the forge: a brick hearth with a hood and the fire
    hood = c.poly_mask([(18, 0), (70, 0), (80, 34), (8, 34)])
    S.outline(c, hood)
    c.put(hood, (90, 50, 40))
    c.put(hood & ((_ys() % 5) == 0), P.MAROON)
    c.put(hood & ((_ys() % 10) < 5) & ((_xs() % 8) == 0), P.MAROON)
    c.put(hood & ((_ys() % 10) >= 5) & ((_xs() % 8) == 4), P.MAROON)
    hearth = c.rect_mask(6, 34, 82, 66)
    S.outline(c, hearth)
    c.put(hearth, P.RED)
    c.put(hearth & ((_ys() % 5) == 0), P.MAROON)
    c.put(hearth & ((_ys() % 10) < 5) & ((_xs() % 8) == 0), P.MAROON)
    c.put(hearth & ((_ys() % 10) >= 5) & ((_xs() % 8) == 4), P.MAROON)
    bed = c.rect_mask(14, 36, 74, 46)
    c.put(bed, P.BLACK)
    embers = c.poly_mask([(16, 46), (24, 38), (30, 42), (38, 33), (45, 40), (52, 31),
                          (60, 41), (66, 37), (72, 46)])
    c.put(embers, P.RED)
    c.put(embers & _shift(embers, 3, 0), (255, 150, 40))
    c.put(embers & _shift(embers, 6, 0), P.YELLOW)
    c.radial(floor, 44, 62, 70, (150, 80, 50), P.DARK_GREY, power=0.8)
    # tools hanging on the wall
    for k, (name, x) in enumerate([("claw-hammer", 96), ("pincers", 112), ("flat-hammer", 128),
                                   ("horseshoe", 145)]):
        c.rect(x + 3, 8, x + 4, 10, P.BLACK)
        S.figure(c, name, x + 4, 30, 18, P.GREY, outline_colour=P.BLACK)
    # the anvil on its block and a water tub
    block = c.rect_mask(106, 72, 126, 90)
    S.outline(c, block)
    S.planks(c, block, colour=P.BROWN, pw=5, seed=7)
    S.figure(c, "anvil", 116, 73, 22, P.DARK_GREY, outline_colour=P.BLACK, w=42)
    anv = c.rect_mask(95, 56, 138, 73)
    c.put(anv & ~_shift(anv, 1, 0), P.GREY)
    tub = c.rect_mask(156, 66, 186, 88)
    S.outline(c, tub)
    S.planks(c, tub, colour=P.BROWN, pw=5, seed=5)
    c.put(tub & ((_ys() == 70) | (_ys() == 84)), P.DARK_GREY)
    c.rect(156, 66, 186, 67, (40, 90, 160))
    # sparks
    for sx, sy in ((100, 52), (108, 47), (121, 50), (131, 44), (114, 43), (92, 49)):
        c.rect(sx, sy, sx, sy, P.YELLOW)
    return c


def churchyard():
    c = _canvas()
    S.sky(c, 55, top=(40, 40, 160), low=(190, 150, 170))
    S.cloud(c, 110, 8, 36, seed=3, colour=(230, 200, 220), shade=(170, 130, 160))
    S.hills(c, 56, 6, (40, 130, 60), seed=2)
    ground = c.rect_mask(0, 58, W, H)
    S.grass(c, ground, base=(0, 150, 0), seed=7)
    # the church: nave with a steep roof, a tower with a spire
    nave = c.rect_mask(14, 30, 74, 66)
    roofn = c.poly_mask([(10, 30), (26, 12), (62, 12), (78, 30)])
    towr = c.rect_mask(74, 16, 94, 66)
    spire = c.poly_mask([(72, 16), (84, -10), (96, 16)])
    S.outline(c, nave | roofn | towr | spire)
    c.put(nave, P.WHITE)
    c.put(nave & (_ys() > 62), P.GREY)
    c.put(towr, P.WHITE)
    c.put(towr & (_xs() > 89), P.GREY)
    c.put(roofn, P.DARK_GREY)
    c.put(roofn & ((_ys() % 3) == 0), P.BLACK)
    c.put(spire, P.DARK_GREY)
    c.put(spire & (_xs() > 84), (50, 50, 50))
    c.line([(84, -10), (84, -4)], P.YELLOW)
    for wx in (22, 38, 54):
        c.rect(wx, 38, wx + 7, 54, P.BLACK)
        c.rect(wx + 1, 39, wx + 6, 53, (60, 60, 200))
        c.put(c.ellipse_mask(wx, 35, wx + 7, 42), P.BLACK)
        c.put(c.ellipse_mask(wx + 1, 36, wx + 6, 42), (60, 60, 200))
        c.rect(wx + 3, 38, wx + 4, 53, P.BLACK)
    c.put(c.ellipse_mask(79, 22, 89, 32), P.BLACK)
    c.put(c.ellipse_mask(80, 23, 88, 31), P.YELLOW)
    c.line([(84, 27), (84, 24)], P.BLACK)
    c.line([(84, 27), (86, 27)], P.BLACK)
    c.rect(79, 46, 89, 66, P.BLACK)
    c.rect(80, 47, 88, 66, P.BROWN)
    c.put(c.ellipse_mask(79, 42, 89, 52) & (_ys() < 48), P.BLACK)
    # a cemetery wall
    cwall = c.rect_mask(0, 68, W, 72)
    S.stone_wall(c, cwall, bw=6, bh=2, seed=3)
    S.outline(c, cwall)
    S.pine(c, 120, 70, 30, seed=1, colour=(0, 80, 30))
    S.dead_tree(c, 182, 70, 40, seed=2)
    # tombstones and crosses in rows
    for k, (x, y, s) in enumerate([(104, 80, 1.0), (134, 78, 0.9), (160, 80, 1.0),
                                   (20, 82, 1.0), (52, 84, 1.1), (80, 90, 1.2),
                                   (120, 93, 1.3), (170, 94, 1.2)]):
        if k % 3 == 1:
            cr = c.rect_mask(x - 1, y - 14 * s, x + 1, y) | c.rect_mask(x - 5 * s, y - 11 * s, x + 5 * s, y - 9 * s)
            S.outline(c, cr)
            c.put(cr, P.GREY)
        else:
            stone = c.rect_mask(x - 6 * s, y - 10 * s, x + 6 * s, y) | \
                c.ellipse_mask(x - 6 * s, y - 16 * s, x + 6 * s, y - 4 * s)
            S.outline(c, stone)
            c.put(stone, P.GREY)
            c.put(stone & (_xs() > x + 3 * s), P.DARK_GREY)
            c.put(stone & ~_shift(stone, 1, 0), P.WHITE)
            c.rect(int(x - 2 * s), int(y - 10 * s), int(x + 2 * s), int(y - 10 * s), P.DARK_GREY)
            c.rect(int(x - 3 * s), int(y - 7 * s), int(x + 3 * s), int(y - 7 * s), P.DARK_GREY)
        mound = c.ellipse_mask(x - 8 * s, y - 2, x + 8 * s, y + 3) & ~_shift(c.rect_mask(0, 0, W, y - 1), 0, 0)
        c.put(mound & (_ys() > y), (0, 110, 0))
    return c


def windmill(c, x, base, s=1.0, sails_angle=0.3):
    body = c.poly_mask([(x - 9 * s, base), (x - 6 * s, base - 30 * s), (x + 6 * s, base - 30 * s),
                        (x + 9 * s, base)])
    cap = c.poly_mask([(x - 8 * s, base - 30 * s), (x, base - 40 * s), (x + 8 * s, base - 30 * s)])
    hub = (x, base - 30 * s)
    sails = c.blank()
    for k in range(4):
        a = sails_angle + k * np.pi / 2
        dx, dy = np.cos(a), np.sin(a)
        px, py = -dy, dx
        L, w0 = 26 * s, 3 * s
        tip = (hub[0] + dx * L, hub[1] + dy * L)
        mid = (hub[0] + dx * 6 * s, hub[1] + dy * 6 * s)
        sails |= c.poly_mask([mid, tip, (tip[0] + px * w0 * 2, tip[1] + py * w0 * 2),
                              (mid[0] + px * w0 * 2, mid[1] + py * w0 * 2)])
        sails |= c.line_mask([hub, tip], max(1, int(s)))
    S.outline(c, body | cap | sails)
    c.put(body, P.WHITE)
    c.put(body & (_xs() > x + 2 * s), P.GREY)
    c.put(cap, P.RED)
    c.put(cap & (_xs() > x), P.MAROON)
    c.put(sails, P.TAN)
    lattice = sails & (((_xs() + _ys()) % 3) == 0)
    c.put(lattice, P.BROWN)
    c.rect(int(x - 2 * s), int(base - 10 * s), int(x + 2 * s), int(base), P.BROWN)
    c.rect(int(x - 1 * s), int(base - 22 * s), int(x + 1 * s), int(base - 19 * s), P.BLACK)
    c.put(c.ellipse_mask(hub[0] - 2, hub[1] - 2, hub[0] + 2, hub[1] + 2), P.DARK_GREY)


def fields():
    """A patchwork of fields under a summer sky, a road to the windmill on its rise."""
    c = _canvas()
    horizon = 40
    S.sky(c, horizon)
    S.sun(c, 26, 13, 7)
    S.cloud(c, 62, 5, 30, seed=11)
    S.cloud(c, 104, 15, 22, seed=12)
    S.hills(c, horizon + 2, 6, (70, 170, 70), seed=4)
    land = c.rect_mask(0, horizon + 1, W, H)
    c.put(land, P.GREEN)
    vx, vy = 90, horizon - 14  # where the furrows meet
    crops = [((210, 200, 50), (150, 120, 20)), ((0, 150, 0), (0, 100, 0)),
             ((170, 100, 40), P.MAROON), ((80, 220, 60), (0, 150, 0)),
             ((230, 220, 70), P.TAN)]
    rows = [horizon + 1, 48, 57, 70, 97]
    cols = [-200, -60, 40, 140, 260, 420]
    k = 0
    for r in range(len(rows) - 1):
        for q in range(len(cols) - 1):
            def at(col, y):
                t = (y - vy) / (H - vy)
                return vx + (col - vx) * t
            poly = [(at(cols[q], rows[r]), rows[r]), (at(cols[q + 1], rows[r]), rows[r]),
                    (at(cols[q + 1], rows[r + 1]), rows[r + 1]), (at(cols[q], rows[r + 1]), rows[r + 1])]
            m = c.poly_mask(poly) & land
            base, furrow = crops[(k * 3 + r) % len(crops)]
            k += 1
            c.put(m, base)
            ang = np.arctan2(_ys() - vy, _xs() - vx)
            c.put(m & ((ang * 60).astype(int) % 3 == 0), furrow)
            edge = m & ~_shift(m, 1, 0)
            c.put(edge, (0, 110, 0))
    # hedges between the rows of fields
    for y in rows[1:-1]:
        c.rect(0, y, W, y, (0, 110, 0))
    S.road(c, 148, 60, horizon + 4, 3, 40, seed=8)
    windmill(c, 148, 46, 1.0)
    S.leafy_tree(c, 182, 50, 8, seed=4)
    S.leafy_tree(c, 10, 47, 6, seed=6)
    # a haystack and a scarecrow
    hay = c.ellipse_mask(112, 64, 138, 92) & (_ys() < 86)
    S.outline(c, hay)
    c.put(hay, P.YELLOW)
    c.texture(hay, P.TAN, 0.5, seed=3)
    c.put(hay & ~_shift(hay, 0, 2) & ~_shift(hay, 2, 0), P.WHITE)
    S.person(c, 170, 84, 20, shirt=P.BLUE_L, legs=P.BROWN, hat=P.YELLOW, arms_up=True,
             skin=P.TAN)
    return c


def _forest_wall(c, base, seed, n=14, h0=30, h1=44, kinds=("pine", "leafy")):
    rng = np.random.default_rng(seed)
    xs = np.linspace(-6, W + 6, n) + rng.uniform(-4, 4, n)
    for k, x in enumerate(xs):
        kind = kinds[k % len(kinds)]
        h = rng.uniform(h0, h1)
        if kind == "pine":
            S.pine(c, x, base + rng.integers(0, 3), h, colour=(0, 90, 30), light=P.GREEN)
        else:
            S.leafy_tree(c, int(x), base + int(rng.integers(0, 3)), int(h * 0.33), seed=k + seed,
                         trunk_h=int(h * 0.35))


def forest_edge():
    """A meadow before the first trees; a path goes in between them."""
    c = _canvas()
    S.sky(c, 40)
    S.cloud(c, 120, 4, 32, seed=21)
    S.hills(c, 40, 8, (40, 140, 60), seed=12)
    meadow = c.rect_mask(0, 52, W, H)
    # the dark of the wood behind the trunks
    c.rect(0, 30, W, 56, DEEP)
    _forest_wall(c, 58, seed=3, n=13)
    S.grass(c, meadow & (_ys() > 57), seed=4, tufts=80)
    path = S.road(c, 100, 78, 57, 8, 46, seed=9)
    c.put(c.poly_mask([(96, 57), (104, 57), (101, 52), (99, 52)]), P.BLACK)
    S.leafy_tree(c, 20, 94, 17, seed=11, trunk_h=30)
    S.pine(c, 176, 96, 54, seed=2, colour=(0, 100, 30), light=P.GREEN)
    # flowers in the grass
    rng = np.random.default_rng(5)
    for _ in range(26):
        x, y = rng.integers(0, W), rng.integers(62, H)
        if not path[y, x]:
            c.dot(x, y, [P.YELLOW, P.WHITE, P.RED, P.BLUE_L][rng.integers(4)])
    # a signpost at the wayside
    c.rect(132, 60, 133, 86, P.BROWN)
    S.outline(c, c.rect_mask(132, 60, 133, 86))
    for y, dx in ((62, 1), (69, -1)):
        board = c.poly_mask([(133, y), (133 + 16 * dx, y), (133 + 19 * dx, y + 2.5),
                             (133 + 16 * dx, y + 5), (133, y + 5)]) if dx > 0 else \
            c.poly_mask([(132, y), (132 - 16, y), (132 - 19, y + 2.5), (132 - 16, y + 5), (132, y + 5)])
        S.outline(c, board)
        c.put(board, P.TAN)
        c.put(board & (_ys() == y + 2), P.BROWN)
    return c


DEEP = (0, 40, 20)
DARK = (0, 80, 0)


def deep_forest():
    """Deep in the wood: thick trunks, little light, ferns and toadstools."""
    c = _canvas()
    c.gradient(None, [(0, (0, 50, 30)), (0.6, (0, 30, 10)), (1, (10, 20, 0))])
    rng = np.random.default_rng(7)
    # far trunks, dim
    for k in range(16):
        x = rng.integers(0, W)
        w = rng.integers(2, 5)
        c.rect(x, 0, x + w, 70, (20, 40, 30))
    # shafts of light
    for x0 in (40, 120, 150):
        shaft = c.poly_mask([(x0, 0), (x0 + 10, 0), (x0 - 14, 80), (x0 - 28, 80)])
        c.blend(shaft, (120, 200, 80), 0.35)
    ground = c.rect_mask(0, 70, W, H)
    c.gradient(ground, [(0, (0, 70, 20)), (1, (20, 50, 10))], 70, H)
    c.texture(ground, P.BLACK, 0.4, seed=3)
    # near trunks with roots and bark
    for x, w in ((6, 16), (60, 12), (96, 20), (160, 18)):
        trunk = c.rect_mask(x, 0, x + w, 82) | c.poly_mask([(x - 6, 84), (x, 70), (x + w, 70), (x + w + 6, 84)])
        S.outline(c, trunk)
        c.put(trunk, P.MAROON)
        c.put(trunk & (_xs() < x + w * 0.3), P.BROWN)
        c.put(trunk & (_xs() > x + w * 0.8), (60, 30, 25))
        c.put(trunk & ((_ys() + _xs() * 3) % 11 == 0), (60, 30, 25))
    # the canopy: heavy clumps of leaves, lit from above where the light gets in
    canopy = c.blank()
    clumps = []
    for k in range(16):
        cx, cy = rng.integers(-10, W + 10), rng.integers(-8, 14)
        r = rng.integers(10, 18)
        m = c.ellipse_mask(cx - r * 1.3, cy - r, cx + r * 1.3, cy + r)
        clumps.append((m, r))
        canopy |= m
    c.put(grow(canopy) & ~canopy, P.BLACK)
    for m, r in clumps:
        c.put(grow(m) & ~m & canopy, (0, 40, 0))
        c.put(m, DARK)
        c.put(m & _shift(m, r // 3, r // 4), (0, 130, 0))
        c.put(m & _shift(m, r // 2 + 2, r // 3 + 2), P.GREEN)
    c.texture(canopy, (0, 40, 0), 0.35, seed=11)
    for _ in range(40):
        x, y = rng.integers(0, W), rng.integers(0, 26)
        if canopy[y, x]:
            c.put(c.rect_mask(x, y, x + 1, y), P.GREEN_L)
    # leaf litter on the ground
    for _ in range(70):
        x, y = rng.integers(0, W), rng.integers(74, H)
        c.dot(int(x), int(y), [P.BROWN, P.MAROON, (0, 130, 0)][rng.integers(3)])
    # ferns and toadstools
    for fx in (30, 84, 140, 184):
        for a in np.linspace(-1.2, 1.2, 5):
            c.line([(fx, 90), (fx + np.sin(a) * 10, 90 - np.cos(a) * 9)], P.GREEN)
    for tx, ty in ((48, 88), (54, 91), (128, 86)):
        c.rect(tx, ty - 4, tx + 1, ty, P.WHITE)
        cap = c.ellipse_mask(tx - 3, ty - 8, tx + 4, ty - 3) & (_ys() < ty - 4)
        S.outline(c, cap)
        c.put(cap, P.RED)
        c.dot(tx - 1, ty - 6, P.WHITE)
        c.dot(tx + 2, ty - 5, P.WHITE)
    # two eyes in the dark
    c.dot(124, 52, P.YELLOW)
    c.dot(128, 52, P.YELLOW)
    return c


def log_hut(c, x, base, w, h):
    walls = c.rect_mask(x, base - h, x + w, base)
    roof = c.poly_mask([(x - 6, base - h + 1), (x + w / 2, base - h - h * 0.8),
                        (x + w + 6, base - h + 1)])
    chim = c.rect_mask(x + w * 0.7, base - h - h * 0.75, x + w * 0.7 + 4, base - h - h * 0.2)
    S.outline(c, walls | roof | chim)
    c.put(walls, P.BROWN)
    ys = _ys()
    c.put(walls & ((ys - base) % 4 == 0), P.MAROON)
    c.put(walls & ((ys - base) % 4 == 1), P.TAN)
    c.put(chim, P.DARK_GREY)
    c.put(roof, (150, 110, 40))
    c.texture(roof, P.MAROON, 0.45, seed=4)
    c.put(roof & ~_shift(roof, 1, 0), P.YELLOW)
    dx = int(x + w * 0.55)
    c.rect(dx - 1, base - h * 0.65 - 1, dx + 8, base, P.BLACK)
    c.rect(dx, base - h * 0.65, dx + 7, base, P.MAROON)
    c.rect(dx, base - h * 0.65, dx + 1, base, P.BROWN)
    S.windows_row(c, [int(x + w * 0.18)], int(base - h * 0.7), w=7, h=6, lit=True)
    # smoke from the chimney
    for k in range(4):
        sx = x + w * 0.7 + 2 + k * 3
        sy = base - h - h * 0.8 - k * 5
        c.blend(c.ellipse_mask(sx - 2 - k, sy - 2 - k * 0.5, sx + 2 + k, sy + 2 + k * 0.5),
                P.GREY, 0.7)


def forest_hut():
    """A log hut in a clearing, the wood all round it."""
    c = _canvas()
    S.sky(c, 34, top=(30, 50, 200), low=(140, 210, 250))
    S.cloud(c, 30, 6, 24, seed=31)
    c.rect(0, 26, W, 52, DEEP)
    _forest_wall(c, 50, seed=8, n=15, h0=24, h1=34)
    clearing = c.rect_mask(0, 50, W, H)
    S.grass(c, clearing, seed=12, tufts=70)
    yard = c.ellipse_mask(50, 64, 160, 100)
    c.put(yard, P.TAN)
    c.texture(yard, P.BROWN, 0.35, seed=5)
    log_hut(c, 64, 76, 56, 24)
    # the chopping block with an axe, a pile of logs
    blk = c.rect_mask(138, 80, 150, 88) | c.ellipse_mask(138, 77, 150, 83)
    S.outline(c, blk)
    c.put(blk, P.BROWN)
    c.put(c.ellipse_mask(138, 77, 150, 83), P.TAN)
    c.line([(144, 79), (152, 68)], P.MAROON, 2)
    c.poly([(150, 66), (156, 67), (153, 72)], P.GREY)
    for k in range(3):
        for j in range(3 - k):
            lx, ly = 24 + j * 7 + k * 3, 84 - k * 6
            log = c.ellipse_mask(lx, ly, lx + 6, ly + 6)
            S.outline(c, log)
            c.put(log, P.TAN)
            c.dot(lx + 3, ly + 3, P.BROWN)
    S.pine(c, 184, 96, 48, seed=5, colour=(0, 90, 30), light=P.GREEN)
    S.leafy_tree(c, 8, 70, 12, seed=9, trunk_h=20)
    return c


def river():
    """A river across the land, a humped stone bridge, a willow on the bank."""
    c = _canvas()
    S.sky(c, 36)
    S.cloud(c, 30, 4, 30, seed=41)
    S.cloud(c, 150, 10, 26, seed=42)
    S.hills(c, 38, 8, (60, 160, 70), seed=15)
    far = c.rect_mask(0, 38, W, 58)
    S.grass(c, far, seed=2, tufts=30)
    S.leafy_tree(c, 16, 52, 7, seed=3)
    S.leafy_tree(c, 186, 50, 6, seed=8)
    # the river, wider towards us
    bank_top = 54 + 3 * S.smooth_noise(W, 3, 6)
    bank_bot = 76 + 5 * S.smooth_noise(W, 4, 6)
    riv = (_ys() >= bank_top[None, :]) & (_ys() <= bank_bot[None, :])
    S.water(c, riv, top=(60, 150, 230), low=(0, 60, 160), seed=4)
    near = (_ys() > bank_bot[None, :])
    S.grass(c, near, seed=5, tufts=50)
    c.put(riv & ~_shift(riv, 1, 0), P.TAN)
    c.put(near & ~_shift(near, 1, 0), P.TAN)
    # the bridge: a humped stone arch from bank to bank
    cx = 100
    xs = np.arange(W)
    top = 44 + 0.0045 * (xs - cx) ** 2
    span = (xs > cx - 46) & (xs < cx + 46)
    deck = (_ys() >= top[None, :]) & (_ys() <= top[None, :] + 12) & span[None, :]
    arch = c.ellipse_mask(cx - 30, 56, cx + 30, 100)
    feet = (c.rect_mask(cx - 46, 50, cx - 24, 80) | c.rect_mask(cx + 24, 50, cx + 46, 80)) & \
        (_ys() >= top[None, :])
    bridge = (deck | feet) & ~arch
    S.outline(c, bridge)
    S.stone_wall(c, bridge, bw=6, bh=3, seed=7)
    parapet = (_ys() >= top[None, :] - 3) & (_ys() < top[None, :]) & span[None, :]
    S.outline(c, parapet)
    c.put(parapet, P.GREY)
    c.put(parapet & ~_shift(parapet, 1, 0), P.WHITE)
    c.put(arch & riv & ~_shift(arch, 1, 0), P.BLACK)
    # the arch's reflection in the water
    refl = c.ellipse_mask(cx - 32, 70, cx + 32, 96) & ~c.ellipse_mask(cx - 27, 74, cx + 27, 100) & riv
    c.blend(refl, P.GREY, 0.5)
    # a willow on the near bank, its branches hanging down to the water
    S.reeds(c, 4, 50, 82, 12, seed=5)
    trunk = c.poly_mask([(164, 96), (170, 62), (176, 62), (182, 96)])
    S.outline(c, trunk)
    c.put(trunk, P.BROWN)
    c.put(trunk & (_xs() < 170), P.TAN)
    crown = c.ellipse_mask(140, 26, 196, 62)
    S.outline(c, crown)
    c.put(crown, (0, 110, 30))
    c.put(crown & _shift(crown, 5, 5), P.GREEN)
    rng = np.random.default_rng(2)
    for x in range(138, 196, 2):
        y0 = 40 + rng.integers(0, 10)
        y1 = 70 + rng.integers(0, 14) - abs(x - 168) * 0.3
        col = P.GREEN_L if rng.random() < 0.35 else P.GREEN
        c.line([(x, y0), (x + 1, y1)], col)
        c.dot(x + 1, y1 + 1, (0, 110, 30))
    c.put(crown & ~_shift(crown, 2, 0), P.GREEN_L)
    return c


def marsh():
    """Flat wet land under a pale sky: reeds, pools of open water, a plank walk."""
    c = _canvas()
    S.sky(c, 42, top=(60, 80, 220), low=(170, 230, 250))
    S.cloud(c, 20, 8, 40, seed=51)
    S.cloud(c, 130, 14, 30, seed=52)
    land = c.rect_mask(0, 42, W, H)
    c.gradient(land, [(0, (0, 120, 0)), (1, (0, 150, 0))], 42, H)
    c.texture(land, P.TAN, 0.3, seed=6)
    # far bushes and a line of alders
    for k in range(12):
        x = k * 17 + 5
        c.put(c.ellipse_mask(x - 9, 37, x + 9, 48) & (_ys() < 44), (0, 90, 30))
    for (x0, y0, x1, y1) in ((10, 49, 70, 57), (90, 47, 170, 54), (20, 62, 92, 75),
                             (112, 61, 192, 77), (40, 83, 122, 97)):
        pool = c.ellipse_mask(x0, y0, x1, y1)
        c.put(grow(pool) & ~pool, (90, 70, 30))
        S.water(c, pool, top=(150, 200, 230), low=(40, 100, 170), seed=x0)
    # reeds in clumps, bulrushes among them
    for x0, x1, base, h in ((0, 20, 64, 16), (66, 100, 62, 18), (150, 182, 60, 16),
                            (0, 34, 95, 26), (98, 132, 88, 20), (158, 195, 97, 28)):
        S.reeds(c, x0, x1, base, h, seed=x0 + base, colour=(150, 150, 40))
    # a plank walk over the wet
    for k in range(6):
        x = 88 + k * 9
        y = 86 - k * 4
        plank = c.rect_mask(x, y, x + 7, y + 1)
        S.outline(c, plank)
        c.put(plank, P.TAN)
        c.put(c.rect_mask(x, y + 1, x + 7, y + 1), P.BROWN)
    S.mist(c, 46, 4, amount=0.35, seed=3)
    # lily pads with a flower on the near pool
    for lx, ly in ((60, 90), (74, 92), (96, 88)):
        pad = c.ellipse_mask(lx - 4, ly - 2, lx + 4, ly + 2)
        c.put(pad, P.GREEN_L)
        c.put(pad & (_xs() == lx) & (_ys() < ly), (0, 150, 0))
    c.put(c.ellipse_mask(72, 89, 76, 92), P.WHITE)
    c.dot(74, 90, P.YELLOW)
    return c


def bog():
    """The mist bog: black water, dead trees, mist lying low, a will-o'-the-wisp."""
    c = _canvas()
    c.gradient(None, [(0, (10, 10, 60)), (0.5, (60, 80, 110)), (1, (30, 40, 40))])
    c.put(c.ellipse_mask(150, 6, 162, 18), (220, 220, 170))
    land = c.rect_mask(0, 52, W, H)
    c.gradient(land, [(0, (40, 70, 50)), (1, (20, 50, 20))], 52, H)
    c.texture(land, P.BLACK, 0.4, seed=2)
    for (x0, y0, x1, y1) in ((0, 58, 80, 70), (100, 60, 195, 74), (30, 80, 150, 98)):
        pool = c.ellipse_mask(x0, y0, x1, y1)
        c.put(pool, (0, 10, 40))
        c.texture(pool, (30, 60, 90), 0.5, seed=x0)
    S.dead_tree(c, 96, 56, 36, seed=2, colour=(50, 50, 60), width=2, light=(70, 70, 80))
    S.dead_tree(c, 185, 54, 30, seed=6, colour=(50, 50, 60), width=2, light=(70, 70, 80))
    S.mist(c, 54, 5, colour=(150, 170, 170), amount=0.6, seed=4)
    S.dead_tree(c, 30, 66, 62, seed=4, colour=(70, 40, 30))
    S.dead_tree(c, 150, 70, 72, seed=9, colour=(70, 40, 30), width=4)
    S.mist(c, 74, 6, colour=(150, 170, 170), amount=0.5, seed=7)
    
    # the wisp and its glow
    ys, xs = np.mgrid[0:H, 0:W]
    glow = np.exp(-((xs - 121) ** 2 + (ys - 70) ** 2) / 60.0)
    c.veil(glow * 0.9, (120, 255, 220))
    c.put(c.ellipse_mask(118, 66, 124, 74), P.CYAN_L)
    c.put(c.ellipse_mask(120, 68, 122, 72), P.WHITE)
    return c


def rock(c, mask, seed=1, base=(120, 110, 100), dark=(70, 60, 60), light=(170, 160, 150)):
    """Broken rock: a base tone cut by cracks, lit faces towards the upper left."""
    c.put(mask, base)
    c.texture(mask, dark, 0.45, seed=seed, scale=2)
    rng = np.random.default_rng(seed)
    ys, xs = np.nonzero(mask)
    for _ in range(max(4, len(xs) // 160)):
        i = rng.integers(len(xs))
        x, y = xs[i], ys[i]
        pts = [(x, y)]
        for _ in range(3):
            x += rng.integers(-4, 5)
            y += rng.integers(1, 5)
            pts.append((x, y))
        c.put(c.line_mask(pts) & mask, P.BLACK)
        c.put(c.line_mask([(px - 1, py) for px, py in pts]) & mask, light)


def cart(c, x, base, w=26, h=12, colour=(150, 80, 40)):
    body = c.poly_mask([(x, base - h), (x + w, base - h), (x + w - 3, base - 4), (x + 3, base - 4)])
    S.outline(c, body)
    c.put(body, colour)
    c.put(body & (_ys() == base - h + 2), P.DARK_GREY)
    c.put(body & (_ys() == base - 6), P.DARK_GREY)
    for wx in (x + 6, x + w - 6):
        wheel = c.ellipse_mask(wx - 3, base - 6, wx + 3, base)
        S.outline(c, wheel)
        c.put(wheel, P.DARK_GREY)
        c.dot(wx, base - 3, P.GREY)


def mine_entrance():
    """A timbered adit in a rocky hillside, rails running into the dark."""
    c = _canvas()
    S.sky(c, 40)
    S.cloud(c, 150, 6, 30, seed=61)
    S.mountains(c, 44, [(30, 30, 30), (80, 22, 26), (175, 34, 34)])
    S.grass(c, c.rect_mask(0, 44, W, H), seed=2, tufts=30)
    hill = S.ridge(c, 30, 8, seed=5, knots=4) & (_xs() > 40) & (_xs() < 160) | \
        c.poly_mask([(20, 96), (50, 34), (150, 30), (195, 70), (195, 96)])
    rock(c, hill, seed=4)
    ground = c.rect_mask(0, 78, W, H)
    c.put(ground, P.TAN)
    c.texture(ground, P.BROWN, 0.4, seed=3)
    # the adit: a dark mouth in a frame of beams
    mouth = c.rect_mask(80, 46, 116, 80)
    c.put(mouth, P.BLACK)
    c.gradient(mouth & (_ys() > 70), [(0, P.BLACK), (1, (40, 30, 20))], 70, 80)
    for bx in (74, 116):
        post = c.rect_mask(bx, 42, bx + 5, 80)
        S.outline(c, post)
        S.planks(c, post, colour=P.BROWN, pw=3, seed=bx)
    lintel = c.rect_mask(70, 38, 126, 44)
    S.outline(c, lintel)
    S.planks(c, lintel, colour=P.BROWN, pw=9, vertical=False, seed=2)
    c.put(lintel & (_ys() == 38), P.TAN)
    # rails out of the mine
    for x0, x1 in ((90, 60), (106, 124)):
        c.line([(x0, 80), (x1, H)], P.GREY)
    for k in range(6):
        y = 81 + k * 3
        t = (y - 80) / (H - 80)
        c.line([(90 - 30 * t - 2, y), (106 + 18 * t + 2, y)], P.MAROON)
    for x0, x1 in ((90, 60), (106, 124)):
        c.line([(x0, 80), (x1, H)], P.GREY)
    cart(c, 138, 86)
    c.put(c.ellipse_mask(141, 70, 161, 80) & (_ys() < 75), P.DARK_GREY)
    # a lantern on a hook beside the mouth
    c.rect(66, 48, 69, 48, P.BLACK)
    lamp = c.rect_mask(64, 49, 69, 56)
    S.outline(c, lamp)
    c.put(lamp, P.YELLOW)
    c.put(lamp & (_xs() == 66), P.WHITE)
    # a spoil heap and a pick leaning on it
    heap = c.ellipse_mask(4, 76, 54, 110) & (_ys() < 96)
    rock(c, heap, seed=8, base=(110, 100, 90))
    c.line([(40, 92), (46, 74)], P.BROWN, 2)
    c.line([(40, 74), (50, 76)], P.GREY, 2)
    return c


def mine_tunnel():
    """Deep in the mine: timber frames one behind another, rails into the dark."""
    c = _canvas()
    c.fill(P.BLACK)
    vx, vy = 100, 44
    # rock walls lit from the lamp
    walls = c.poly_mask([(0, 0), (W, 0), (W, H), (0, H)])
    rock(c, walls, seed=3, base=(90, 70, 60), dark=(40, 30, 30), light=(140, 110, 90))
    ys, xs = np.mgrid[0:H, 0:W]
    d = np.hypot((xs - vx) / 1.6, ys - vy)
    c.veil(np.clip(1 - d / 30, 0, 1), P.BLACK)
    c.veil(np.clip(1 - d / 120, 0, 1) * 0.5, P.BLACK)
    floor = c.poly_mask([(vx - 6, vy + 6), (vx + 6, vy + 6), (W + 40, H), (-40, H)])
    c.gradient(floor, [(0, P.BLACK), (1, (110, 80, 50))], vy + 6, H)
    # frames from far to near
    for k, s in enumerate((0.12, 0.2, 0.32, 0.5, 0.78, 1.2)):
        hw, hh = 110 * s, 60 * s
        x0, x1 = vx - hw, vx + hw
        y0, y1 = vy - hh * 0.9, vy + hh * 1.0
        t = max(1, int(9 * s))
        frame = c.rect_mask(x0, y0, x0 + t, y1) | c.rect_mask(x1 - t, y0, x1, y1) | \
            c.rect_mask(x0 - t * 0.5, y0, x1 + t * 0.5, y0 + t)
        lit = min(1.0, s * 1.3)
        col = (int(170 * lit), int(85 * lit), int(10 * lit))
        S.outline(c, frame)
        c.put(frame, col)
        if s > 0.4:
            c.put(frame & (((xs + ys) % 5) == 0), P.MAROON)
            c.put(frame & (xs == int(x0 + 1)), P.TAN)
    # rails to the vanishing point
    for off in (-14, 14):
        c.line([(vx + off * 0.12, vy + 6), (vx + off * 6.5, H)], P.GREY)
    for k in range(9):
        t = (k / 8) ** 1.8
        y = vy + 6 + t * (H - vy - 6)
        hw = 14 * (0.12 + t * 6.4)
        c.line([(vx - hw - 3 * t, y), (vx + hw + 3 * t, y)], P.MAROON, max(1, int(t * 3)))
    for off in (-14, 14):
        c.line([(vx + off * 0.12, vy + 6), (vx + off * 6.5, H)], P.GREY)
    # a lamp hanging from the near beam
    c.line([(150, 0), (150, 14)], P.BLACK)
    lamp = c.rect_mask(146, 14, 154, 24)
    S.outline(c, lamp)
    c.put(lamp, P.YELLOW)
    c.put(lamp & (xs == 150), P.WHITE)
    glow = np.exp(-((xs - 150) ** 2 + (ys - 20) ** 2) / 500.0)
    c.veil(glow * 0.35 * ~lamp, (255, 200, 80))
    return c


def cavern():
    """An underground lake under stalactites, crystals glowing on the far wall."""
    c = _canvas()
    c.gradient(None, [(0, (30, 20, 40)), (0.5, (50, 40, 60)), (1, (20, 20, 30))])
    back = c.rect_mask(0, 0, W, 56)
    rock(c, back, seed=9, base=(70, 60, 80), dark=(30, 25, 40), light=(110, 100, 120))
    ys, xs = np.mgrid[0:H, 0:W]
    # stalactites from the roof
    rng = np.random.default_rng(4)
    for k in range(14):
        x = rng.integers(0, W)
        L = rng.integers(8, 26)
        w = rng.integers(3, 7)
        st = c.poly_mask([(x - w, -1), (x + w, -1), (x, L)])
        S.outline(c, st)
        c.put(st, (90, 80, 100))
        c.put(st & (xs < x), (130, 120, 140))
    # crystals glowing blue in the far wall
    for cx, cy, s in ((40, 40, 1.0), (52, 44, 0.7), (150, 36, 1.2), (164, 42, 0.8), (100, 30, 0.6)):
        glow = np.exp(-((xs - cx) ** 2 + (ys - cy) ** 2) / (160.0 * s))
        c.veil(glow * 0.6, (60, 160, 255))
        for a in (-0.5, 0, 0.45):
            tip = (cx + np.sin(a) * 10 * s, cy - np.cos(a) * 12 * s)
            cr = c.poly_mask([(cx - 2 * s, cy), (tip[0] - 1, tip[1] + 2), tip, (tip[0] + 1.5, tip[1] + 2),
                              (cx + 2 * s, cy)])
            S.outline(c, cr, (0, 0, 80))
            c.put(cr, P.CYAN_L)
            c.put(cr & (xs > tip[0]), P.CYAN)
            c.put(cr & (xs == int(tip[0]) - 1), P.WHITE)
    # the lake, mirroring the glow
    lake = c.rect_mask(0, 56, W, 82)
    c.gradient(lake, [(0, (10, 40, 90)), (1, (0, 10, 40))], 56, 82)
    for cx, s in ((40, 1.0), (150, 1.2), (100, 0.6)):
        refl = np.exp(-((xs - cx) ** 2 / (120.0 * s) + (ys - 62) ** 2 / 30.0))
        c.veil(refl * 0.6 * lake, (60, 160, 255))
    for k in range(14):
        x, y = rng.integers(10, W - 20), rng.integers(58, 80)
        c.rect(x, y, x + rng.integers(3, 9), y, (80, 170, 230))
    # the near shore with stalagmites
    shore = c.poly_mask([(0, 80), (60, 78), (120, 84), (195, 80), (195, 96), (0, 96)])
    rock(c, shore, seed=2, base=(90, 80, 90), dark=(40, 30, 40), light=(140, 130, 140))
    for x, h in ((20, 18), (30, 10), (168, 22), (180, 12)):
        sm = c.poly_mask([(x - 5, 88), (x + 5, 88), (x, 88 - h)])
        S.outline(c, sm)
        c.put(sm, (90, 80, 100))
        c.put(sm & (xs < x), (140, 130, 150))
    # a little boat drawn up on the shore
    boat = c.poly_mask([(80, 84), (118, 84), (112, 91), (86, 91)])
    S.outline(c, boat)
    c.put(boat, P.BROWN)
    c.put(boat & (ys == 85), P.TAN)
    return c


def mountains():
    """A rocky path high on the mountain, the cliff edge dropping into clouds."""
    c = _canvas()
    S.sky(c, 60, top=(20, 40, 200), low=(170, 220, 255))
    S.mountains(c, 62, [(30, 46, 40), (90, 58, 46), (150, 40, 36), (190, 52, 34)])
    S.cloud(c, 60, 40, 46, seed=71)
    ys, xs = np.mgrid[0:H, 0:W]
    # the cliff on the left, the path along it
    cliff = c.poly_mask([(0, 30), (30, 26), (60, 36), (96, 52), (126, 68), (136, 96), (0, 96)])
    rock(c, cliff, seed=5)
    path = c.poly_mask([(30, 96), (70, 60), (96, 54), (112, 62), (92, 74), (70, 96)])
    c.put(path, P.TAN)
    c.texture(path, P.BROWN, 0.45, seed=8)
    c.put(path & ~_shift(path, 0, 1), P.BROWN)
    # the drop: clouds far below on the right
    drop = ~cliff & (ys > 60)
    c.put(drop, (150, 200, 250))
    for k, (x, y, w) in enumerate(((130, 70, 40), (150, 80, 46), (120, 88, 30), (170, 66, 30))):
        S.cloud(c, x, y, w, seed=80 + k)
    edge = cliff & ~_shift(cliff, 0, -1) & (xs > 60)
    c.put(edge, P.BLACK)
    c.put(_shift(edge, 0, -1) & cliff, (170, 160, 150))
    # stones on the path and a tuft of edelweiss
    for sx, sy in ((60, 84), (80, 66), (48, 90)):
        st = c.ellipse_mask(sx, sy, sx + 6, sy + 4)
        S.outline(c, st)
        c.put(st, P.GREY)
    for fx, fy in ((20, 70), (26, 74)):
        c.dot(fx, fy, P.WHITE)
        c.dot(fx - 1, fy, P.WHITE)
        c.dot(fx + 1, fy, P.WHITE)
        c.dot(fx, fy - 1, P.WHITE)
        c.dot(fx, fy + 1, P.WHITE)
        c.dot(fx, fy, P.YELLOW)
    # a mountain goat watching from a rock
    F.goat(c, 6, 12, 0.8, fill=P.WHITE, shade=P.GREY, horn=P.DARK_GREY)
    return c


def castle(c, cx, base, s=1.0, gate_open=False):
    """The king's castle: a curtain wall between two round towers, a keep behind."""
    ys, xs = np.mgrid[0:c.h, 0:c.w]
    keep = c.rect_mask(cx - 16 * s, base - 70 * s, cx + 16 * s, base - 30 * s)
    keep_top = S.crenels(c, int(cx - 18 * s), int(cx + 18 * s), int(base - 70 * s), 4, 3, 4)
    S.outline(c, keep | keep_top)
    S.stone_wall(c, keep | keep_top, bw=7, bh=4, seed=12)
    c.rect(int(cx - 3 * s), int(base - 60 * s), int(cx + 3 * s), int(base - 50 * s), P.BLACK)
    c.line([(cx, base - 74 * s), (cx, base - 90 * s)], P.BLACK)
    c.poly([(cx + 1, base - 90 * s), (cx + 13 * s, base - 86 * s), (cx + 1, base - 82 * s)], P.RED)
    wall = c.rect_mask(cx - 56 * s, base - 34 * s, cx + 56 * s, base)
    top = S.crenels(c, int(cx - 56 * s), int(cx + 56 * s), int(base - 34 * s), 5, 4, 5)
    S.outline(c, wall | top)
    S.stone_wall(c, wall | top, bw=8, bh=4, seed=13)
    c.put(wall & (ys > base - 6 * s), (100, 100, 100))
    for tx in (cx - 72 * s, cx + 50 * s):
        S.tower(c, int(tx), int(base), int(22 * s), int(50 * s), roof=P.RED, seed=int(tx))
    # the gate: a round arch with a portcullis
    gate = c.rect_mask(cx - 14 * s, base - 26 * s, cx + 14 * s, base) | \
        c.ellipse_mask(cx - 14 * s, base - 38 * s, cx + 14 * s, base - 14 * s)
    c.put(grow(gate) & ~gate, P.DARK_GREY)
    c.put(gate, P.BLACK)
    if not gate_open:
        bars = gate & (((xs - int(cx)) % 5 == 0) | ((ys - int(base)) % 5 == 0))
        c.put(bars, P.GREY)
        c.put(gate & ~bars & (ys > base - 12 * s), (40, 30, 20))
    # banners on the wall
    for bx in (cx - 36 * s, cx + 28 * s):
        ban = c.poly_mask([(bx, base - 30 * s), (bx + 8 * s, base - 30 * s), (bx + 8 * s, base - 14 * s),
                           (bx + 4 * s, base - 18 * s), (bx, base - 14 * s)])
        S.outline(c, ban)
        c.put(ban, P.RED)
        c.put(ban & (xs == int(bx + 4 * s)), P.YELLOW)


def castle_gate():
    """Before the castle: the road up to the gate between two towers."""
    c = _canvas()
    S.sky(c, 60)
    S.cloud(c, 14, 8, 30, seed=91)
    S.cloud(c, 160, 4, 28, seed=92)
    S.hills(c, 66, 6, (40, 150, 60), seed=22)
    S.grass(c, c.rect_mask(0, 64, W, H), seed=23, tufts=60)
    castle(c, 98, 82)
    # the moat and the lowered drawbridge
    moat = c.rect_mask(0, 82, W, 87)
    S.water(c, moat, top=(40, 120, 200), low=(20, 70, 150), seed=2)
    bridge = c.poly_mask([(84, 82), (112, 82), (118, 88), (78, 88)])
    S.outline(c, bridge)
    S.planks(c, bridge, colour=P.BROWN, pw=4, seed=6)
    c.line([(84, 60), (76, 86)], P.DARK_GREY)
    c.line([(112, 60), (120, 86)], P.DARK_GREY)
    S.road(c, 98, 98, 88, 40, 80, seed=12)
    S.leafy_tree(c, 10, 92, 10, seed=14)
    S.bush(c, 182, 94, 9, seed=6)
    return c


def castle_yard():
    """Inside the walls: cobbles, the keep's door, a fountain and roses."""
    c = _canvas()
    S.sky(c, 30)
    S.cloud(c, 100, 3, 30, seed=95)
    ys, xs = np.mgrid[0:H, 0:W]
    walls = c.rect_mask(0, 14, W, 62)
    S.stone_wall(c, walls, bw=9, bh=5, seed=14)
    c.put(S.crenels(c, 0, W, 14, 6, 4, 5), (130, 130, 130))
    c.put(walls & (ys > 56), (100, 100, 100))
    # the keep's door with steps and windows
    door = c.rect_mask(84, 34, 112, 62) | c.ellipse_mask(84, 24, 112, 44)
    c.put(grow(door) & ~door, P.DARK_GREY)
    S.planks(c, door, colour=P.BROWN, pw=5, seed=4)
    c.put(door & ((ys == 40) | (ys == 54)), P.DARK_GREY)
    c.dot(106, 48, P.YELLOW)
    for wx in (30, 60, 136, 166):
        c.rect(wx, 26, wx + 8, 40, P.BLACK)
        c.rect(wx + 1, 27, wx + 7, 39, (40, 40, 120))
        c.rect(wx + 1, 27, wx + 7, 28, (80, 80, 200))
    for bx in (14, 172):
        ban = c.poly_mask([(bx, 18), (bx + 10, 18), (bx + 10, 44), (bx + 5, 38), (bx, 44)])
        S.outline(c, ban)
        c.put(ban, P.BLUE_L)
        c.put(ban & (xs == bx + 5), P.YELLOW)
    # cobbles
    yard = c.rect_mask(0, 62, W, H)
    c.put(yard, P.GREY)
    row = (ys - 62) // 4
    joints = ((ys - 62) % 4 == 3) | (((xs + row * 3) % 7) == 0)
    c.put(yard & joints, P.DARK_GREY)
    c.put(yard & ((ys - 62) % 4 == 0) & ~joints, P.WHITE)
    c.gradient(yard & joints, [(0, (60, 60, 60)), (1, (90, 90, 90))], 62, H)
    # the fountain
    basin = c.rect_mask(70, 74, 126, 86) | c.ellipse_mask(70, 80, 126, 92)
    rim = c.ellipse_mask(70, 70, 126, 80)
    S.outline(c, basin | rim)
    S.stone_wall(c, basin, bw=7, bh=3, seed=20)
    c.put(rim, P.WHITE)
    pool = c.ellipse_mask(73, 72, 123, 78)
    c.put(pool, (60, 140, 230))
    col = c.rect_mask(96, 56, 100, 74)
    S.outline(c, col)
    c.put(col, P.GREY)
    c.put(c.ellipse_mask(90, 54, 106, 60), P.GREY)
    for dx in (-1, 1):
        for k in range(8):
            c.dot(98 + dx * (2 + k * 2), 52 + (k * k) // 3, P.CYAN_L)
    c.line([(98, 54), (98, 44)], P.CYAN_L)
    # roses in beds by the walls
    for bx in (8, 40, 150, 178):
        S.bush(c, bx, 70, 9, seed=bx)
        for k in range(5):
            rx, ry = bx - 6 + (k * 5) % 13, 58 + (k * 3) % 9
            c.rect(rx, ry, rx + 1, ry + 1, P.RED)
            c.dot(rx, ry, P.SKIN)
    return c


def throne_room():
    """The hall of the throne: pillars, banners, a red carpet to the golden throne."""
    c = _canvas()
    ys, xs = np.mgrid[0:H, 0:W]
    wall = c.rect_mask(0, 0, W, 60)
    S.stone_wall(c, wall, base=(140, 120, 110), mortar=(90, 70, 70), light=(180, 160, 150),
                 bw=12, bh=6, seed=30)
    c.gradient(c.rect_mask(0, 0, W, 10), [(0, (40, 20, 20)), (1, (110, 90, 80))], 0, 10)
    floor = c.rect_mask(0, 60, W, H)
    c.put(floor, P.WHITE)
    check = ((((xs - 97) * 30 // np.maximum(ys - 40, 1)) // 6 + (ys - 60) // 5) % 2) == 0
    c.put(floor & check, P.DARK_GREY)
    c.put(floor & ~check, P.GREY)
    carpet = c.poly_mask([(86, 60), (110, 60), (134, H), (62, H)])
    c.put(carpet, P.RED)
    c.put(carpet & ((xs - 97).__abs__() * 60 // np.maximum(ys, 1) > 3 * 60 // 10 + 6), P.YELLOW)
    c.put(carpet & ~_shift(carpet, 0, 2) | carpet & ~_shift(carpet, 0, -2), P.YELLOW)
    # pillars
    for px in (14, 44, 144, 174):
        pil = c.rect_mask(px - 6, 6, px + 6, 74)
        S.outline(c, pil)
        c.put(pil, P.WHITE)
        c.put(pil & (xs > px + 2), P.GREY)
        c.put(pil & (xs < px - 3), (255, 255, 255))
        c.put(c.rect_mask(px - 8, 4, px + 8, 8), P.GREY)
        c.put(c.rect_mask(px - 8, 72, px + 8, 76), P.GREY)
    # banners between the pillars
    for bx in (24, 158):
        ban = c.poly_mask([(bx, 10), (bx + 12, 10), (bx + 12, 44), (bx + 6, 38), (bx, 44)])
        S.outline(c, ban)
        c.put(ban, P.RED)
        c.put(ban & ((xs == bx + 6) | (ys == 16)), P.YELLOW)
    # the dais and the throne
    dais = c.rect_mask(70, 54, 126, 62)
    S.outline(c, dais)
    c.put(dais, P.RED)
    c.put(dais & (ys == 54), P.SKIN)
    back = c.rect_mask(84, 14, 112, 54) | c.ellipse_mask(84, 6, 112, 26)
    seat = c.rect_mask(80, 40, 116, 54)
    S.outline(c, back | seat)
    c.put(back | seat, P.YELLOW)
    c.put((back | seat) & (xs > 108), P.TAN)
    c.put(c.rect_mask(88, 18, 108, 40) | c.ellipse_mask(88, 12, 108, 28), P.RED)
    c.put(c.rect_mask(86, 40, 110, 44), P.RED)
    c.put(c.rect_mask(80, 40, 83, 54), P.TAN)
    c.put(c.rect_mask(113, 40, 116, 54), P.BROWN)
    S.figure(c, "crown", 98, 16, 8, P.YELLOW, w=12)
    # tall windows with light
    for wx in (62, 128):
        c.rect(wx, 12, wx + 6, 36, P.BLACK)
        c.rect(wx + 1, 13, wx + 5, 35, (140, 200, 255))
        c.put(c.ellipse_mask(wx, 8, wx + 6, 16) & (ys < 13), P.BLACK)
    return c


def tower_room():
    """The princess's chamber in the tower: a canopy bed, a window, a mirror."""
    c = _canvas()
    ys, xs = np.mgrid[0:H, 0:W]
    wall = c.rect_mask(0, 0, W, 66)
    S.stone_wall(c, wall, base=(170, 150, 160), mortar=(120, 100, 110), light=(210, 190, 200),
                 bw=10, bh=5, seed=40)
    # the round room: darker towards the sides
    c.veil(np.clip((np.abs(xs - 97) - 50) / 60.0, 0, 1) * 0.6 * wall, P.BLACK)
    floor = c.rect_mask(0, 66, W, H)
    S.planks(c, floor, colour=P.BROWN, pw=6, seed=3)
    rug = c.ellipse_mask(40, 74, 150, 96)
    S.outline(c, rug)
    c.put(rug, P.BLUE_L)
    c.put(rug & ~c.ellipse_mask(44, 76, 146, 94), P.YELLOW)
    c.put(c.ellipse_mask(80, 80, 110, 90), P.SKIN)
    # the window: sky and a far hill
    win = c.rect_mask(82, 12, 110, 44) | c.ellipse_mask(82, 2, 110, 24)
    c.put(grow(win) & ~win, P.DARK_GREY)
    c.gradient(win, [(0, (60, 90, 240)), (1, (170, 230, 255))], 2, 44)
    c.put(win & (ys > 36), P.GREEN)
    c.rect(95, 2, 97, 44, P.DARK_GREY)
    c.rect(82, 24, 110, 25, P.DARK_GREY)
    c.rect(78, 44, 114, 47, P.GREY)
    # the canopy bed on the left
    posts = c.rect_mask(8, 18, 11, 80) | c.rect_mask(64, 18, 67, 80)
    canopy = c.rect_mask(4, 12, 71, 20)
    drape = c.poly_mask([(12, 20), (24, 20), (16, 60), (12, 60)]) | \
        c.poly_mask([(63, 20), (51, 20), (59, 60), (63, 60)])
    bed = c.rect_mask(10, 52, 66, 74)
    pillow = c.ellipse_mask(14, 46, 32, 56)
    cover = c.rect_mask(28, 50, 66, 72)
    S.outline(c, posts | canopy | bed)
    c.put(posts, P.BROWN)
    c.put(canopy, P.SKIN)
    c.put(canopy & ((xs % 6) == 0), P.RED)
    c.put(canopy & (ys == 20), P.RED)
    c.put(bed, P.BROWN)
    c.put(pillow, P.WHITE)
    S.outline(c, cover)
    c.put(cover, P.SKIN)
    c.put(cover & ((xs + ys) % 6 == 0), P.WHITE)
    c.put(cover & (ys == 50), P.WHITE)
    c.put(drape, P.SKIN)
    c.put(drape & ((xs % 3) == 0), P.RED)
    # a dressing table with a round mirror and a vase of roses
    table = c.rect_mask(140, 52, 180, 58) | c.rect_mask(142, 58, 145, 76) | c.rect_mask(175, 58, 178, 76)
    mirror = c.ellipse_mask(148, 20, 172, 48)
    S.outline(c, table | mirror)
    c.put(table, P.WHITE)
    c.put(mirror, P.YELLOW)
    c.put(c.ellipse_mask(151, 23, 169, 45), (140, 200, 240))
    c.put(c.ellipse_mask(151, 23, 169, 45) & ((xs - ys) == 132), P.WHITE)
    vase = c.rect_mask(172, 44, 177, 52)
    S.outline(c, vase)
    c.put(vase, P.BLUE_L)
    for fx, fy in ((172, 40), (176, 38), (179, 42)):
        c.rect(fx, fy, fx + 1, fy + 1, P.RED)
    return c


PLACES = {
    "village_square": village_square, "village_street": village_street, "inn": inn,
    "smithy": smithy, "churchyard": churchyard, "fields": fields,
    "forest_edge": forest_edge, "deep_forest": deep_forest, "forest_hut": forest_hut,
    "river": river, "marsh": marsh, "bog": bog,
    "mine_entrance": mine_entrance, "mine_tunnel": mine_tunnel, "cavern": cavern,
    "mountains": mountains, "castle_gate": castle_gate, "castle_yard": castle_yard,
    "throne_room": throne_room, "tower_room": tower_room,
}
