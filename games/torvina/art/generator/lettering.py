"""Words as pixel masks, from Debian's fonts (OFL: see CREDITS.md).

Text is drawn four times larger, cut to its ink, scaled into the box asked for and
thresholded, like the pictograms.
"""

import pathlib

import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONTS = {
    # fonts-lobster: the logo's and the title's fairy-tale lettering
    "fairy": "/usr/share/fonts/opentype/lobster/lobster.otf",
    # fonts-averia-serif-gwf: the studio's name on its sign
    "serif": "/usr/share/fonts/truetype/averia-gwf/AveriaSerifGWF-Bold.ttf",
}


def _font(kind, size):
    path = pathlib.Path(FONTS[kind])
    if not path.exists():
        raise SystemExit(f"{path} is missing: install the font package named in README.md")
    return ImageFont.truetype(str(path), size)


def text_mask(text, width, height, kind="fairy", threshold=0.5, spacing=0, stretch=None):
    """The text as large as fits width x height (or stretched to fill it), centred.

    Returns (mask, (x0, y0, w, h)) with the box the ink occupies."""
    size = 400
    font = _font(kind, size)
    pad = size // 2
    if spacing:
        widths = [font.getlength(ch) for ch in text]
        total = int(sum(widths) + spacing * size * (len(text) - 1)) + 2 * pad
    else:
        total = int(font.getlength(text)) + 2 * pad
    img = Image.new("L", (total, size * 2), 0)
    d = ImageDraw.Draw(img)
    if spacing:
        x = pad
        for ch, w in zip(text, widths):
            d.text((x, pad // 2), ch, font=font, fill=255)
            x += w + spacing * size
    else:
        d.text((pad, pad // 2), text, font=font, fill=255)
    arr = np.asarray(img)
    ys, xs = np.nonzero(arr > 8)
    img = img.crop((xs.min(), ys.min(), xs.max() + 1, ys.max() + 1))
    iw, ih = img.size
    if stretch:
        tw, th = width, height
    else:
        scale = min(width / iw, height / ih)
        tw, th = max(1, round(iw * scale)), max(1, round(ih * scale))
    small = img.resize((tw, th), Image.BOX)
    out = np.zeros((height, width), dtype=bool)
    x0, y0 = (width - tw) // 2, (height - th) // 2
    out[y0:y0 + th, x0:x0 + tw] = np.asarray(small) >= threshold * 255
    return out, (x0, y0, tw, th)
