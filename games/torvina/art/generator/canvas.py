"""A picture being painted: an RGB canvas that ends as palette indices.

Shapes and pictograms are painted in table colours; gradients, mist and mixed
colours are painted as any RGB and become ordered dither when the picture is saved.
"""

import pathlib

import numpy as np
from PIL import Image, ImageDraw

import dither
import palettes
import pictograms


def shift(m, dy, dx):
    """m moved by (dy, dx), with False shifted in."""
    out = np.zeros_like(m)
    h, w = m.shape
    ys = slice(max(dy, 0), h + min(dy, 0))
    yd = slice(max(-dy, 0), h + min(-dy, 0))
    xs = slice(max(dx, 0), w + min(dx, 0))
    xd = slice(max(-dx, 0), w + min(-dx, 0))
    out[ys, xs] = m[yd, xd]
    return out


def grow(m, diagonal=True):
    """m with its one-pixel neighbourhood."""
    out = m.copy()
    steps = [(-1, 0), (1, 0), (0, -1), (0, 1)]
    if diagonal:
        steps += [(-1, -1), (-1, 1), (1, -1), (1, 1)]
    for dy, dx in steps:
        out |= shift(m, dy, dx)
    return out


def edge(m, dy, dx):
    """Pixels of m whose neighbour in direction (dy, dx) is outside m."""
    return m & ~shift(m, -dy, -dx)


