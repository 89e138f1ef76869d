"""The twenty location pictures, 195 x 96, shown framed in the middle of the play screen."""

import numpy as np

import figures
import palettes
import scenery
from canvas import Canvas, grow, shift

W, H = 195, 96

# mixed colours (they dither between two table colours) that several places use
HILL_GREEN = (60, 170, 60)  # the village's hills
MEADOW_GREEN = (0, 150, 0)
HEDGE_GREEN = (0, 110, 0)  # hedges and the edges of fields, a grave's turf
PINE_GREEN = (0, 90, 30)
DARK_STONE = (60, 60, 60)  # sooty or shadowed stone: the smithy's wall, the yard's joints
DARK_EARTH = (40, 30, 20)  # the ground inside a dark opening


def _canvas():
    return Canvas(W, H, fill=palettes.BLACK)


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
    scenery.outline(c, body | rim | posts | roof)
    scenery.stone_wall(c, body, bw=6, bh=3, seed=4)
    c.put(body & (np.arange(c.w)[None, :] > x + r * 0.4), scenery.STONE_SHADE)
    c.put(rim, palettes.GREY)
    c.put(c.ellipse_mask(x - r + 2, base - h - 2 * s, x + r - 2, base - h + 2 * s), palettes.BLACK)
    c.put(posts, palettes.BROWN)
    c.put(roof, palettes.RED)
    c.put(roof & ((np.arange(c.h)[:, None] % 3) == 0), palettes.MAROON)
    c.put(roof & ~shift(roof, 1, 0), palettes.SKIN)
    # the crank's beam and the rope with a bucket
    beam_y = int(base - h - 15 * s)
    c.rect(x - r + 1, beam_y, x + r - 1, beam_y + 1, palettes.MAROON)
    c.rect(x, beam_y + 2, x, base - h - 4, palettes.TAN)
    c.rect(x + r - 1, beam_y - 1, x + r + 3, beam_y, palettes.DARK_GREY)
    c.rect(x + r + 3, beam_y, x + r + 3, beam_y + 4, palettes.DARK_GREY)
    b = c.rect_mask(x - 3, base - h - 8, x + 3, base - h - 3)
    scenery.outline(c, b)
    c.put(b, palettes.BROWN)
    c.rect(x - 3, base - h - 6, x + 3, base - h - 6, palettes.DARK_GREY)


def village_square():
    c = _canvas()
    scenery.sky(c, 50)
    scenery.cloud(c, 20, 6, 34, seed=2)
    scenery.cloud(c, 130, 12, 26, seed=5)
    scenery.hills(c, 52, 10, HILL_GREEN, seed=8)
    ground = c.rect_mask(0, 55, W, H)
    scenery.grass(c, ground, seed=1)
    # the church tower behind the roofs
    scenery.tower(c, 92, 52, 12, 26, roof=palettes.DARK_GREY)
    scenery.leafy_tree(c, 118, 56, 10, seed=3)
    scenery.cottage(c, 4, 62, 40, 18, seed=1)
    scenery.cottage(c, 50, 58, 30, 14, roof=palettes.BROWN, roof_dark=palettes.MAROON,
                    wall=palettes.TAN, wall_shade=palettes.BROWN, timber=False, door_side=0.3,
                    thatch=True)
    scenery.cottage(c, 140, 62, 44, 19, door_side=0.25)
    # the trodden earth around the well
    earth = c.ellipse_mask(45, 66, 150, 100)
    c.put(earth, palettes.TAN)
    c.texture(earth, palettes.BROWN, 0.4, seed=4)
    c.put(earth & ~shift(earth, -1, 0) | earth & ~shift(earth, 1, 0), palettes.BROWN)
    well(c, 97, 84)
    scenery.bush(c, 28, 90, 7, seed=2)
    scenery.bush(c, 176, 92, 8, seed=4)
    scenery.person(c, 150, 90, 18, shirt=palettes.RED, skirt=palettes.BLUE_L, hair=palettes.YELLOW)
    scenery.person(c, 62, 93, 19, shirt=palettes.WHITE, legs=palettes.BROWN, hat=palettes.MAROON)
    return c


def village_street():
    c = _canvas()
    scenery.sky(c, 44)
    scenery.cloud(c, 70, 5, 40, seed=9)
    scenery.hills(c, 46, 8, HILL_GREEN, seed=3)
    scenery.grass(c, c.rect_mask(0, 46, W, H), seed=6)
    scenery.road(c, 100, 95, 46, 6, 80)
    # cottages on both sides, smaller towards the far end
    for k, (x, base, w, h) in enumerate([(64, 52, 16, 7), (36, 60, 26, 11),
                                         (0, 74, 36, 18)]):
        scenery.cottage(c, x, base, w, h, chimney=w > 20,
                        roof=palettes.RED if k % 2 == 0 else palettes.BROWN, door_side=0.65,
                        seed=k)
    for k, (x, base, w, h) in enumerate([(118, 52, 16, 7), (135, 60, 26, 11),
                                         (162, 74, 34, 18)]):
        scenery.cottage(c, x, base, w, h, chimney=w > 20,
                        roof=palettes.BROWN if k % 2 == 0 else palettes.RED,
                        wall=palettes.TAN if k != 1 else palettes.WHITE, door_side=0.2, seed=k + 3)
    # picket fences along the lane
    for k in range(8):
        x = 40 - k * 5
        y = 80 + k * 2
        c.rect(x, y - 6, x + 1, y, palettes.WHITE)
    for k in range(8):
        x = 156 + k * 5
        y = 80 + k * 2
        c.rect(x, y - 6, x + 1, y, palettes.WHITE)
    scenery.leafy_tree(c, 112, 50, 6, seed=5)
    scenery.person(c, 104, 74, 14, shirt=palettes.GREEN, legs=palettes.BROWN, hat=palettes.RED)
    return c


def inn():
    """The taproom: plank walls, beams, a counter with barrels, a fire, a table."""
    c = _canvas()
    wall = c.rect_mask(0, 0, W, 62)
    scenery.planks(c, wall, colour=(150, 75, 20), pw=7)
    c.gradient(c.rect_mask(0, 0, W, 8), [(0, palettes.BLACK), (1, palettes.MAROON)], 0, 8)
    for x in (0, 64, 128, 192):
        beam = c.rect_mask(x, 0, x + 4, 62)
        c.put(beam, palettes.MAROON)
        c.put(beam & (_xs() == x), palettes.BROWN)
    c.rect(0, 8, W, 11, palettes.MAROON)
    floor = c.rect_mask(0, 62, W, H)
    c.gradient(floor, [(0, palettes.MAROON), (1, (110, 60, 40))], 62, H)
    for k in range(-6, 12):
        c.line([(97 + k * 6, 62), (97 + k * 22, H)], (90, 45, 30))
    # the window with a view of the night
    c.rect(78, 18, 104, 40, palettes.BLACK)
    c.rect(80, 20, 102, 38, (30, 30, 140))
    c.rect(90, 20, 91, 38, palettes.MAROON)
    c.rect(80, 28, 102, 29, palettes.MAROON)
    c.rect(95, 22, 96, 23, palettes.YELLOW)
    # the fireplace
    hearth = c.rect_mask(146, 24, 186, 62)
    scenery.stone_wall(c, hearth, seed=2, bw=7, bh=4)
    scenery.outline(c, hearth)
    mouth = c.rect_mask(154, 40, 178, 62) | c.ellipse_mask(154, 33, 178, 47)
    c.put(mouth, palettes.BLACK)
    fire = c.poly_mask([(156, 62), (160, 48), (164, 54), (166, 42), (170, 53), (173, 47),
                        (177, 62)])
    c.put(fire, palettes.RED)
    c.put(fire & c.poly_mask([(159, 62), (163, 52), (166, 47), (169, 55), (174, 62)]),
          palettes.YELLOW)
    c.put(fire & c.poly_mask([(163, 62), (166, 53), (169, 62)]), palettes.WHITE)
    c.rect(142, 22, 190, 25, palettes.MAROON)
    c.radial(floor, 166, 62, 46, (190, 100, 50), palettes.MAROON, power=0.7)
    # the counter and the barrels behind it
    for bx in (8, 32):
        barrel = c.ellipse_mask(bx, 26, bx + 20, 48)
        scenery.outline(c, barrel)
        scenery.planks(c, barrel, colour=palettes.BROWN, pw=4, seed=bx)
        c.put(barrel & ((_ys() == 30) | (_ys() == 44)), palettes.DARK_GREY)
        c.put(c.ellipse_mask(bx + 7, 34, bx + 12, 39), palettes.MAROON)
        c.put(c.rect_mask(bx + 9, 38, bx + 10, 42), palettes.GREY)
    counter = c.rect_mask(0, 50, 66, 74)
    scenery.outline(c, counter)
    scenery.planks(c, counter, colour=palettes.BROWN, pw=8, seed=3)
    c.rect(0, 50, 67, 53, palettes.TAN)
    c.rect(0, 53, 67, 53, palettes.MAROON)
    for tx in (12, 30, 48):
        scenery.figure(c, "beer-stein", tx, 50, 9, palettes.YELLOW, outline_colour=palettes.MAROON)
    # a table with a jug and two stools
    top = c.rect_mask(88, 66, 134, 70)
    legs = c.rect_mask(92, 70, 95, 86) | c.rect_mask(127, 70, 130, 86)
    scenery.outline(c, top | legs)
    c.put(legs, palettes.MAROON)
    c.put(top, palettes.TAN)
    c.put(top & (_ys() == 70), palettes.BROWN)
    scenery.figure(c, "jug", 104, 66, 10, palettes.RED, outline_colour=palettes.BLACK)
    scenery.figure(c, "roast-chicken", 122, 66, 8, palettes.TAN, outline_colour=palettes.MAROON,
                   w=12)
    for sx in (76, 140):
        st = c.rect_mask(sx, 74, sx + 10, 76) | c.rect_mask(sx + 1, 76, sx + 2, 88) | \
            c.rect_mask(sx + 8, 76, sx + 9, 88)
        scenery.outline(c, st)
        c.put(st, palettes.BROWN)
    # a lantern hanging from the beam
    c.rect(60, 11, 60, 16, palettes.BLACK)
    lamp = c.rect_mask(57, 16, 63, 23)
    scenery.outline(c, lamp)
    c.put(lamp, palettes.YELLOW)
    c.put(lamp & (_xs() == 60), palettes.WHITE)
    return c


