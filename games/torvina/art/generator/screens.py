"""The three full pictures in their own ramps: the studio's sign, the title, the cast.

These screens have sixteen shades of one hue each, so they are painted in shades:
an int colour is an index into the ramp, and gradients between indices dither between
neighbouring shades.
"""

import numpy as np

import palettes
import scenery
from canvas import Canvas, grow, shift
from lettering import text_mask


def shade_of(palette, t):
    """The ramp's colour at position t (0..15, fractional), as RGB."""
    t = float(np.clip(t, 0, 15))
    k = min(int(t), 14)
    f = t - k
    a, b = np.array(palette[k], float), np.array(palette[k + 1], float)
    return tuple(a + (b - a) * f)


def to_ramp(rgb, palette, lo=0.0, hi=1.0, gamma=1.0, weights=(0.299, 0.587, 0.114)):
    """An RGB picture turned to the ramp by its brightness (lo..hi maps to 0..15)."""
    lum = (rgb * np.array(weights)).sum(-1) / 255.0
    t = np.clip((lum - lo) / (hi - lo), 0, 1) ** gamma * 15
    pal = np.array(palette, float)
    k = np.minimum(t.astype(int), 14)
    f = (t - k)[..., None]
    return pal[k] * (1 - f) + pal[k + 1] * f


def bevel_text(c, text, box, kind, face_top, face_bottom, edge=0, depth=3, depth_shade=3,
               outline=0, light=15):
    """Lettering with a raised face, a shadow depth towards the lower right and an outline."""
    x, y, w, h = box
    small, (bx, by, bw, bh) = text_mask(text, w, h, kind)
    word = c.place(small, x, y)
    deep = np.zeros_like(word)
    for k in range(1, depth + 1):
        deep |= shift(word, k, k)
    deep &= ~word
    ring = grow(word | deep) & ~(word | deep)
    c.put(grow(ring) & ~(word | deep | ring), edge)
    c.put(ring, outline)
    c.put(deep, depth_shade)
    c.gradient(word, [(0, face_top), (1, face_bottom)], y + by, y + by + bh)
    c.put(word & ~shift(word, 1, 0), light)
    return word


# -- the studio's sign ------------------------------------------------------------------

def sign():
    W, H = 192, 194
    pal = palettes.WARM
    c = Canvas(W, H, palette=pal, fill=0)
    ys, xs = np.mgrid[0:H, 0:W]
    cx, cy, R = 96, 78, 64
    # a faint glow behind the emblem
    d = np.hypot(xs - cx, ys - cy)
    glow = np.clip(1 - d / 110, 0, 1) ** 1.5 * 3.2
    c.rgb = np.stack([np.array([shade_of(pal, t) for t in row]) for row in glow])
    # the medallion: an outer gold ring, a dark field
    outer = d <= R
    ring = outer & (d > R - 7)
    field = d <= R - 9
    c.put(grow(outer) & ~outer, 0)
    c.gradient(ring, [(0, 15), (0.5, 11), (1, 7)], cy - R, cy + R)
    c.put(ring & (d > R - 2) & (ys < cy), 15)
    c.put(outer & ~ring & ~field, 1)
    c.radial(field, cx - 10, cy - 18, R * 1.1, shade_of(pal, 5), shade_of(pal, 1))
    # studs around the ring
    for k in range(16):
        a = k * np.pi / 8
        sx, sy = cx + np.cos(a) * (R - 3.5), cy + np.sin(a) * (R - 3.5)
        c.put(c.ellipse_mask(sx - 1.5, sy - 1.5, sx + 1.5, sy + 1.5), 4)
    # the sun rising behind two peaks, its rays across the field
    sun = c.ellipse_mask(cx - 20, cy - 30, cx + 20, cy + 10)
    for k in range(12):
        a = np.pi + k * np.pi / 11
        ray = c.poly_mask([(cx, cy - 10), (cx + np.cos(a - 0.06) * 70, cy - 10 + np.sin(a - 0.06) * 70),
                           (cx + np.cos(a + 0.06) * 70, cy - 10 + np.sin(a + 0.06) * 70)])
        c.put(ray & field & (ys < cy + 6), 6)
    c.radial(sun & field, cx - 5, cy - 18, 24, shade_of(pal, 15), shade_of(pal, 10))
    peaks = c.poly_mask([(cx - 56, cy + 26), (cx - 22, cy - 20), (cx - 6, cy - 2),
                         (cx + 18, cy - 30), (cx + 56, cy + 26)]) & field
    c.put(grow(peaks) & ~peaks & field, 0)
    c.gradient(peaks, [(0, 13), (1, 8)], cy - 30, cy + 26)
    shade = peaks & (c.poly_mask([(cx - 22, cy - 20), (cx - 6, cy - 2), (cx - 2, cy + 30), (cx - 22, cy + 30)]) |
                     c.poly_mask([(cx + 18, cy - 30), (cx + 56, cy + 26), (cx + 18, cy + 26)]))
    c.gradient(shade, [(0, 8), (1, 4)], cy - 30, cy + 26)
    snow = peaks & (ys < cy - 14) & ~shade
    c.put(snow, 15)
    # the band with the studio's letter M across the foot of the medallion
    band = c.rect_mask(cx - 50, cy + 22, cx + 50, cy + 40) & outer
    c.put(grow(band) & ~band & outer, 0)
    c.gradient(band, [(0, 12), (1, 6)], cy + 22, cy + 40)
    bevel_text(c, "M", (cx - 9, cy + 24, 18, 14), "serif", 3, 1, depth=1, depth_shade=0,
               outline=0, light=4)
    # the name below
    bevel_text(c, "MORVANE", (10, 150, 172, 34), "serif", 15, 9, depth=3, depth_shade=3,
               outline=0, light=15)
    for x in (12, 180):
        c.put(c.rect_mask(x - 1, 188, x + 1, 190), 10)
    c.rect(20, 189, 172, 189, 6)
    return c