class Canvas:
    def __init__(self, width, height, palette=palettes.PLAY, fill=0):
        self.w, self.h = width, height
        self.palette = palette
        self.rgb = np.zeros((height, width, 3))
        self.rgb[:] = self.col(fill)

    # -- colours and masks ---------------------------------------------------------

    def col(self, c):
        return np.asarray(palettes.colour(c, self.palette), dtype=np.float64)

    def blank(self):
        return np.zeros((self.h, self.w), dtype=bool)

    def _draw(self, fn):
        img = Image.new("L", (self.w, self.h), 0)
        fn(ImageDraw.Draw(img))
        return np.asarray(img) > 127

    def poly_mask(self, points):
        return self._draw(lambda d: d.polygon([tuple(p) for p in points], fill=255))

    def rect_mask(self, x0, y0, x1, y1):
        """Inclusive corners."""
        m = self.blank()
        x0, y0, x1, y1 = (int(round(v)) for v in (x0, y0, x1, y1))
        m[max(0, y0):max(0, y1 + 1), max(0, x0):max(0, x1 + 1)] = True
        return m

    def ellipse_mask(self, x0, y0, x1, y1):
        return self._draw(lambda d: d.ellipse([x0, y0, x1, y1], fill=255))

    def arc_mask(self, box, start, end, width=1):
        return self._draw(lambda d: d.arc(list(box), start, end, fill=255, width=width))

    def line_mask(self, points, width=1):
        return self._draw(lambda d: d.line([tuple(p) for p in points], fill=255, width=width))

    def place(self, small, x, y):
        """A small mask placed with its top-left corner at (x, y), clipped."""
        m = self.blank()
        h, w = small.shape
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.w, x + w), min(self.h, y + h)
        if x1 > x0 and y1 > y0:
            m[y0:y1, x0:x1] = small[y0 - y:y1 - y, x0 - x:x1 - x]
        return m

    # -- painting --------------------------------------------------------------------

    def put(self, mask, c):
        self.rgb[mask] = self.col(c)
        return mask

    def blend(self, mask, c, amount):
        """Mixes a colour into the pixels of mask (they end as dither)."""
        self.rgb[mask] = self.rgb[mask] * (1 - amount) + self.col(c) * amount

    def veil(self, alpha, c):
        """Mixes a colour in by a per-pixel amount (H x W array of 0..1): mist, glow."""
        a = np.clip(alpha, 0, 1)[..., None]
        self.rgb = self.rgb * (1 - a) + self.col(c) * a

    def fill(self, c):
        self.rgb[:] = self.col(c)

    def rect(self, x0, y0, x1, y1, c):
        return self.put(self.rect_mask(x0, y0, x1, y1), c)

    def dot(self, x, y, c):
        return self.rect(x, y, x, y, c)

    def poly(self, points, c):
        return self.put(self.poly_mask(points), c)

    def ellipse(self, x0, y0, x1, y1, c):
        return self.put(self.ellipse_mask(x0, y0, x1, y1), c)

    def line(self, points, c, width=1):
        return self.put(self.line_mask(points, width), c)

    def gradient(self, mask, stops, y0=0, y1=None, axis=0):
        """Colours interpolated along y (axis 0) or x (axis 1) between stops.

        stops: [(position 0..1, colour), ...]; positions map onto y0..y1.
        """
        if mask is None:
            mask = np.ones((self.h, self.w), dtype=bool)
        n = self.h if axis == 0 else self.w
        y1 = n - 1 if y1 is None else y1
        pos = np.clip((np.arange(n) - y0) / max(1, y1 - y0), 0, 1)
        ps = [p for p, _ in stops]
        cs = np.array([self.col(c) for _, c in stops])
        ramp = np.stack([np.interp(pos, ps, cs[:, k]) for k in range(3)], axis=1)
        full = ramp[:, None, :] if axis == 0 else ramp[None, :, :]
        full = np.broadcast_to(full, (self.h, self.w, 3))
        self.rgb[mask] = full[mask]

    def radial(self, mask, cx, cy, radius, inner, outer, power=1.0):
        ys, xs = np.mgrid[0:self.h, 0:self.w]
        t = np.clip(np.hypot(xs - cx, ys - cy) / radius, 0, 1) ** power
        a, b = self.col(inner), self.col(outer)
        full = a + (b - a) * t[..., None]
        if mask is None:
            mask = np.ones((self.h, self.w), dtype=bool)
        self.rgb[mask] = full[mask]

    def texture(self, mask, c, amount, seed=1, scale=1):
        """Mixes a colour into mask by a fixed pseudo-random amount per pixel (grain)."""
        rng = np.random.default_rng(seed)
        hh, ww = -(-self.h // scale), -(-self.w // scale)
        noise = rng.random((hh, ww))
        noise = np.kron(noise, np.ones((scale, scale)))[:self.h, :self.w]
        a = (noise * amount)[..., None]
        col = self.col(c)
        self.rgb[mask] = (self.rgb * (1 - a) + col * a)[mask]

    def sprite(self, mask, fill, outline=None, light=None, shade=None):
        """A silhouette in fill with a one-pixel outline and a lit and a shaded rim.

        Gaps inside the silhouette one pixel wide take the outline colour too: they are
        the pictogram's own drawing lines.
        """
        if outline is not None:
            ring = grow(mask, diagonal=False) & ~mask
            self.put(ring, outline)
        self.put(mask, fill)
        if light is not None:
            self.put(edge(mask, -1, 0) | edge(mask, 0, -1), light)
        if shade is not None:
            self.put(edge(mask, 1, 0) & ~edge(mask, -1, 0), shade)
        return mask

    def pictogram(self, name, x, y, w, h, fill, outline=None, light=None, shade=None,
                  **kw):
        """A pictogram fitted into the box (x, y, w, h) and painted as a sprite."""
        small = pictograms.fitted(name, w, h, **kw)
        m = self.place(small, x, y)
        self.sprite(m, fill, outline, light, shade)
        return m

    def silhouette(self, name, x, y, w, h, c, **kw):
        """A pictogram as a flat shape of one colour (a far tree, a figure against sky)."""
        small = pictograms.fitted(name, w, h, **kw)
        m = self.place(small, x, y)
        self.put(m, c)
        return m

    def solid(self, name, x, y, w, h, c, **kw):
        """A pictogram with its inner gaps filled: its outline shape in one colour."""
        small = pictograms.fitted(name, w, h, **kw)
        small = fill_holes(small)
        m = self.place(small, x, y)
        self.put(m, c)
        return m

    # -- output ------------------------------------------------------------------------

    def indices(self, spread_penalty=0.12):
        return dither.quantize(self.rgb, self.palette, spread_penalty)

    def save(self, path, spread_penalty=0.12):
        path = pathlib.Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        img = dither.to_image(self.indices(spread_penalty), self.palette)
        img.save(path, optimize=True)
        return img


def fill_holes(m):
    """m with every region not connected to the border filled."""
    h, w = m.shape
    outside = np.zeros((h + 2, w + 2), dtype=bool)
    free = np.ones((h + 2, w + 2), dtype=bool)
    free[1:-1, 1:-1] = ~m
    outside[0, :] = outside[-1, :] = outside[:, 0] = outside[:, -1] = True
    while True:
        nxt = grow(outside, diagonal=False) & free
        if (nxt == outside).all():
            break
        outside = nxt
    return ~outside[1:-1, 1:-1]
