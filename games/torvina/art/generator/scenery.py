"""Pieces of landscape and buildings for the location pictures.

All functions paint on a Canvas at the picture's own scale: one pixel is one pixel of
the screen. Outlines are black or a dark colour of the object's own, light comes from
the upper left.
"""

import numpy as np

import palettes
from canvas import grow, shift

# mixed colours (they dither between two table colours)
DARK_GREEN = (0, 100, 0)
DEEP_GREEN = (0, 60, 0)
MID_GREEN = (40, 210, 40)
SKY_TOP = (40, 60, 235)
SKY_LOW = (150, 225, 255)
DUSK = (60, 40, 120)
DARK_BROWN = (100, 50, 20)
SLATE = (60, 60, 90)
STONE = (120, 120, 120)  # ashlar
STONE_SHADE = (100, 100, 100)  # the shaded side or foot of stonework
LIT_STONE = (130, 130, 130)  # battlements against the sky
ROCK = (120, 110, 100)  # broken rock, its cracks and its lit faces
ROCK_DARK = (70, 60, 60)
ROCK_LIGHT = (170, 160, 150)
PALE_SKY = (170, 230, 255)  # a clear sky low down, seen through a window
CRYSTAL_GLOW = (60, 160, 255)  # the light of the cave's crystals
DEEP_WATER = (0, 10, 40)  # still black water: a bog pool, a cave lake


def smooth_noise(n, seed, knots=8, lo=0.0, hi=1.0):
    """n values that wander smoothly between lo and hi."""
    rng = np.random.default_rng(seed)
    xs = np.linspace(0, n - 1, knots)
    ys = rng.uniform(lo, hi, knots)
    # cosine interpolation between the knots
    out = np.empty(n)
    for i in range(n):
        k = min(int(i / (n - 1) * (knots - 1)), knots - 2)
        t = (i - xs[k]) / (xs[k + 1] - xs[k])
        t = (1 - np.cos(t * np.pi)) / 2
        out[i] = ys[k] * (1 - t) + ys[k + 1] * t
    return out


def outline(c, m, colour=palettes.BLACK, diagonal=False):
    ring = grow(m, diagonal) & ~m
    c.put(ring, colour)
    return ring


# -- sky and land -----------------------------------------------------------------------

def sky(c, horizon, top=SKY_TOP, low=SKY_LOW):
    c.gradient(c.rect_mask(0, 0, c.w - 1, horizon), [(0, top), (1, low)], 0, horizon)


