"""Enlarged contact sheets of the pictures, for looking at them (not shipped)."""

import pathlib

from PIL import Image, ImageDraw

import palettes

# the board cell's face and its lit and shaded bevel, in the play screen's colours
GREY = palettes.colour(palettes.GREY)
LIGHT = palettes.colour(palettes.WHITE)
DARK = palettes.colour(palettes.DARK_GREY)


def cell(icon, pad=3):
    """An icon inside a raised grey board cell, as the play screen shows it."""
    w, h = icon.size
    out = Image.new("RGB", (w + 2 * pad, h + 2 * pad), GREY)
    d = ImageDraw.Draw(out)
    d.line([(0, h + 2 * pad - 1), (0, 0), (w + 2 * pad - 1, 0)], fill=LIGHT, width=2)
    d.line([(1, h + 2 * pad - 1), (w + 2 * pad - 1, h + 2 * pad - 1), (w + 2 * pad - 1, 1)],
           fill=DARK, width=2)
    out.paste(icon.convert("RGB"), (pad, pad))
    return out


def sheet(images, path, cols=8, scale=4, gap=4, background=palettes.colour(palettes.FIELD),
          in_cell=False):
    images = [cell(i) if in_cell else i.convert("RGB") for i in images]
    if not images:
        return
    w = max(i.size[0] for i in images)
    h = max(i.size[1] for i in images)
    rows = (len(images) + cols - 1) // cols
    out = Image.new("RGB", (cols * (w + gap) + gap, rows * (h + gap) + gap), background)
    for k, img in enumerate(images):
        out.paste(img, (gap + (k % cols) * (w + gap), gap + (k // cols) * (h + gap)))
    out = out.resize((out.size[0] * scale, out.size[1] * scale), Image.NEAREST)
    path = pathlib.Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    out.save(path)