def smithy():
    """The forge: dark stone, the glowing hearth, the anvil, tools on the wall."""
    c = _canvas()
    wall = c.rect_mask(0, 0, W, 66)
    scenery.stone_wall(c, wall, base=(80, 80, 80), mortar=palettes.BLACK, light=scenery.STONE,
                       bw=10, bh=5, seed=6)
    c.gradient(c.rect_mask(0, 0, W, 14), [(0, palettes.BLACK), (1, DARK_STONE)], 0, 14)
    floor = c.rect_mask(0, 66, W, H)
    c.put(floor, palettes.DARK_GREY)
    # the forge: a brick hearth with a hood and the fire
    hood = c.poly_mask([(18, 0), (70, 0), (80, 34), (8, 34)])
    scenery.outline(c, hood)
    c.put(hood, (90, 50, 40))
    c.put(hood & ((_ys() % 5) == 0), palettes.MAROON)
    c.put(hood & ((_ys() % 10) < 5) & ((_xs() % 8) == 0), palettes.MAROON)
    c.put(hood & ((_ys() % 10) >= 5) & ((_xs() % 8) == 4), palettes.MAROON)
    hearth = c.rect_mask(6, 34, 82, 66)
    scenery.outline(c, hearth)
    c.put(hearth, palettes.RED)
    c.put(hearth & ((_ys() % 5) == 0), palettes.MAROON)
    c.put(hearth & ((_ys() % 10) < 5) & ((_xs() % 8) == 0), palettes.MAROON)
    c.put(hearth & ((_ys() % 10) >= 5) & ((_xs() % 8) == 4), palettes.MAROON)
    bed = c.rect_mask(14, 36, 74, 46)
    c.put(bed, palettes.BLACK)
    embers = c.poly_mask([(16, 46), (24, 38), (30, 42), (38, 33), (45, 40), (52, 31),
                          (60, 41), (66, 37), (72, 46)])
    c.put(embers, palettes.RED)
    c.put(embers & shift(embers, 3, 0), (255, 150, 40))
    c.put(embers & shift(embers, 6, 0), palettes.YELLOW)
    c.radial(floor, 44, 62, 70, (150, 80, 50), palettes.DARK_GREY, power=0.8)
    # tools hanging on the wall
    for k, (name, x) in enumerate([("claw-hammer", 96), ("pincers", 112), ("flat-hammer", 128),
                                   ("horseshoe", 145)]):
        c.rect(x + 3, 8, x + 4, 10, palettes.BLACK)
        scenery.figure(c, name, x + 4, 30, 18, palettes.GREY, outline_colour=palettes.BLACK)
    # the anvil on its block and a water tub
    block = c.rect_mask(106, 72, 126, 90)
    scenery.outline(c, block)
    scenery.planks(c, block, colour=palettes.BROWN, pw=5, seed=7)
    scenery.figure(c, "anvil", 116, 73, 22, palettes.DARK_GREY, outline_colour=palettes.BLACK, w=42)
    anv = c.rect_mask(95, 56, 138, 73)
    c.put(anv & ~shift(anv, 1, 0), palettes.GREY)
    tub = c.rect_mask(156, 66, 186, 88)
    scenery.outline(c, tub)
    scenery.planks(c, tub, colour=palettes.BROWN, pw=5, seed=5)
    c.put(tub & ((_ys() == 70) | (_ys() == 84)), palettes.DARK_GREY)
    c.rect(156, 66, 186, 67, (40, 90, 160))
    # sparks
    for sx, sy in ((100, 52), (108, 47), (121, 50), (131, 44), (114, 43), (92, 49)):
        c.rect(sx, sy, sx, sy, palettes.YELLOW)
    return c