def cloud(c, x, y, w, seed=1, colour=palettes.WHITE, shade=palettes.GREY):
    rng = np.random.default_rng(seed)
    m = c.blank()
    h = max(4, w // 4)
    m |= c.ellipse_mask(x, y + h // 3, x + w, y + h)
    for _ in range(3):
        cx = x + rng.uniform(0.2, 0.8) * w
        r = rng.uniform(0.18, 0.3) * w
        m |= c.ellipse_mask(cx - r, y + h * 0.7 - r, cx + r, y + h * 0.7 + r * 0.6)
    m &= c.rect_mask(0, 0, c.w, y + h)
    c.put(m, colour)
    c.put(m & ~shift(m, -2, 0), shade)


def sun(c, x, y, r):
    c.put(c.ellipse_mask(x - r - 2, y - r - 2, x + r + 2, y + r + 2), (255, 255, 200))
    c.put(c.ellipse_mask(x - r, y - r, x + r, y + r), palettes.YELLOW)
    c.put(c.ellipse_mask(x - r + 1, y - r + 1, x + r - 3, y + r - 3), palettes.WHITE)


def ridge(c, base, amp, seed, knots=8):
    """The mask below a wandering skyline whose heights are base - amp * noise."""
    tops = base - amp * smooth_noise(c.w, seed, knots)
    ys = np.arange(c.h)[:, None]
    return ys >= tops[None, :]


def hills(c, base, amp, colour, seed, light=None, knots=6):
    m = ridge(c, base, amp, seed, knots)
    c.put(m, colour)
    if light is not None:
        c.put(m & ~shift(m, 1, 0) | (m & ~shift(m, 2, 0) & ~shift(m, 0, 1)), light)
    return m


def mountains(c, base, peaks, colour=(120, 120, 150), snow=palettes.WHITE, shade=(70, 70, 110)):
    """Peaks: [(x, height, half-width)]; lit on the left flank, snow on the top."""
    for x, h, hw in peaks:
        tip = (x, base - h)
        body = c.poly_mask([(x - hw, base), tip, (x + hw, base)])
        c.put(body, colour)
        c.put(body & c.poly_mask([tip, (x + hw, base), (x + hw * 0.1, base)]), shade)
        cap = body & (np.arange(c.h)[:, None] < base - h * 0.72)
        c.put(cap, snow)
        c.put(cap & c.poly_mask([tip, (x + hw, base), (x + hw * 0.1, base)]), palettes.GREY)


def grass(c, mask, base=palettes.GREEN, light=palettes.GREEN_L, dark=DARK_GREEN, seed=3, tufts=40):
    c.put(mask, base)
    c.texture(mask, dark, 0.5, seed=seed, scale=2)
    rng = np.random.default_rng(seed)
    ys, xs = np.nonzero(mask)
    if len(xs):
        for i in rng.choice(len(xs), size=min(tufts, len(xs)), replace=False):
            x, y = xs[i], ys[i]
            m = c.rect_mask(x, y - 1, x, y) | c.rect_mask(x + 1, y, x + 1, y)
            c.put(m & mask, light)


def road(c, x_far, x_near, y_far, w_far, w_near, colour=palettes.TAN, edge=palettes.BROWN, seed=5):
    """A road in perspective from the horizon (narrow) to the bottom edge (wide)."""
    m = c.poly_mask([(x_far - w_far / 2, y_far), (x_far + w_far / 2, y_far),
                     (x_near + w_near / 2, c.h), (x_near - w_near / 2, c.h)])
    c.put(m, colour)
    c.texture(m, edge, 0.35, seed=seed)
    c.put(m & ~shift(m, 0, 1) | m & ~shift(m, 0, -1), edge)
    return m


def water(c, mask, top=(40, 120, 220), low=(0, 50, 150), seed=7, glints=palettes.CYAN_L):
    ys, xs = np.nonzero(mask)
    if not len(ys):
        return
    c.gradient(mask, [(0, top), (1, low)], ys.min(), ys.max())
    rng = np.random.default_rng(seed)
    for _ in range(max(3, len(xs) // 120)):
        i = rng.integers(len(xs))
        x, y = xs[i], ys[i]
        L = rng.integers(2, 6)
        c.put(c.rect_mask(x, y, x + L, y) & mask, glints)


# -- plants -------------------------------------------------------------------------------

def leafy_tree(c, x, base, r, seed=1, trunk_h=None, leaf=palettes.GREEN, light=palettes.GREEN_L,
               dark=DARK_GREEN, trunk=palettes.BROWN):
    """A round deciduous tree: a short trunk and a lumpy crown lit from the upper left."""
    rng = np.random.default_rng(seed)
    trunk_h = trunk_h if trunk_h is not None else int(r * 1.1)
    tw = max(2, r // 3)
    cy = base - trunk_h - r * 0.6
    stem = c.rect_mask(x - tw // 2, int(cy), x + tw // 2, base)
    crown = c.blank()
    for _ in range(6):
        dx, dy = rng.uniform(-0.55, 0.55) * r, rng.uniform(-0.45, 0.35) * r
        rr = rng.uniform(0.5, 0.7) * r
        crown |= c.ellipse_mask(x + dx - rr, cy + dy - rr, x + dx + rr, cy + dy + rr)
    outline(c, stem | crown)
    c.put(stem, trunk)
    c.put(stem & c.rect_mask(x - tw // 2, 0, x - tw // 2, c.h), palettes.TAN)
    c.put(crown, dark)
    lit = crown & shift(crown, int(r * 0.3), int(r * 0.3))
    c.put(lit, leaf)
    hi = crown & shift(crown, int(r * 0.6), int(r * 0.6))
    c.put(hi, light)
    c.texture(crown, DEEP_GREEN, 0.35, seed=seed + 5)
    return stem | crown


def pine(c, x, base, h, seed=1, colour=DARK_GREEN, light=palettes.GREEN, trunk=palettes.BROWN,
         outline_colour=palettes.BLACK):
    w = h * 0.42
    m = c.blank()
    tiers = 3
    for k in range(tiers):
        top = base - h + k * h * 0.25
        bottom = base - h * 0.12 - (tiers - 1 - k) * h * 0.18
        half = w * (0.55 + 0.45 * (k + 1) / tiers)
        m |= c.poly_mask([(x, top), (x + half, bottom), (x - half, bottom)])
    stem = c.rect_mask(x - 1, int(base - h * 0.15), x + 1, base)
    if outline_colour is not None:
        outline(c, m | stem, outline_colour)
    c.put(stem, trunk)
    c.put(m, colour)
    c.put(m & ~shift(m, 0, 2) & (np.arange(c.w)[None, :] < x), light)
    return m | stem


def dead_tree(c, x, base, h, seed=1, colour=palettes.MAROON, light=palettes.DARK_GREY, width=3):
    """A bare tree: a trunk that forks into crooked branches."""
    rng = np.random.default_rng(seed)
    m = c.blank()

    def branch(x0, y0, ang, length, w):
        if length < 3 or w < 1:
            return
        x1 = x0 + np.cos(ang) * length
        y1 = y0 - np.sin(ang) * length
        nonlocal m
        m |= c.line_mask([(x0, y0), (x1, y1)], max(1, int(w)))
        for da in (rng.uniform(0.3, 0.7), -rng.uniform(0.3, 0.7)):
            branch(x1, y1, ang + da, length * rng.uniform(0.55, 0.75), w - 1)

    branch(x, base, np.pi / 2 + rng.uniform(-0.1, 0.1), h * 0.4, width)
    outline(c, m)
    c.put(m, colour)
    c.put(m & ~shift(m, 0, 1), light)
    return m


def bush(c, x, base, r, seed=2, leaf=palettes.GREEN, light=palettes.GREEN_L, dark=DARK_GREEN):
    rng = np.random.default_rng(seed)
    m = c.blank()
    for _ in range(4):
        dx = rng.uniform(-0.7, 0.7) * r
        rr = rng.uniform(0.45, 0.7) * r
        m |= c.ellipse_mask(x + dx - rr, base - 2 * rr, x + dx + rr, base)
    outline(c, m)
    c.put(m, dark)
    c.put(m & shift(m, 2, 2), leaf)
    c.put(m & shift(m, 4, 4), light)
    return m


def reeds(c, x0, x1, base, h, seed=4, colour=(140, 120, 30), head=palettes.MAROON):
    rng = np.random.default_rng(seed)
    for x in range(x0, x1, 2):
        if rng.random() < 0.4:
            continue
        hh = h * rng.uniform(0.5, 1.0)
        lean = rng.uniform(-2, 2)
        c.line([(x, base), (x + lean, base - hh)], colour)
        if rng.random() < 0.45:
            c.rect(int(x + lean) - 1 if lean < 0 else int(x + lean), int(base - hh),
                   int(x + lean) + (0 if lean < 0 else 1), int(base - hh) + 3, head)


# -- buildings --------------------------------------------------------------------------

def windows_row(c, xs, y, w=5, h=5, glass=palettes.CYAN, frame=palettes.MAROON, lit=False):
    for x in xs:
        c.rect(x - 1, y - 1, x + w, y + h, frame)
        c.rect(x, y, x + w - 1, y + h - 1, palettes.YELLOW if lit else glass)
        c.rect(x, y, x + w - 1, y, palettes.CYAN_L if not lit else palettes.WHITE)
        c.rect(x + w // 2, y, x + w // 2, y + h - 1, frame)


def cottage(c, x, base, w, h, roof=palettes.RED, roof_dark=palettes.MAROON, wall=palettes.WHITE,
            wall_shade=palettes.GREY, timber=True, door_side=0.6, chimney=True, roof_h=None,
            thatch=False, seed=1):
    """A cottage seen from the front, its gable roof over the walls."""
    roof_h = roof_h if roof_h is not None else int(h * 0.9)
    walls = c.rect_mask(x, base - h, x + w, base)
    roof_m = c.poly_mask([(x - 3, base - h), (x + w * 0.18, base - h - roof_h),
                          (x + w * 0.82, base - h - roof_h), (x + w + 3, base - h)])
    whole = walls | roof_m
    chim = c.blank()
    if chimney:
        cx = int(x + w * 0.72)
        chim = c.rect_mask(cx, base - h - roof_h - 4, cx + 3, base - h - roof_h + 4)
        whole |= chim
    outline(c, whole)
    c.put(walls, wall)
    c.put(walls & c.rect_mask(x, base - 2, x + w, base), wall_shade)
    if timber:
        for tx in (x, x + w // 2, x + w):
            c.rect(tx, base - h, tx, base, palettes.MAROON)
        c.rect(x, base - h, x + w, base - h + 1, palettes.MAROON)
    c.put(chim, palettes.RED)
    c.put(chim & c.rect_mask(0, 0, c.w, base - h - roof_h - 3), palettes.DARK_GREY)
    c.put(roof_m, roof)
    # tiles or straw in rows
    ys = np.arange(c.h)[:, None]
    rows = roof_m & ((ys - (base - h)) % 3 == 0)
    c.put(rows, roof_dark)
    if thatch:
        c.texture(roof_m, roof_dark, 0.4, seed=seed)
    c.put(roof_m & ~shift(roof_m, 1, 0), palettes.SKIN if roof == palettes.RED else palettes.YELLOW)
    c.put(roof_m & c.rect_mask(0, base - h - 1, c.w, base - h), roof_dark)
    # door and windows
    dw = max(4, w // 6)
    dx = int(x + w * door_side)
    dh = int(h * 0.62)
    c.rect(dx - 1, base - dh - 1, dx + dw, base, palettes.BLACK)
    c.rect(dx, base - dh, dx + dw - 1, base, palettes.BROWN)
    c.rect(dx, base - dh, dx, base, palettes.TAN)
    c.rect(dx + dw - 2, base - dh // 2, dx + dw - 2, base - dh // 2, palettes.YELLOW)
    wy = base - h + max(3, h // 4)
    wx = [int(x + w * 0.15)]
    if door_side > 0.45:
        wx.append(int(x + w * 0.38)) if w > 34 else None
    else:
        wx.append(int(x + w * 0.75))
    windows_row(c, wx, wy)
    return whole


def stone_wall(c, mask, base=STONE, mortar=palettes.DARK_GREY, light=palettes.GREY,
               bw=8, bh=4, seed=9):
    """Ashlar: rows of stones, each with a lit top edge."""
    c.put(mask, base)
    c.texture(mask, palettes.DARK_GREY, 0.35, seed=seed)
    ys, xs = np.mgrid[0:c.h, 0:c.w]
    row = ys // bh
    offset = (row % 2) * (bw // 2)
    joints = ((ys % bh) == bh - 1) | (((xs + offset) % bw) == bw - 1)
    c.put(mask & joints, mortar)
    c.put(mask & ((ys % bh) == 0) & ~joints, light)


def planks(c, mask, colour=palettes.BROWN, dark=palettes.MAROON, light=palettes.TAN, pw=6,
           vertical=True, seed=11):
    c.put(mask, colour)
    c.texture(mask, dark, 0.3, seed=seed)
    ys, xs = np.mgrid[0:c.h, 0:c.w]
    k = xs if vertical else ys
    c.put(mask & (k % pw == pw - 1), dark)
    c.put(mask & (k % pw == 0), light)


def crenels(c, x0, x1, top, merlon=5, gap=4, h=4):
    m = c.blank()
    x = x0
    while x <= x1:
        m |= c.rect_mask(x, top - h, min(x + merlon - 1, x1), top)
        x += merlon + gap
    return m


def tower(c, x, base, w, h, roof=palettes.RED, cone=True, seed=3, flag=True):
    body = c.rect_mask(x, base - h, x + w, base)
    if cone:
        roofm = c.poly_mask([(x - 2, base - h), (x + w / 2, base - h - w * 1.3),
                             (x + w + 2, base - h)])
    else:
        roofm = crenels(c, x - 1, x + w + 1, base - h, 3, 2, 3)
    outline(c, body | roofm)
    stone_wall(c, body, seed=seed, bw=6, bh=3)
    c.put(body & c.rect_mask(x + int(w * 0.7), 0, x + w, c.h), STONE_SHADE)
    c.put(roofm, roof if cone else LIT_STONE)
    if cone:
        c.put(roofm & (np.arange(c.w)[None, :] > x + w / 2), palettes.MAROON)
        if flag:
            fx, fy = int(x + w / 2), int(base - h - w * 1.3)
            c.line([(fx, fy), (fx, fy - 6)], palettes.BLACK)
            c.poly([(fx + 1, fy - 6), (fx + 6, fy - 4.5), (fx + 1, fy - 3)], palettes.YELLOW)
    # an arrow slit / window
    wx = int(x + w / 2) - 1
    c.rect(wx, base - h + 5, wx + 2, base - h + 10, palettes.BLACK)
    return body | roofm


# -- figures ----------------------------------------------------------------------------

def figure(c, name, x, base, h, colour, outline_colour=palettes.BLACK, flip=False, w=None):
    """A pictogram standing with its feet at (x, base), h pixels tall."""
    import pictograms
    w = w or h
    small, (bx, by, bw, bh) = pictograms.mask(name, w, h, flip=flip)
    m = c.place(small, int(x - w / 2), int(base - h))
    if outline_colour is not None:
        outline(c, m, outline_colour)
    c.put(m, colour)
    return m


def person(c, x, base, h=18, shirt=palettes.RED, legs=palettes.BLUE_L, hair=palettes.BROWN,
           skirt=None, hat=None, arms_up=False, skin=palettes.SKIN):
    """A small villager, h pixels tall, feet at (x, base): head, body, arms and legs."""
    u = h / 18.0  # unit: one eighteenth of the height
    head_r = max(2, round(2.2 * u))
    hy = base - h + head_r
    head = c.ellipse_mask(x - head_r, hy - head_r, x + head_r, hy + head_r)
    body_top = hy + head_r
    body_bot = base - round(7 * u)
    bw = max(2, round(3 * u))
    body = c.rect_mask(x - bw, body_top, x + bw, body_bot)
    if skirt is not None:
        body |= c.poly_mask([(x - bw, body_top + 2 * u), (x + bw, body_top + 2 * u),
                             (x + bw + 3 * u, base - 2 * u), (x - bw - 3 * u, base - 2 * u)])
    arm_y = body_top + 1
    if arms_up:
        arms = c.line_mask([(x - bw, arm_y), (x - bw - 3 * u, arm_y - 5 * u)], max(1, round(u))) | \
            c.line_mask([(x + bw, arm_y), (x + bw + 3 * u, arm_y - 5 * u)], max(1, round(u)))
    else:
        arms = c.line_mask([(x - bw, arm_y), (x - bw - 1 * u, body_bot)], max(1, round(1.4 * u))) | \
            c.line_mask([(x + bw, arm_y), (x + bw + 1 * u, body_bot)], max(1, round(1.4 * u)))
    legs_m = c.rect_mask(x - bw + 0, body_bot, x - 1, base) | c.rect_mask(x + 1, body_bot, x + bw, base)
    hat_m = c.blank()
    if hat is not None:
        hat_m = c.rect_mask(x - head_r - 1, hy - head_r - 1, x + head_r + 1, hy - head_r + 0) | \
            c.rect_mask(x - head_r + 1, hy - head_r - 3 * u, x + head_r - 1, hy - head_r)
    whole = head | body | arms | legs_m | hat_m
    outline(c, whole)
    c.put(legs_m, legs)
    c.put(legs_m & (np.arange(c.h)[:, None] >= base - 1), palettes.BLACK)
    c.put(arms, shirt)
    c.put(body, shirt if skirt is None else shirt)
    if skirt is not None:
        c.put(body & (np.arange(c.h)[:, None] > body_top + 3 * u), skirt)
    c.put(head, skin)
    c.put(head & (np.arange(c.h)[:, None] <= hy - head_r + 1), hair)
    if hat is not None:
        c.put(hat_m, hat)
    c.put(c.rect_mask(x - bw - 2 * u, body_bot - 1, x - bw - 1 * u, body_bot) & arms, skin)
    return whole


def mist(c, y, thickness, colour=(190, 200, 200), amount=0.6, seed=1):
    """A band of mist around row y, thinning out up and down and in patches."""
    ys = np.arange(c.h)[:, None]
    prof = np.exp(-((ys - y) / thickness) ** 2)
    patches = 0.55 + 0.45 * smooth_noise(c.w, seed, 7)[None, :]
    c.veil(prof * patches * amount, colour)