# -- the title --------------------------------------------------------------------------

def hero(c, x, base, h, dark=1, mid=5, light=10, hi=14):
    """Brok Brokík striding out into the world, seen from the side: a big head under a
    hat with a feather, a belted tunic, boots, a bundle on a stick over his shoulder.
    Painted in ramp shades; units are hundredths of his height."""
    u = h / 100.0
    X = np.arange(c.w)[None, :]

    def pt(px, py):
        return (x + px * u, base - py * u)

    def poly(*pts):
        return c.poly_mask([pt(*p) for p in pts])

    def ell(cx, cy, rx, ry):
        a = pt(cx - rx, cy + ry)
        b = pt(cx + rx, cy - ry)
        return c.ellipse_mask(a[0], a[1], b[0], b[1])

    def limb(p, q, w):
        return c.line_mask([pt(*p), pt(*q)], max(1, int(w * u)))

    leg_back = limb((2, 44), (-14, 8), 9)
    leg_front = limb((-2, 44), (16, 10), 10)
    boot_back = poly((-20, 10), (-9, 10), (-8, 0), (-24, 0), (-24, 4))
    boot_front = poly((10, 14), (20, 12), (28, 2), (28, 0), (12, 0))
    tunic = poly((-14, 74), (12, 74), (20, 40), (-18, 40))
    belt = poly((-16, 52), (17, 52), (18, 47), (-17, 47))
    arm_back = limb((-8, 70), (-20, 50), 8)
    arm_front = limb((6, 70), (18, 58), 8)
    hand = ell(20, 57, 4, 4)
    head = ell(2, 86, 13, 13)
    nose = poly((13, 90), (19, 85), (13, 82))
    hat = poly((-14, 94), (-6, 110), (10, 108), (16, 94))
    brim = poly((-18, 95), (20, 97), (20, 93), (-18, 91))
    feather = poly((-10, 100), (-26, 118), (-22, 120), (-6, 104))
    stick = limb((18, 58), (-30, 104), 3)
    bundle = ell(-32, 110, 11, 10)
    body = (leg_back | leg_front | boot_back | boot_front | tunic | belt | arm_back | arm_front |
            hand | head | nose | hat | brim | feather | stick | bundle)
    c.put(grow(body) & ~body, 0)
    c.put(leg_back | arm_back, mid - 1)
    c.put(bundle, light - 1)
    c.put(bundle & (np.arange(c.h)[:, None] < base - 112 * u), light + 1)
    c.put(c.line_mask([pt(-34, 119), pt(-28, 112), pt(-36, 112)], max(1, int(u))), mid)
    c.put(stick, mid - 2)
    c.put(boot_back, dark + 1)
    c.put(leg_front, mid)
    c.put(boot_front, dark + 1)
    c.put(tunic, mid + 2)
    c.put(tunic & (X > x + 6 * u), mid + 4)
    c.put(belt, dark + 1)
    c.put(c.rect_mask(*pt(0, 52), *pt(5, 47)), hi)
    c.put(arm_front, mid + 3)
    c.put(hand | head | nose, light + 1)
    c.put(head & (X < x - 4 * u), light - 1)
    c.put(c.rect_mask(*pt(7, 90), *pt(9, 88)), 0)
    c.put(c.line_mask([pt(8, 80), pt(12, 79)]), dark + 2)
    c.put(hat | brim, mid + 1)
    c.put(brim, mid + 3)
    c.put(feather, hi)
    return body


