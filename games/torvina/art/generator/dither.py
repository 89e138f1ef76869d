"""Ordered dithering of an RGB picture into a 16-colour table.

Each distinct colour of the picture is matched with the pair of table colours (a, b)
whose mix a + t (b - a) comes closest to it, with a penalty on pairs that lie far
apart (so a mid grey stays grey rather than a black-and-white check). The pixel then
takes b where t beats the 8 x 8 Bayer threshold at its position, else a. A colour that
is already in the table matches itself with t = 0, so flat areas drawn in table
colours come out untouched.
"""

import numpy as np
from PIL import Image

_BAYER2 = np.array([[0, 2], [3, 1]])


def _bayer(n):
    m = _BAYER2
    while m.shape[0] < n:
        m = np.block([[4 * m, 4 * m + 2], [4 * m + 3, 4 * m + 1]])
    return m


BAYER8 = (_bayer(8) + 0.5) / 64.0
LEVELS = 64

# Colour distance: brightness counts most, then the two colour differences (red and
# blue against brightness), so that a mix never drifts to a neighbouring hue.
_LUMA = np.array([0.299, 0.587, 0.114])
_Y_WEIGHT, _C_WEIGHT = 2.0, 1.0


def _dist2(diff):
    """Squared perceptual length of colour differences (... x 3)."""
    y = (diff * _LUMA).sum(-1)
    r = diff[..., 0] - y
    b = diff[..., 2] - y
    return _Y_WEIGHT * y * y + _C_WEIGHT * (r * r + b * b)


def _dot(u, v):
    """The bilinear form belonging to _dist2."""
    yu, yv = (u * _LUMA).sum(-1), (v * _LUMA).sum(-1)
    return (_Y_WEIGHT * yu * yv
            + _C_WEIGHT * ((u[..., 0] - yu) * (v[..., 0] - yv)
                           + (u[..., 2] - yu) * (v[..., 2] - yv)))


def _pairs(palette):
    pal = np.asarray(palette, dtype=np.float64)
    n = len(pal)
    ia, ib = np.meshgrid(np.arange(n), np.arange(n), indexing="ij")
    keep = ia <= ib
    return pal, ia[keep], ib[keep]


def match(colours, palette, spread_penalty=0.12):
    """For each colour (k x 3): the pair's indices (a, b) and the share t of b."""
    pal, ia, ib = _pairs(palette)
    a = pal[ia]
    b = pal[ib]
    d = b - a
    dd = np.maximum(_dist2(d), 1e-9)
    out_a = np.empty(len(colours), dtype=np.int64)
    out_b = np.empty(len(colours), dtype=np.int64)
    out_t = np.empty(len(colours))
    for s in range(0, len(colours), 2048):
        c = np.asarray(colours[s:s + 2048], dtype=np.float64)[:, None, :]
        t = (_dot(c - a, d) / dd).clip(0.0, 1.0)
        t = np.round(t * LEVELS) / LEVELS
        mix = a + t[..., None] * d
        err = _dist2(c - mix)
        err += spread_penalty * dd * (t * (1 - t))
        best = err.argmin(1)
        out_a[s:s + 2048] = ia[best]
        out_b[s:s + 2048] = ib[best]
        out_t[s:s + 2048] = t[np.arange(len(best)), best]
    return out_a, out_b, out_t


def quantize(rgb, palette, spread_penalty=0.12, phase=(0, 0)):
    """An H x W x 3 array (0..255) as an H x W array of palette indices."""
    h, w, _ = rgb.shape
    flat = np.rint(rgb.reshape(-1, 3)).clip(0, 255).astype(np.int64)
    uniq, inverse = np.unique(flat, axis=0, return_inverse=True)
    a, b, t = match(uniq, palette, spread_penalty)
    inverse = inverse.reshape(-1)
    ys, xs = np.mgrid[0:h, 0:w]
    thr = BAYER8[(ys + phase[0]) % 8, (xs + phase[1]) % 8].reshape(-1)
    idx = np.where(t[inverse] > thr, b[inverse], a[inverse])
    return idx.reshape(h, w)


def to_image(indices, palette):
    """Palette indices as an 8-bit indexed PNG-ready image with exactly this table."""
    img = Image.fromarray(indices.astype(np.uint8), mode="P")
    flat = [v for c in palette for v in c]
    img.putpalette(flat + [0] * (768 - len(flat)))
    return img
