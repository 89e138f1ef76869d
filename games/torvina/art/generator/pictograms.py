"""Pictograms of the game-icons set (CC BY 3.0) as pixel masks.

The set comes from the npm package @iconify-json/game-icons (see README.md); its
icons are single-colour paths on a 512 x 512 board. A pictogram is rendered large
with cairosvg, cut to the box its ink covers, scaled into the size asked for and
thresholded, so the pixel art has clean edges and no half-tone fringe.
"""

import functools
import io
import json
import os
import pathlib

import cairosvg
import numpy as np
from PIL import Image

HERE = pathlib.Path(__file__).resolve().parent
_DEFAULT = HERE / "node_modules" / "@iconify-json" / "game-icons" / "icons.json"

USED_BY = {}  # picture (art/-relative path) -> pictograms drawn into it, for the credits
_current = [None]


def begin(picture):
    """Later pictograms are credited to this picture."""
    _current[0] = picture
    USED_BY.setdefault(picture, set())


@functools.lru_cache(maxsize=1)
def _icons():
    path = pathlib.Path(os.environ.get("GAME_ICONS_JSON", _DEFAULT))
    if not path.exists():
        raise SystemExit(f"{path} is missing: run `npm install` in {HERE}")
    data = json.loads(path.read_text())
    icons = dict(data["icons"])
    for alias, target in data.get("aliases", {}).items():
        icons.setdefault(alias, icons[target["parent"]])
    return icons, data.get("width", 512), data.get("height", 512)


def names():
    return sorted(_icons()[0])


@functools.lru_cache(maxsize=None)
def _coverage(name, size=1024):
    """Ink coverage 0..1 of the whole 512 board rendered at size x size."""
    icons, w, h = _icons()
    body = icons[name]["body"].replace("currentColor", "#000")
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
           f'viewBox="0 0 {w} {h}">{body}</svg>')
    png = cairosvg.svg2png(bytestring=svg.encode())
    img = Image.open(io.BytesIO(png)).convert("RGBA")
    return np.asarray(img)[:, :, 3].astype(np.float64) / 255.0


def mask(name, width, height, *, flip=False, rotate=0, threshold=0.5, crop=True):
    """A boolean mask of width x height with the pictogram centred and as large as fits.

    Returns (mask, (x0, y0, w, h)) with the box the ink occupies inside the mask.
    """
    if _current[0] is not None:
        USED_BY[_current[0]].add(name)
    cov = _coverage(name)
    if crop:
        ys, xs = np.nonzero(cov > 0.02)
        cov = cov[ys.min():ys.max() + 1, xs.min():xs.max() + 1]
    img = Image.fromarray((cov * 255).astype(np.uint8), mode="L")
    if flip:
        img = img.transpose(Image.FLIP_LEFT_RIGHT)
    if rotate:
        img = img.rotate(rotate, expand=True, resample=Image.BICUBIC)
    iw, ih = img.size
    scale = min(width / iw, height / ih)
    tw, th = max(1, round(iw * scale)), max(1, round(ih * scale))
    small = img.resize((tw, th), Image.BOX)
    out = np.zeros((height, width), dtype=bool)
    x0, y0 = (width - tw) // 2, (height - th) // 2
    out[y0:y0 + th, x0:x0 + tw] = np.asarray(small) >= threshold * 255
    return out, (x0, y0, tw, th)


def fitted(name, width, height, **kw):
    """Only the mask of `mask`."""
    return mask(name, width, height, **kw)[0]