def title():
    W, H = 328, 281
    pal = palettes.BLUE
    c = Canvas(W, H, palette=pal, fill=0)
    ys, xs = np.mgrid[0:H, 0:W]
    c.gradient(None, [(0, 1), (0.45, 6), (0.7, 11), (1, 11)], 0, 200)
    rng = np.random.default_rng(5)
    for _ in range(60):
        x, y = rng.integers(0, W), rng.integers(0, 110)
        c.dot(x, y, int(rng.integers(9, 16)))
    # the moon
    moon = c.ellipse_mask(150, 96, 176, 122)
    c.put(moon, 15)
    c.put(moon & c.ellipse_mask(157, 92, 183, 118), 6)
    # far hills, then the castle's hill
    far = scenery.ridge(c, 196, 26, seed=3, knots=6)
    c.put(far, 5)
    hill = c.ellipse_mask(110, 148, 420, 420)
    c.put(hill, 3)
    c.put(hill & ~shift(hill, 2, 0), 8)
    # the castle
    keep = c.rect_mask(222, 78, 262, 152)
    c.put(keep, 7)
    for tx, tw, th in ((196, 22, 92), (268, 22, 86), (238, 14, 116)):
        tw_m = c.rect_mask(tx, 152 - th, tx + tw, 152)
        cone = c.poly_mask([(tx - 3, 152 - th), (tx + tw / 2, 152 - th - tw * 1.5), (tx + tw + 3, 152 - th)])
        c.put(grow(tw_m | cone) & ~(tw_m | cone), 1)
        c.put(tw_m, 8)
        c.put(tw_m & (xs > tx + tw * 0.65), 5)
        c.put(cone, 10)
        c.put(cone & (xs > tx + tw / 2), 6)
        fx, fy = int(tx + tw / 2), int(152 - th - tw * 1.5)
        c.line([(fx, fy), (fx, fy - 8)], 2)
        c.poly([(fx + 1, fy - 8), (fx + 9, fy - 6), (fx + 1, fy - 4)], 13)
        for wy in range(152 - th + 8, 150, 16):
            c.rect(fx - 1, wy, fx + 1, wy + 4, 14)
    wall = c.rect_mask(206, 124, 282, 154)
    c.put(wall, 6)
    c.put(scenery.crenels(c, 206, 282, 124, 5, 4, 5), 6)
    c.put(c.rect_mask(236, 134, 252, 154) | c.ellipse_mask(236, 126, 252, 142), 0)
    # a road winding up the hill
    road = c.line_mask([(90, 281), (150, 236), (200, 200), (244, 156)], 14)
    c.put(road & hill | road & (ys > 240), 9)
    # the near ground and the hero
    ground = scenery.ridge(c, 250, 20, seed=8, knots=5)
    c.put(ground, 2)
    c.put(ground & ~shift(ground, 2, 0), 5)
    c.put(c.line_mask([(60, 281), (100, 262), (150, 236)], 18) & ground, 7)
    hero(c, 96, 268, 118, dark=1, mid=6, light=11, hi=15)
    # trees at the side
    for tx, th in ((12, 120), (36, 90)):
        tree = c.poly_mask([(tx, 281 - th), (tx + th * 0.22, 270), (tx - th * 0.22, 270)])
        c.put(grow(tree) & ~tree, 0)
        c.put(tree, 3)
        c.put(tree & (xs < tx), 5)
        c.rect(tx - 2, 268, tx + 2, 281, 1)
    # the name
    bevel_text(c, "TORVINA", (20, 14, 230, 70), "fairy", 15, 10, edge=0, depth=4, depth_shade=4,
               outline=0, light=15)
    return c


# -- the cast ---------------------------------------------------------------------------

class ScaledCanvas(Canvas):
    """A canvas k times larger than the coordinates drawn on it: an icon's drawing
    code paints it at k times the detail (outlines stay one pixel)."""

    def __init__(self, size, k, **kw):
        super().__init__(size * k, size * k, **kw)
        self.k = k

    def _p(self, v):
        return v * self.k + (self.k - 1) / 2

    def rect_mask(self, x0, y0, x1, y1):
        k = self.k
        return super().rect_mask(x0 * k, y0 * k, x1 * k + k - 1, y1 * k + k - 1)

    def ellipse_mask(self, x0, y0, x1, y1):
        k = self.k
        return super().ellipse_mask(x0 * k, y0 * k, x1 * k + k - 1, y1 * k + k - 1)

    def poly_mask(self, points):
        return super().poly_mask([(self._p(x), self._p(y)) for x, y in points])

    def line_mask(self, points, width=1):
        return super().line_mask([(self._p(x), self._p(y)) for x, y in points], width * self.k)

    def arc_mask(self, box, start, end, width=1):
        k = self.k
        x0, y0, x1, y1 = box
        return super().arc_mask((x0 * k, y0 * k, x1 * k + k - 1, y1 * k + k - 1), start, end,
                                width * k)