def churchyard():
    c = _canvas()
    scenery.sky(c, 55, top=(40, 40, 160), low=(190, 150, 170))
    scenery.cloud(c, 110, 8, 36, seed=3, colour=(230, 200, 220), shade=(170, 130, 160))
    scenery.hills(c, 56, 6, (40, 130, 60), seed=2)
    ground = c.rect_mask(0, 58, W, H)
    scenery.grass(c, ground, base=MEADOW_GREEN, seed=7)
    # the church: nave with a steep roof, a tower with a spire
    nave = c.rect_mask(14, 30, 74, 66)
    roofn = c.poly_mask([(10, 30), (26, 12), (62, 12), (78, 30)])
    towr = c.rect_mask(74, 16, 94, 66)
    spire = c.poly_mask([(72, 16), (84, -10), (96, 16)])
    scenery.outline(c, nave | roofn | towr | spire)
    c.put(nave, palettes.WHITE)
    c.put(nave & (_ys() > 62), palettes.GREY)
    c.put(towr, palettes.WHITE)
    c.put(towr & (_xs() > 89), palettes.GREY)
    c.put(roofn, palettes.DARK_GREY)
    c.put(roofn & ((_ys() % 3) == 0), palettes.BLACK)
    c.put(spire, palettes.DARK_GREY)
    c.put(spire & (_xs() > 84), (50, 50, 50))
    c.line([(84, -10), (84, -4)], palettes.YELLOW)
    glass = (60, 60, 200)  # the windows' stained glass
    for wx in (22, 38, 54):
        c.rect(wx, 38, wx + 7, 54, palettes.BLACK)
        c.rect(wx + 1, 39, wx + 6, 53, glass)
        c.put(c.ellipse_mask(wx, 35, wx + 7, 42), palettes.BLACK)
        c.put(c.ellipse_mask(wx + 1, 36, wx + 6, 42), glass)
        c.rect(wx + 3, 38, wx + 4, 53, palettes.BLACK)
    c.put(c.ellipse_mask(79, 22, 89, 32), palettes.BLACK)
    c.put(c.ellipse_mask(80, 23, 88, 31), palettes.YELLOW)
    c.line([(84, 27), (84, 24)], palettes.BLACK)
    c.line([(84, 27), (86, 27)], palettes.BLACK)
    c.rect(79, 46, 89, 66, palettes.BLACK)
    c.rect(80, 47, 88, 66, palettes.BROWN)
    c.put(c.ellipse_mask(79, 42, 89, 52) & (_ys() < 48), palettes.BLACK)
    # a cemetery wall
    cwall = c.rect_mask(0, 68, W, 72)
    scenery.stone_wall(c, cwall, bw=6, bh=2, seed=3)
    scenery.outline(c, cwall)
    scenery.pine(c, 120, 70, 30, seed=1, colour=(0, 80, 30))
    scenery.dead_tree(c, 182, 70, 40, seed=2)
    # tombstones and crosses in rows
    for k, (x, y, s) in enumerate([(104, 80, 1.0), (134, 78, 0.9), (160, 80, 1.0),
                                   (20, 82, 1.0), (52, 84, 1.1), (80, 90, 1.2),
                                   (120, 93, 1.3), (170, 94, 1.2)]):
        if k % 3 == 1:
            cr = c.rect_mask(x - 1, y - 14 * s, x + 1, y) | c.rect_mask(x - 5 * s, y - 11 * s, x + 5 * s, y - 9 * s)
            scenery.outline(c, cr)
            c.put(cr, palettes.GREY)
        else:
            stone = c.rect_mask(x - 6 * s, y - 10 * s, x + 6 * s, y) | \
                c.ellipse_mask(x - 6 * s, y - 16 * s, x + 6 * s, y - 4 * s)
            scenery.outline(c, stone)
            c.put(stone, palettes.GREY)
            c.put(stone & (_xs() > x + 3 * s), palettes.DARK_GREY)
            c.put(stone & ~shift(stone, 1, 0), palettes.WHITE)
            c.rect(int(x - 2 * s), int(y - 10 * s), int(x + 2 * s), int(y - 10 * s),
                   palettes.DARK_GREY)
            c.rect(int(x - 3 * s), int(y - 7 * s), int(x + 3 * s), int(y - 7 * s),
                   palettes.DARK_GREY)
        mound = c.ellipse_mask(x - 8 * s, y - 2, x + 8 * s, y + 3) & ~shift(c.rect_mask(0, 0, W, y - 1), 0, 0)
        c.put(mound & (_ys() > y), HEDGE_GREEN)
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
    scenery.outline(c, body | cap | sails)
    c.put(body, palettes.WHITE)
    c.put(body & (_xs() > x + 2 * s), palettes.GREY)
    c.put(cap, palettes.RED)
    c.put(cap & (_xs() > x), palettes.MAROON)
    c.put(sails, palettes.TAN)
    lattice = sails & (((_xs() + _ys()) % 3) == 0)
    c.put(lattice, palettes.BROWN)
    c.rect(int(x - 2 * s), int(base - 10 * s), int(x + 2 * s), int(base), palettes.BROWN)
    c.rect(int(x - 1 * s), int(base - 22 * s), int(x + 1 * s), int(base - 19 * s), palettes.BLACK)
    c.put(c.ellipse_mask(hub[0] - 2, hub[1] - 2, hub[0] + 2, hub[1] + 2), palettes.DARK_GREY)


def fields():
    """A patchwork of fields under a summer sky, a road to the windmill on its rise."""
    c = _canvas()
    horizon = 40
    scenery.sky(c, horizon)
    scenery.sun(c, 26, 13, 7)
    scenery.cloud(c, 62, 5, 30, seed=11)
    scenery.cloud(c, 104, 15, 22, seed=12)
    scenery.hills(c, horizon + 2, 6, (70, 170, 70), seed=4)
    land = c.rect_mask(0, horizon + 1, W, H)
    c.put(land, palettes.GREEN)
    vx, vy = 90, horizon - 14  # where the furrows meet
    crops = [((210, 200, 50), (150, 120, 20)), (MEADOW_GREEN, scenery.DARK_GREEN),
             ((170, 100, 40), palettes.MAROON), ((80, 220, 60), MEADOW_GREEN),
             ((230, 220, 70), palettes.TAN)]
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
            edge = m & ~shift(m, 1, 0)
            c.put(edge, HEDGE_GREEN)
    # hedges between the rows of fields
    for y in rows[1:-1]:
        c.rect(0, y, W, y, HEDGE_GREEN)
    scenery.road(c, 148, 60, horizon + 4, 3, 40, seed=8)
    windmill(c, 148, 46, 1.0)
    scenery.leafy_tree(c, 182, 50, 8, seed=4)
    scenery.leafy_tree(c, 10, 47, 6, seed=6)
    # a haystack and a scarecrow
    hay = c.ellipse_mask(112, 64, 138, 92) & (_ys() < 86)
    scenery.outline(c, hay)
    c.put(hay, palettes.YELLOW)
    c.texture(hay, palettes.TAN, 0.5, seed=3)
    c.put(hay & ~shift(hay, 0, 2) & ~shift(hay, 2, 0), palettes.WHITE)
    scenery.person(c, 170, 84, 20, shirt=palettes.BLUE_L, legs=palettes.BROWN, hat=palettes.YELLOW,
                   arms_up=True, skin=palettes.TAN)
    return c


def _forest_wall(c, base, seed, n=14, h0=30, h1=44, kinds=("pine", "leafy")):
    rng = np.random.default_rng(seed)
    xs = np.linspace(-6, W + 6, n) + rng.uniform(-4, 4, n)
    for k, x in enumerate(xs):
        kind = kinds[k % len(kinds)]
        h = rng.uniform(h0, h1)
        if kind == "pine":
            scenery.pine(c, x, base + rng.integers(0, 3), h, colour=PINE_GREEN,
                         light=palettes.GREEN)
        else:
            scenery.leafy_tree(c, int(x), base + int(rng.integers(0, 3)), int(h * 0.33),
                               seed=k + seed, trunk_h=int(h * 0.35))


def forest_edge():
    """A meadow before the first trees; a path goes in between them."""
    c = _canvas()
    scenery.sky(c, 40)
    scenery.cloud(c, 120, 4, 32, seed=21)
    scenery.hills(c, 40, 8, (40, 140, 60), seed=12)
    meadow = c.rect_mask(0, 52, W, H)
    # the dark of the wood behind the trunks
    c.rect(0, 30, W, 56, DEEP)
    _forest_wall(c, 58, seed=3, n=13)
    scenery.grass(c, meadow & (_ys() > 57), seed=4, tufts=80)
    path = scenery.road(c, 100, 78, 57, 8, 46, seed=9)
    c.put(c.poly_mask([(96, 57), (104, 57), (101, 52), (99, 52)]), palettes.BLACK)
    scenery.leafy_tree(c, 20, 94, 17, seed=11, trunk_h=30)
    scenery.pine(c, 176, 96, 54, seed=2, colour=(0, 100, 30), light=palettes.GREEN)
    # flowers in the grass
    rng = np.random.default_rng(5)
    for _ in range(26):
        x, y = rng.integers(0, W), rng.integers(62, H)
        if not path[y, x]:
            petals = [palettes.YELLOW, palettes.WHITE, palettes.RED, palettes.BLUE_L]
            c.dot(x, y, petals[rng.integers(4)])
    # a signpost at the wayside
    c.rect(132, 60, 133, 86, palettes.BROWN)
    scenery.outline(c, c.rect_mask(132, 60, 133, 86))
    for y, dx in ((62, 1), (69, -1)):
        board = c.poly_mask([(133, y), (133 + 16 * dx, y), (133 + 19 * dx, y + 2.5),
                             (133 + 16 * dx, y + 5), (133, y + 5)]) if dx > 0 else \
            c.poly_mask([(132, y), (132 - 16, y), (132 - 19, y + 2.5), (132 - 16, y + 5), (132, y + 5)])
        scenery.outline(c, board)
        c.put(board, palettes.TAN)
        c.put(board & (_ys() == y + 2), palettes.BROWN)
    return c


DEEP = (0, 40, 20)
DARK = (0, 80, 0)


def deep_forest():
    """Deep in the wood: thick trunks, little light, ferns and toadstools."""
    bark_shade = (60, 30, 25)
    leaf_dark, leaf_lit = (0, 40, 0), (0, 130, 0)  # the canopy's shadows and lit clumps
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
    c.texture(ground, palettes.BLACK, 0.4, seed=3)
    # near trunks with roots and bark
    for x, w in ((6, 16), (60, 12), (96, 20), (160, 18)):
        trunk = c.rect_mask(x, 0, x + w, 82) | c.poly_mask([(x - 6, 84), (x, 70), (x + w, 70), (x + w + 6, 84)])
        scenery.outline(c, trunk)
        c.put(trunk, palettes.MAROON)
        c.put(trunk & (_xs() < x + w * 0.3), palettes.BROWN)
        c.put(trunk & (_xs() > x + w * 0.8), bark_shade)
        c.put(trunk & ((_ys() + _xs() * 3) % 11 == 0), bark_shade)
    # the canopy: heavy clumps of leaves, lit from above where the light gets in
    canopy = c.blank()
    clumps = []
    for k in range(16):
        cx, cy = rng.integers(-10, W + 10), rng.integers(-8, 14)
        r = rng.integers(10, 18)
        m = c.ellipse_mask(cx - r * 1.3, cy - r, cx + r * 1.3, cy + r)
        clumps.append((m, r))
        canopy |= m
    c.put(grow(canopy) & ~canopy, palettes.BLACK)
    for m, r in clumps:
        c.put(grow(m) & ~m & canopy, leaf_dark)
        c.put(m, DARK)
        c.put(m & shift(m, r // 3, r // 4), leaf_lit)
        c.put(m & shift(m, r // 2 + 2, r // 3 + 2), palettes.GREEN)
    c.texture(canopy, leaf_dark, 0.35, seed=11)
    for _ in range(40):
        x, y = rng.integers(0, W), rng.integers(0, 26)
        if canopy[y, x]:
            c.put(c.rect_mask(x, y, x + 1, y), palettes.GREEN_L)
    # leaf litter on the ground
    for _ in range(70):
        x, y = rng.integers(0, W), rng.integers(74, H)
        c.dot(int(x), int(y), [palettes.BROWN, palettes.MAROON, leaf_lit][rng.integers(3)])
    # ferns and toadstools
    for fx in (30, 84, 140, 184):
        for a in np.linspace(-1.2, 1.2, 5):
            c.line([(fx, 90), (fx + np.sin(a) * 10, 90 - np.cos(a) * 9)], palettes.GREEN)
    for tx, ty in ((48, 88), (54, 91), (128, 86)):
        c.rect(tx, ty - 4, tx + 1, ty, palettes.WHITE)
        cap = c.ellipse_mask(tx - 3, ty - 8, tx + 4, ty - 3) & (_ys() < ty - 4)
        scenery.outline(c, cap)
        c.put(cap, palettes.RED)
        c.dot(tx - 1, ty - 6, palettes.WHITE)
        c.dot(tx + 2, ty - 5, palettes.WHITE)
    # two eyes in the dark
    c.dot(124, 52, palettes.YELLOW)
    c.dot(128, 52, palettes.YELLOW)
    return c


def log_hut(c, x, base, w, h):
    walls = c.rect_mask(x, base - h, x + w, base)
    roof = c.poly_mask([(x - 6, base - h + 1), (x + w / 2, base - h - h * 0.8),
                        (x + w + 6, base - h + 1)])
    chim = c.rect_mask(x + w * 0.7, base - h - h * 0.75, x + w * 0.7 + 4, base - h - h * 0.2)
    scenery.outline(c, walls | roof | chim)
    c.put(walls, palettes.BROWN)
    ys = _ys()
    c.put(walls & ((ys - base) % 4 == 0), palettes.MAROON)
    c.put(walls & ((ys - base) % 4 == 1), palettes.TAN)
    c.put(chim, palettes.DARK_GREY)
    c.put(roof, (150, 110, 40))
    c.texture(roof, palettes.MAROON, 0.45, seed=4)
    c.put(roof & ~shift(roof, 1, 0), palettes.YELLOW)
    dx = int(x + w * 0.55)
    c.rect(dx - 1, base - h * 0.65 - 1, dx + 8, base, palettes.BLACK)
    c.rect(dx, base - h * 0.65, dx + 7, base, palettes.MAROON)
    c.rect(dx, base - h * 0.65, dx + 1, base, palettes.BROWN)
    scenery.windows_row(c, [int(x + w * 0.18)], int(base - h * 0.7), w=7, h=6, lit=True)
    # smoke from the chimney
    for k in range(4):
        sx = x + w * 0.7 + 2 + k * 3
        sy = base - h - h * 0.8 - k * 5
        c.blend(c.ellipse_mask(sx - 2 - k, sy - 2 - k * 0.5, sx + 2 + k, sy + 2 + k * 0.5),
                palettes.GREY, 0.7)


def forest_hut():
    """A log hut in a clearing, the wood all round it."""
    c = _canvas()
    scenery.sky(c, 34, top=(30, 50, 200), low=(140, 210, 250))
    scenery.cloud(c, 30, 6, 24, seed=31)
    c.rect(0, 26, W, 52, DEEP)
    _forest_wall(c, 50, seed=8, n=15, h0=24, h1=34)
    clearing = c.rect_mask(0, 50, W, H)
    scenery.grass(c, clearing, seed=12, tufts=70)
    yard = c.ellipse_mask(50, 64, 160, 100)
    c.put(yard, palettes.TAN)
    c.texture(yard, palettes.BROWN, 0.35, seed=5)
    log_hut(c, 64, 76, 56, 24)
    # the chopping block with an axe, a pile of logs
    blk = c.rect_mask(138, 80, 150, 88) | c.ellipse_mask(138, 77, 150, 83)
    scenery.outline(c, blk)
    c.put(blk, palettes.BROWN)
    c.put(c.ellipse_mask(138, 77, 150, 83), palettes.TAN)
    c.line([(144, 79), (152, 68)], palettes.MAROON, 2)
    c.poly([(150, 66), (156, 67), (153, 72)], palettes.GREY)
    for k in range(3):
        for j in range(3 - k):
            lx, ly = 24 + j * 7 + k * 3, 84 - k * 6
            log = c.ellipse_mask(lx, ly, lx + 6, ly + 6)
            scenery.outline(c, log)
            c.put(log, palettes.TAN)
            c.dot(lx + 3, ly + 3, palettes.BROWN)
    scenery.pine(c, 184, 96, 48, seed=5, colour=PINE_GREEN, light=palettes.GREEN)
    scenery.leafy_tree(c, 8, 70, 12, seed=9, trunk_h=20)
    return c


def river():
    """A river across the land, a humped stone bridge, a willow on the bank."""
    c = _canvas()
    scenery.sky(c, 36)
    scenery.cloud(c, 30, 4, 30, seed=41)
    scenery.cloud(c, 150, 10, 26, seed=42)
    scenery.hills(c, 38, 8, (60, 160, 70), seed=15)
    far = c.rect_mask(0, 38, W, 58)
    scenery.grass(c, far, seed=2, tufts=30)
    scenery.leafy_tree(c, 16, 52, 7, seed=3)
    scenery.leafy_tree(c, 186, 50, 6, seed=8)
    # the river, wider towards us
    bank_top = 54 + 3 * scenery.smooth_noise(W, 3, 6)
    bank_bot = 76 + 5 * scenery.smooth_noise(W, 4, 6)
    riv = (_ys() >= bank_top[None, :]) & (_ys() <= bank_bot[None, :])
    scenery.water(c, riv, top=(60, 150, 230), low=(0, 60, 160), seed=4)
    near = (_ys() > bank_bot[None, :])
    scenery.grass(c, near, seed=5, tufts=50)
    c.put(riv & ~shift(riv, 1, 0), palettes.TAN)
    c.put(near & ~shift(near, 1, 0), palettes.TAN)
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
    scenery.outline(c, bridge)
    scenery.stone_wall(c, bridge, bw=6, bh=3, seed=7)
    parapet = (_ys() >= top[None, :] - 3) & (_ys() < top[None, :]) & span[None, :]
    scenery.outline(c, parapet)
    c.put(parapet, palettes.GREY)
    c.put(parapet & ~shift(parapet, 1, 0), palettes.WHITE)
    c.put(arch & riv & ~shift(arch, 1, 0), palettes.BLACK)
    # the arch's reflection in the water
    refl = c.ellipse_mask(cx - 32, 70, cx + 32, 96) & ~c.ellipse_mask(cx - 27, 74, cx + 27, 100) & riv
    c.blend(refl, palettes.GREY, 0.5)
    # a willow on the near bank, its branches hanging down to the water
    scenery.reeds(c, 4, 50, 82, 12, seed=5)
    trunk = c.poly_mask([(164, 96), (170, 62), (176, 62), (182, 96)])
    scenery.outline(c, trunk)
    c.put(trunk, palettes.BROWN)
    c.put(trunk & (_xs() < 170), palettes.TAN)
    crown = c.ellipse_mask(140, 26, 196, 62)
    scenery.outline(c, crown)
    willow = (0, 110, 30)
    c.put(crown, willow)
    c.put(crown & shift(crown, 5, 5), palettes.GREEN)
    rng = np.random.default_rng(2)
    for x in range(138, 196, 2):
        y0 = 40 + rng.integers(0, 10)
        y1 = 70 + rng.integers(0, 14) - abs(x - 168) * 0.3
        col = palettes.GREEN_L if rng.random() < 0.35 else palettes.GREEN
        c.line([(x, y0), (x + 1, y1)], col)
        c.dot(x + 1, y1 + 1, willow)
    c.put(crown & ~shift(crown, 2, 0), palettes.GREEN_L)
    return c


def marsh():
    """Flat wet land under a pale sky: reeds, pools of open water, a plank walk."""
    c = _canvas()
    scenery.sky(c, 42, top=(60, 80, 220), low=(170, 230, 250))
    scenery.cloud(c, 20, 8, 40, seed=51)
    scenery.cloud(c, 130, 14, 30, seed=52)
    land = c.rect_mask(0, 42, W, H)
    c.gradient(land, [(0, (0, 120, 0)), (1, MEADOW_GREEN)], 42, H)
    c.texture(land, palettes.TAN, 0.3, seed=6)
    # far bushes and a line of alders
    for k in range(12):
        x = k * 17 + 5
        c.put(c.ellipse_mask(x - 9, 37, x + 9, 48) & (_ys() < 44), PINE_GREEN)
    for (x0, y0, x1, y1) in ((10, 49, 70, 57), (90, 47, 170, 54), (20, 62, 92, 75),
                             (112, 61, 192, 77), (40, 83, 122, 97)):
        pool = c.ellipse_mask(x0, y0, x1, y1)
        c.put(grow(pool) & ~pool, (90, 70, 30))
        scenery.water(c, pool, top=(150, 200, 230), low=(40, 100, 170), seed=x0)
    # reeds in clumps, bulrushes among them
    for x0, x1, base, h in ((0, 20, 64, 16), (66, 100, 62, 18), (150, 182, 60, 16),
                            (0, 34, 95, 26), (98, 132, 88, 20), (158, 195, 97, 28)):
        scenery.reeds(c, x0, x1, base, h, seed=x0 + base, colour=(150, 150, 40))
    # a plank walk over the wet
    for k in range(6):
        x = 88 + k * 9
        y = 86 - k * 4
        plank = c.rect_mask(x, y, x + 7, y + 1)
        scenery.outline(c, plank)
        c.put(plank, palettes.TAN)
        c.put(c.rect_mask(x, y + 1, x + 7, y + 1), palettes.BROWN)
    scenery.mist(c, 46, 4, amount=0.35, seed=3)
    # lily pads with a flower on the near pool
    for lx, ly in ((60, 90), (74, 92), (96, 88)):
        pad = c.ellipse_mask(lx - 4, ly - 2, lx + 4, ly + 2)
        c.put(pad, palettes.GREEN_L)
        c.put(pad & (_xs() == lx) & (_ys() < ly), MEADOW_GREEN)
    c.put(c.ellipse_mask(72, 89, 76, 92), palettes.WHITE)
    c.dot(74, 90, palettes.YELLOW)
    return c


def bog():
    """The mist bog: black water, dead trees, mist lying low, a will-o'-the-wisp."""
    c = _canvas()
    c.gradient(None, [(0, (10, 10, 60)), (0.5, (60, 80, 110)), (1, (30, 40, 40))])
    c.put(c.ellipse_mask(150, 6, 162, 18), (220, 220, 170))
    land = c.rect_mask(0, 52, W, H)
    c.gradient(land, [(0, (40, 70, 50)), (1, (20, 50, 20))], 52, H)
    c.texture(land, palettes.BLACK, 0.4, seed=2)
    for (x0, y0, x1, y1) in ((0, 58, 80, 70), (100, 60, 195, 74), (30, 80, 150, 98)):
        pool = c.ellipse_mask(x0, y0, x1, y1)
        c.put(pool, scenery.DEEP_WATER)
        c.texture(pool, (30, 60, 90), 0.5, seed=x0)
    far_tree, far_light = (50, 50, 60), (70, 70, 80)  # dead trees grey in the mist
    near_tree = (70, 40, 30)
    bog_mist = (150, 170, 170)
    scenery.dead_tree(c, 96, 56, 36, seed=2, colour=far_tree, width=2, light=far_light)
    scenery.dead_tree(c, 185, 54, 30, seed=6, colour=far_tree, width=2, light=far_light)
    scenery.mist(c, 54, 5, colour=bog_mist, amount=0.6, seed=4)
    scenery.dead_tree(c, 30, 66, 62, seed=4, colour=near_tree)
    scenery.dead_tree(c, 150, 70, 72, seed=9, colour=near_tree, width=4)
    scenery.mist(c, 74, 6, colour=bog_mist, amount=0.5, seed=7)
    
    # the wisp and its glow
    ys, xs = np.mgrid[0:H, 0:W]
    glow = np.exp(-((xs - 121) ** 2 + (ys - 70) ** 2) / 60.0)
    c.veil(glow * 0.9, (120, 255, 220))
    c.put(c.ellipse_mask(118, 66, 124, 74), palettes.CYAN_L)
    c.put(c.ellipse_mask(120, 68, 122, 72), palettes.WHITE)
    return c


def rock(c, mask, seed=1, base=scenery.ROCK, dark=scenery.ROCK_DARK, light=scenery.ROCK_LIGHT):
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
        c.put(c.line_mask(pts) & mask, palettes.BLACK)
        c.put(c.line_mask([(px - 1, py) for px, py in pts]) & mask, light)


def cart(c, x, base, w=26, h=12, colour=(150, 80, 40)):
    body = c.poly_mask([(x, base - h), (x + w, base - h), (x + w - 3, base - 4), (x + 3, base - 4)])
    scenery.outline(c, body)
    c.put(body, colour)
    c.put(body & (_ys() == base - h + 2), palettes.DARK_GREY)
    c.put(body & (_ys() == base - 6), palettes.DARK_GREY)
    for wx in (x + 6, x + w - 6):
        wheel = c.ellipse_mask(wx - 3, base - 6, wx + 3, base)
        scenery.outline(c, wheel)
        c.put(wheel, palettes.DARK_GREY)
        c.dot(wx, base - 3, palettes.GREY)


def mine_entrance():
    """A timbered adit in a rocky hillside, rails running into the dark."""
    c = _canvas()
    scenery.sky(c, 40)
    scenery.cloud(c, 150, 6, 30, seed=61)
    scenery.mountains(c, 44, [(30, 30, 30), (80, 22, 26), (175, 34, 34)])
    scenery.grass(c, c.rect_mask(0, 44, W, H), seed=2, tufts=30)
    hill = scenery.ridge(c, 30, 8, seed=5, knots=4) & (_xs() > 40) & (_xs() < 160) | \
        c.poly_mask([(20, 96), (50, 34), (150, 30), (195, 70), (195, 96)])
    rock(c, hill, seed=4)
    ground = c.rect_mask(0, 78, W, H)
    c.put(ground, palettes.TAN)
    c.texture(ground, palettes.BROWN, 0.4, seed=3)
    # the adit: a dark mouth in a frame of beams
    mouth = c.rect_mask(80, 46, 116, 80)
    c.put(mouth, palettes.BLACK)
    c.gradient(mouth & (_ys() > 70), [(0, palettes.BLACK), (1, DARK_EARTH)], 70, 80)
    for bx in (74, 116):
        post = c.rect_mask(bx, 42, bx + 5, 80)
        scenery.outline(c, post)
        scenery.planks(c, post, colour=palettes.BROWN, pw=3, seed=bx)
    lintel = c.rect_mask(70, 38, 126, 44)
    scenery.outline(c, lintel)
    scenery.planks(c, lintel, colour=palettes.BROWN, pw=9, vertical=False, seed=2)
    c.put(lintel & (_ys() == 38), palettes.TAN)
    # rails out of the mine
    for x0, x1 in ((90, 60), (106, 124)):
        c.line([(x0, 80), (x1, H)], palettes.GREY)
    for k in range(6):
        y = 81 + k * 3
        t = (y - 80) / (H - 80)
        c.line([(90 - 30 * t - 2, y), (106 + 18 * t + 2, y)], palettes.MAROON)
    for x0, x1 in ((90, 60), (106, 124)):
        c.line([(x0, 80), (x1, H)], palettes.GREY)
    cart(c, 138, 86)
    c.put(c.ellipse_mask(141, 70, 161, 80) & (_ys() < 75), palettes.DARK_GREY)
    # a lantern on a hook beside the mouth
    c.rect(66, 48, 69, 48, palettes.BLACK)
    lamp = c.rect_mask(64, 49, 69, 56)
    scenery.outline(c, lamp)
    c.put(lamp, palettes.YELLOW)
    c.put(lamp & (_xs() == 66), palettes.WHITE)
    # a spoil heap and a pick leaning on it
    heap = c.ellipse_mask(4, 76, 54, 110) & (_ys() < 96)
    rock(c, heap, seed=8, base=(110, 100, 90))
    c.line([(40, 92), (46, 74)], palettes.BROWN, 2)
    c.line([(40, 74), (50, 76)], palettes.GREY, 2)
    return c


def mine_tunnel():
    """Deep in the mine: timber frames one behind another, rails into the dark."""
    c = _canvas()
    c.fill(palettes.BLACK)
    vx, vy = 100, 44
    # rock walls lit from the lamp
    walls = c.poly_mask([(0, 0), (W, 0), (W, H), (0, H)])
    rock(c, walls, seed=3, base=(90, 70, 60), dark=(40, 30, 30), light=(140, 110, 90))
    ys, xs = np.mgrid[0:H, 0:W]
    d = np.hypot((xs - vx) / 1.6, ys - vy)
    c.veil(np.clip(1 - d / 30, 0, 1), palettes.BLACK)
    c.veil(np.clip(1 - d / 120, 0, 1) * 0.5, palettes.BLACK)
    floor = c.poly_mask([(vx - 6, vy + 6), (vx + 6, vy + 6), (W + 40, H), (-40, H)])
    c.gradient(floor, [(0, palettes.BLACK), (1, (110, 80, 50))], vy + 6, H)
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
        scenery.outline(c, frame)
        c.put(frame, col)
        if s > 0.4:
            c.put(frame & (((xs + ys) % 5) == 0), palettes.MAROON)
            c.put(frame & (xs == int(x0 + 1)), palettes.TAN)
    # rails to the vanishing point
    for off in (-14, 14):
        c.line([(vx + off * 0.12, vy + 6), (vx + off * 6.5, H)], palettes.GREY)
    for k in range(9):
        t = (k / 8) ** 1.8
        y = vy + 6 + t * (H - vy - 6)
        hw = 14 * (0.12 + t * 6.4)
        c.line([(vx - hw - 3 * t, y), (vx + hw + 3 * t, y)], palettes.MAROON, max(1, int(t * 3)))
    for off in (-14, 14):
        c.line([(vx + off * 0.12, vy + 6), (vx + off * 6.5, H)], palettes.GREY)
    # a lamp hanging from the near beam
    c.line([(150, 0), (150, 14)], palettes.BLACK)
    lamp = c.rect_mask(146, 14, 154, 24)
    scenery.outline(c, lamp)
    c.put(lamp, palettes.YELLOW)
    c.put(lamp & (xs == 150), palettes.WHITE)
    glow = np.exp(-((xs - 150) ** 2 + (ys - 20) ** 2) / 500.0)
    c.veil(glow * 0.35 * ~lamp, (255, 200, 80))
    return c


def cavern():
    """An underground lake under stalactites, crystals glowing on the far wall."""
    cave_rock = (90, 80, 100)  # stalactites and stalagmites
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
        scenery.outline(c, st)
        c.put(st, cave_rock)
        c.put(st & (xs < x), (130, 120, 140))
    # crystals glowing blue in the far wall
    for cx, cy, s in ((40, 40, 1.0), (52, 44, 0.7), (150, 36, 1.2), (164, 42, 0.8), (100, 30, 0.6)):
        glow = np.exp(-((xs - cx) ** 2 + (ys - cy) ** 2) / (160.0 * s))
        c.veil(glow * 0.6, scenery.CRYSTAL_GLOW)
        for a in (-0.5, 0, 0.45):
            tip = (cx + np.sin(a) * 10 * s, cy - np.cos(a) * 12 * s)
            cr = c.poly_mask([(cx - 2 * s, cy), (tip[0] - 1, tip[1] + 2), tip, (tip[0] + 1.5, tip[1] + 2),
                              (cx + 2 * s, cy)])
            scenery.outline(c, cr, (0, 0, 80))
            c.put(cr, palettes.CYAN_L)
            c.put(cr & (xs > tip[0]), palettes.CYAN)
            c.put(cr & (xs == int(tip[0]) - 1), palettes.WHITE)
    # the lake, mirroring the glow
    lake = c.rect_mask(0, 56, W, 82)
    c.gradient(lake, [(0, (10, 40, 90)), (1, scenery.DEEP_WATER)], 56, 82)
    for cx, s in ((40, 1.0), (150, 1.2), (100, 0.6)):
        refl = np.exp(-((xs - cx) ** 2 / (120.0 * s) + (ys - 62) ** 2 / 30.0))
        c.veil(refl * 0.6 * lake, scenery.CRYSTAL_GLOW)
    for k in range(14):
        x, y = rng.integers(10, W - 20), rng.integers(58, 80)
        c.rect(x, y, x + rng.integers(3, 9), y, (80, 170, 230))
    # the near shore with stalagmites
    shore = c.poly_mask([(0, 80), (60, 78), (120, 84), (195, 80), (195, 96), (0, 96)])
    rock(c, shore, seed=2, base=(90, 80, 90), dark=(40, 30, 40), light=(140, 130, 140))
    for x, h in ((20, 18), (30, 10), (168, 22), (180, 12)):
        sm = c.poly_mask([(x - 5, 88), (x + 5, 88), (x, 88 - h)])
        scenery.outline(c, sm)
        c.put(sm, cave_rock)
        c.put(sm & (xs < x), (140, 130, 150))
    # a little boat drawn up on the shore
    boat = c.poly_mask([(80, 84), (118, 84), (112, 91), (86, 91)])
    scenery.outline(c, boat)
    c.put(boat, palettes.BROWN)
    c.put(boat & (ys == 85), palettes.TAN)
    return c


def mountains():
    """A rocky path high on the mountain, the cliff edge dropping into clouds."""
    c = _canvas()
    scenery.sky(c, 60, top=(20, 40, 200), low=(170, 220, 255))
    scenery.mountains(c, 62, [(30, 46, 40), (90, 58, 46), (150, 40, 36), (190, 52, 34)])
    scenery.cloud(c, 60, 40, 46, seed=71)
    ys, xs = np.mgrid[0:H, 0:W]
    # the cliff on the left, the path along it
    cliff = c.poly_mask([(0, 30), (30, 26), (60, 36), (96, 52), (126, 68), (136, 96), (0, 96)])
    rock(c, cliff, seed=5)
    path = c.poly_mask([(30, 96), (70, 60), (96, 54), (112, 62), (92, 74), (70, 96)])
    c.put(path, palettes.TAN)
    c.texture(path, palettes.BROWN, 0.45, seed=8)
    c.put(path & ~shift(path, 0, 1), palettes.BROWN)
    # the drop: clouds far below on the right
    drop = ~cliff & (ys > 60)
    c.put(drop, (150, 200, 250))
    for k, (x, y, w) in enumerate(((130, 70, 40), (150, 80, 46), (120, 88, 30), (170, 66, 30))):
        scenery.cloud(c, x, y, w, seed=80 + k)
    edge = cliff & ~shift(cliff, 0, -1) & (xs > 60)
    c.put(edge, palettes.BLACK)
    c.put(shift(edge, 0, -1) & cliff, scenery.ROCK_LIGHT)
    # stones on the path and a tuft of edelweiss
    for sx, sy in ((60, 84), (80, 66), (48, 90)):
        st = c.ellipse_mask(sx, sy, sx + 6, sy + 4)
        scenery.outline(c, st)
        c.put(st, palettes.GREY)
    for fx, fy in ((20, 70), (26, 74)):
        c.dot(fx, fy, palettes.WHITE)
        c.dot(fx - 1, fy, palettes.WHITE)
        c.dot(fx + 1, fy, palettes.WHITE)
        c.dot(fx, fy - 1, palettes.WHITE)
        c.dot(fx, fy + 1, palettes.WHITE)
        c.dot(fx, fy, palettes.YELLOW)
    # a mountain goat watching from a rock
    figures.goat(c, 6, 12, 0.8, fill=palettes.WHITE, shade=palettes.GREY, horn=palettes.DARK_GREY)
    return c


def castle(c, cx, base, s=1.0, gate_open=False):
    """The king's castle: a curtain wall between two round towers, a keep behind."""
    ys, xs = np.mgrid[0:c.h, 0:c.w]
    keep = c.rect_mask(cx - 16 * s, base - 70 * s, cx + 16 * s, base - 30 * s)
    keep_top = scenery.crenels(c, int(cx - 18 * s), int(cx + 18 * s), int(base - 70 * s), 4, 3, 4)
    scenery.outline(c, keep | keep_top)
    scenery.stone_wall(c, keep | keep_top, bw=7, bh=4, seed=12)
    c.rect(int(cx - 3 * s), int(base - 60 * s), int(cx + 3 * s), int(base - 50 * s), palettes.BLACK)
    c.line([(cx, base - 74 * s), (cx, base - 90 * s)], palettes.BLACK)
    c.poly([(cx + 1, base - 90 * s), (cx + 13 * s, base - 86 * s), (cx + 1, base - 82 * s)],
           palettes.RED)
    wall = c.rect_mask(cx - 56 * s, base - 34 * s, cx + 56 * s, base)
    top = scenery.crenels(c, int(cx - 56 * s), int(cx + 56 * s), int(base - 34 * s), 5, 4, 5)
    scenery.outline(c, wall | top)
    scenery.stone_wall(c, wall | top, bw=8, bh=4, seed=13)
    c.put(wall & (ys > base - 6 * s), scenery.STONE_SHADE)
    for tx in (cx - 72 * s, cx + 50 * s):
        scenery.tower(c, int(tx), int(base), int(22 * s), int(50 * s), roof=palettes.RED,
                      seed=int(tx))
    # the gate: a round arch with a portcullis
    gate = c.rect_mask(cx - 14 * s, base - 26 * s, cx + 14 * s, base) | \
        c.ellipse_mask(cx - 14 * s, base - 38 * s, cx + 14 * s, base - 14 * s)
    c.put(grow(gate) & ~gate, palettes.DARK_GREY)
    c.put(gate, palettes.BLACK)
    if not gate_open:
        bars = gate & (((xs - int(cx)) % 5 == 0) | ((ys - int(base)) % 5 == 0))
        c.put(bars, palettes.GREY)
        c.put(gate & ~bars & (ys > base - 12 * s), DARK_EARTH)
    # banners on the wall
    for bx in (cx - 36 * s, cx + 28 * s):
        ban = c.poly_mask([(bx, base - 30 * s), (bx + 8 * s, base - 30 * s), (bx + 8 * s, base - 14 * s),
                           (bx + 4 * s, base - 18 * s), (bx, base - 14 * s)])
        scenery.outline(c, ban)
        c.put(ban, palettes.RED)
        c.put(ban & (xs == int(bx + 4 * s)), palettes.YELLOW)


def castle_gate():
    """Before the castle: the road up to the gate between two towers."""
    c = _canvas()
    scenery.sky(c, 60)
    scenery.cloud(c, 14, 8, 30, seed=91)
    scenery.cloud(c, 160, 4, 28, seed=92)
    scenery.hills(c, 66, 6, (40, 150, 60), seed=22)
    scenery.grass(c, c.rect_mask(0, 64, W, H), seed=23, tufts=60)
    castle(c, 98, 82)
    # the moat and the lowered drawbridge
    moat = c.rect_mask(0, 82, W, 87)
    scenery.water(c, moat, top=(40, 120, 200), low=(20, 70, 150), seed=2)
    bridge = c.poly_mask([(84, 82), (112, 82), (118, 88), (78, 88)])
    scenery.outline(c, bridge)
    scenery.planks(c, bridge, colour=palettes.BROWN, pw=4, seed=6)
    c.line([(84, 60), (76, 86)], palettes.DARK_GREY)
    c.line([(112, 60), (120, 86)], palettes.DARK_GREY)
    scenery.road(c, 98, 98, 88, 40, 80, seed=12)
    scenery.leafy_tree(c, 10, 92, 10, seed=14)
    scenery.bush(c, 182, 94, 9, seed=6)
    return c


def castle_yard():
    """Inside the walls: cobbles, the keep's door, a fountain and roses."""
    c = _canvas()
    scenery.sky(c, 30)
    scenery.cloud(c, 100, 3, 30, seed=95)
    ys, xs = np.mgrid[0:H, 0:W]
    walls = c.rect_mask(0, 14, W, 62)
    scenery.stone_wall(c, walls, bw=9, bh=5, seed=14)
    c.put(scenery.crenels(c, 0, W, 14, 6, 4, 5), scenery.LIT_STONE)
    c.put(walls & (ys > 56), scenery.STONE_SHADE)
    # the keep's door with steps and windows
    door = c.rect_mask(84, 34, 112, 62) | c.ellipse_mask(84, 24, 112, 44)
    c.put(grow(door) & ~door, palettes.DARK_GREY)
    scenery.planks(c, door, colour=palettes.BROWN, pw=5, seed=4)
    c.put(door & ((ys == 40) | (ys == 54)), palettes.DARK_GREY)
    c.dot(106, 48, palettes.YELLOW)
    for wx in (30, 60, 136, 166):
        c.rect(wx, 26, wx + 8, 40, palettes.BLACK)
        c.rect(wx + 1, 27, wx + 7, 39, (40, 40, 120))
        c.rect(wx + 1, 27, wx + 7, 28, (80, 80, 200))
    for bx in (14, 172):
        ban = c.poly_mask([(bx, 18), (bx + 10, 18), (bx + 10, 44), (bx + 5, 38), (bx, 44)])
        scenery.outline(c, ban)
        c.put(ban, palettes.BLUE_L)
        c.put(ban & (xs == bx + 5), palettes.YELLOW)
    # cobbles
    yard = c.rect_mask(0, 62, W, H)
    c.put(yard, palettes.GREY)
    row = (ys - 62) // 4
    joints = ((ys - 62) % 4 == 3) | (((xs + row * 3) % 7) == 0)
    c.put(yard & joints, palettes.DARK_GREY)
    c.put(yard & ((ys - 62) % 4 == 0) & ~joints, palettes.WHITE)
    c.gradient(yard & joints, [(0, DARK_STONE), (1, (90, 90, 90))], 62, H)
    # the fountain
    basin = c.rect_mask(70, 74, 126, 86) | c.ellipse_mask(70, 80, 126, 92)
    rim = c.ellipse_mask(70, 70, 126, 80)
    scenery.outline(c, basin | rim)
    scenery.stone_wall(c, basin, bw=7, bh=3, seed=20)
    c.put(rim, palettes.WHITE)
    pool = c.ellipse_mask(73, 72, 123, 78)
    c.put(pool, (60, 140, 230))
    col = c.rect_mask(96, 56, 100, 74)
    scenery.outline(c, col)
    c.put(col, palettes.GREY)
    c.put(c.ellipse_mask(90, 54, 106, 60), palettes.GREY)
    for dx in (-1, 1):
        for k in range(8):
            c.dot(98 + dx * (2 + k * 2), 52 + (k * k) // 3, palettes.CYAN_L)
    c.line([(98, 54), (98, 44)], palettes.CYAN_L)
    # roses in beds by the walls
    for bx in (8, 40, 150, 178):
        scenery.bush(c, bx, 70, 9, seed=bx)
        for k in range(5):
            rx, ry = bx - 6 + (k * 5) % 13, 58 + (k * 3) % 9
            c.rect(rx, ry, rx + 1, ry + 1, palettes.RED)
            c.dot(rx, ry, palettes.SKIN)
    return c


def throne_room():
    """The hall of the throne: pillars, banners, a red carpet to the golden throne."""
    c = _canvas()
    ys, xs = np.mgrid[0:H, 0:W]
    wall = c.rect_mask(0, 0, W, 60)
    scenery.stone_wall(c, wall, base=(140, 120, 110), mortar=(90, 70, 70), light=(180, 160, 150),
                       bw=12, bh=6, seed=30)
    c.gradient(c.rect_mask(0, 0, W, 10), [(0, (40, 20, 20)), (1, (110, 90, 80))], 0, 10)
    floor = c.rect_mask(0, 60, W, H)
    c.put(floor, palettes.WHITE)
    check = ((((xs - 97) * 30 // np.maximum(ys - 40, 1)) // 6 + (ys - 60) // 5) % 2) == 0
    c.put(floor & check, palettes.DARK_GREY)
    c.put(floor & ~check, palettes.GREY)
    carpet = c.poly_mask([(86, 60), (110, 60), (134, H), (62, H)])
    c.put(carpet, palettes.RED)
    c.put(carpet & ((xs - 97).__abs__() * 60 // np.maximum(ys, 1) > 3 * 60 // 10 + 6),
          palettes.YELLOW)
    c.put(carpet & ~shift(carpet, 0, 2) | carpet & ~shift(carpet, 0, -2), palettes.YELLOW)
    # pillars
    for px in (14, 44, 144, 174):
        pil = c.rect_mask(px - 6, 6, px + 6, 74)
        scenery.outline(c, pil)
        c.put(pil, palettes.WHITE)
        c.put(pil & (xs > px + 2), palettes.GREY)
        c.put(pil & (xs < px - 3), palettes.WHITE)
        c.put(c.rect_mask(px - 8, 4, px + 8, 8), palettes.GREY)
        c.put(c.rect_mask(px - 8, 72, px + 8, 76), palettes.GREY)
    # banners between the pillars
    for bx in (24, 158):
        ban = c.poly_mask([(bx, 10), (bx + 12, 10), (bx + 12, 44), (bx + 6, 38), (bx, 44)])
        scenery.outline(c, ban)
        c.put(ban, palettes.RED)
        c.put(ban & ((xs == bx + 6) | (ys == 16)), palettes.YELLOW)
    # the dais and the throne
    dais = c.rect_mask(70, 54, 126, 62)
    scenery.outline(c, dais)
    c.put(dais, palettes.RED)
    c.put(dais & (ys == 54), palettes.SKIN)
    back = c.rect_mask(84, 14, 112, 54) | c.ellipse_mask(84, 6, 112, 26)
    seat = c.rect_mask(80, 40, 116, 54)
    scenery.outline(c, back | seat)
    c.put(back | seat, palettes.YELLOW)
    c.put((back | seat) & (xs > 108), palettes.TAN)
    c.put(c.rect_mask(88, 18, 108, 40) | c.ellipse_mask(88, 12, 108, 28), palettes.RED)
    c.put(c.rect_mask(86, 40, 110, 44), palettes.RED)
    c.put(c.rect_mask(80, 40, 83, 54), palettes.TAN)
    c.put(c.rect_mask(113, 40, 116, 54), palettes.BROWN)
    scenery.figure(c, "crown", 98, 16, 8, palettes.YELLOW, w=12)
    # tall windows with light
    for wx in (62, 128):
        c.rect(wx, 12, wx + 6, 36, palettes.BLACK)
        c.rect(wx + 1, 13, wx + 5, 35, (140, 200, 255))
        c.put(c.ellipse_mask(wx, 8, wx + 6, 16) & (ys < 13), palettes.BLACK)
    return c


def tower_room():
    """The princess's chamber in the tower: a canopy bed, a window, a mirror."""
    c = _canvas()
    ys, xs = np.mgrid[0:H, 0:W]
    wall = c.rect_mask(0, 0, W, 66)
    scenery.stone_wall(c, wall, base=(170, 150, 160), mortar=(120, 100, 110), light=(210, 190, 200),
                       bw=10, bh=5, seed=40)
    # the round room: darker towards the sides
    c.veil(np.clip((np.abs(xs - 97) - 50) / 60.0, 0, 1) * 0.6 * wall, palettes.BLACK)
    floor = c.rect_mask(0, 66, W, H)
    scenery.planks(c, floor, colour=palettes.BROWN, pw=6, seed=3)
    rug = c.ellipse_mask(40, 74, 150, 96)
    scenery.outline(c, rug)
    c.put(rug, palettes.BLUE_L)
    c.put(rug & ~c.ellipse_mask(44, 76, 146, 94), palettes.YELLOW)
    c.put(c.ellipse_mask(80, 80, 110, 90), palettes.SKIN)
    # the window: sky and a far hill
    win = c.rect_mask(82, 12, 110, 44) | c.ellipse_mask(82, 2, 110, 24)
    c.put(grow(win) & ~win, palettes.DARK_GREY)
    c.gradient(win, [(0, (60, 90, 240)), (1, scenery.PALE_SKY)], 2, 44)
    c.put(win & (ys > 36), palettes.GREEN)
    c.rect(95, 2, 97, 44, palettes.DARK_GREY)
    c.rect(82, 24, 110, 25, palettes.DARK_GREY)
    c.rect(78, 44, 114, 47, palettes.GREY)
    # the canopy bed on the left
    posts = c.rect_mask(8, 18, 11, 80) | c.rect_mask(64, 18, 67, 80)
    canopy = c.rect_mask(4, 12, 71, 20)
    drape = c.poly_mask([(12, 20), (24, 20), (16, 60), (12, 60)]) | \
        c.poly_mask([(63, 20), (51, 20), (59, 60), (63, 60)])
    bed = c.rect_mask(10, 52, 66, 74)
    pillow = c.ellipse_mask(14, 46, 32, 56)
    cover = c.rect_mask(28, 50, 66, 72)
    scenery.outline(c, posts | canopy | bed)
    c.put(posts, palettes.BROWN)
    c.put(canopy, palettes.SKIN)
    c.put(canopy & ((xs % 6) == 0), palettes.RED)
    c.put(canopy & (ys == 20), palettes.RED)
    c.put(bed, palettes.BROWN)
    c.put(pillow, palettes.WHITE)
    scenery.outline(c, cover)
    c.put(cover, palettes.SKIN)
    c.put(cover & ((xs + ys) % 6 == 0), palettes.WHITE)
    c.put(cover & (ys == 50), palettes.WHITE)
    c.put(drape, palettes.SKIN)
    c.put(drape & ((xs % 3) == 0), palettes.RED)
    # a dressing table with a round mirror and a vase of roses
    table = c.rect_mask(140, 52, 180, 58) | c.rect_mask(142, 58, 145, 76) | c.rect_mask(175, 58, 178, 76)
    mirror = c.ellipse_mask(148, 20, 172, 48)
    scenery.outline(c, table | mirror)
    c.put(table, palettes.WHITE)
    c.put(mirror, palettes.YELLOW)
    c.put(c.ellipse_mask(151, 23, 169, 45), (140, 200, 240))
    c.put(c.ellipse_mask(151, 23, 169, 45) & ((xs - ys) == 132), palettes.WHITE)
    vase = c.rect_mask(172, 44, 177, 52)
    scenery.outline(c, vase)
    c.put(vase, palettes.BLUE_L)
    for fx, fy in ((172, 40), (176, 38), (179, 42)):
        c.rect(fx, fy, fx + 1, fy + 1, palettes.RED)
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