def bust(fn, k):
    """An item's drawing of a person painted k times larger, with its mask."""
    import items
    size = items.N
    c = ScaledCanvas(size, k, fill=palettes.BLACK)
    ys, xs = np.mgrid[0:size * k, 0:size * k]
    saved = items.XS, items.YS
    items.XS, items.YS = (xs - (k - 1) / 2) / k, (ys - (k - 1) / 2) / k
    try:
        fn(c)
    finally:
        items.XS, items.YS = saved
    mask = ~(c.rgb == 0).all(-1)
    return c.rgb, mask


def brok(c):
    """Brok Brokík himself: fair hair, a green hat with a feather, a grin."""
    import items
    items.portrait(c, hair=palettes.YELLOW, clothes=palettes.GREEN, hat="pointed",
                   hat_colour=palettes.GREEN, mouth="grin")
    c.put(c.line_mask([(27, 2), (35, 0)], 1), palettes.WHITE)


def guys():
    """The cast of the story together, as a picture for the album's last page."""
    import items
    W, H = 320, 200
    pal = palettes.ENDING
    full = np.zeros((H, W, 3))
    filled = np.zeros((H, W), bool)

    def place(fn, x, base, k):
        rgb, m = bust(fn, k)
        h, w = m.shape
        # light from the upper left: each figure a little darker to the right and below
        gy, gx = np.mgrid[0:h, 0:w]
        head = np.hypot(gx - w * 0.42, gy - h * 0.38) / (w * 0.5)
        light = 1.08 - 0.22 * (gx / w) - 0.12 * (gy / h) - 0.18 * np.clip(head - 0.35, 0, 1)
        rgb = rgb * light[..., None]
        x0, y0 = int(x - w // 2), int(base - h)
        for yy in range(h):
            ty = y0 + yy
            if not 0 <= ty < H:
                continue
            row = m[yy]
            for xx in np.nonzero(row)[0]:
                tx = x0 + xx
                if 0 <= tx < W:
                    full[ty, tx] = rgb[yy, xx]
                    filled[ty, tx] = True

    # the back row first, the three of the wedding last and largest, in front
    for fn, x in ((items.r_witch, 34), (items.r_smith, 98), (items.r_vodnik_out, 162),
                  (items.r_miller, 226), (items.r_oldman, 290)):
        place(fn, x, 112, 2)
    for fn, x in ((items.r_innkeeper, 16), (items.r_miner, 304)):
        place(fn, x, 200, 2)
    place(items.r_king, 92, 204, 3)
    place(items.r_princess, 228, 204, 3)
    place(brok, 160, 206, 3)
    c = Canvas(W, H, palette=pal)
    # red counts more than usual, so faces stand apart from grey beards and white hair
    ramp = to_ramp(full, pal, lo=0.0, hi=0.95, gamma=0.8, weights=(0.55, 0.35, 0.10))
    ys, xs = np.mgrid[0:H, 0:W]
    glow = np.clip(1 - np.hypot((xs - 160) / 1.5, ys - 30) / 170, 0, 1) * 5.5
    pal_a = np.array(pal, float)
    k = np.minimum(glow.astype(int), 14)
    f = (glow - k)[..., None]
    c.rgb = pal_a[k] * (1 - f) + pal_a[k + 1] * f
    # the castle's towers behind them, dim
    for tx, tw, th in ((40, 26, 70), (130, 22, 84), (196, 30, 92), (270, 24, 66)):
        body = c.rect_mask(tx, 120 - th, tx + tw, 120)
        cone = c.poly_mask([(tx - 3, 120 - th), (tx + tw / 2, 120 - th - tw * 1.2), (tx + tw + 3, 120 - th)])
        c.put(body, 2)
        c.put(cone, 3)
        c.put(cone & (xs > tx + tw / 2), 2)
        for wy in range(120 - th + 8, 110, 14):
            c.rect(tx + tw // 2 - 1, wy, tx + tw // 2 + 1, wy + 4, 6)
    c.rect(0, 84, W, 120, 2)
    c.put(S_crenels(c), 2)
    # bunting across the top: a sagging string of pennants
    string_y = lambda x: 6 + 10 * np.sin(np.pi * ((x % 107) / 107.0))
    for x in range(0, W, 12):
        y = string_y(x)
        c.poly([(x, y), (x + 9, string_y(x + 9)), (x + 4.5, y + 9)], 12 if (x // 12) % 2 else 9)
    for x in range(W):
        c.dot(x, int(string_y(x)), 7)
    rng = np.random.default_rng(9)
    for _ in range(40):
        x, y = rng.integers(0, W), rng.integers(18, 80)
        c.dot(int(x), int(y), int(rng.integers(8, 16)))
    c.rgb = np.where(filled[..., None], ramp, c.rgb)
    return c


def S_crenels(c):
    return scenery.crenels(c, 0, c.w, 84, 8, 6, 6)
