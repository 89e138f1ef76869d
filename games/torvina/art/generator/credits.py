"""Writes art/CREDITS.md: where each picture's pictograms and fonts came from."""

import collections

from pictogram_authors import AUTHORS, NAMES

HEADER = """# Torvina: art credits

All pictures in this folder are painted by the generator in `generator/` (see its
README.md); this file is written by it too (`make_art.py` with no group named), so
it always lists what the pictures really use.

## Pictogram set

Many icons and some figures in the location pictures are drawn from pictograms of the
**game-icons.net** set, taken from the npm package `@iconify-json/game-icons`
(version 1.2.4). The set is licensed under the Creative Commons Attribution 3.0
Unported licence (CC BY 3.0, https://creativecommons.org/licenses/by/3.0/); its icons
are by the authors named below (https://game-icons.net). We changed every pictogram we
used: cut to its ink, scaled to a few dozen pixels, thresholded, recoloured into the
play screen's sixteen colours, given outlines, shading and often combined with other
shapes or with parts of our own.

## Fonts

The lettering is rendered from fonts installed from Debian packages, under the SIL
Open Font License 1.1:

- the logo and the title's TORVINA: *Lobster* by Pablo Impallari (fonts-lobster);
- the studio's sign MORVANE: *Averia Serif GWF* by Dan Sayers (fonts-averia-serif-gwf).

The pictures contain only rendered letters, no font data.

## Everything else

Scenes, buildings, landscapes, people's busts and all remaining shapes are our own,
drawn by the generator's code.

"""


def write(path, used_by):
    by_icon = collections.defaultdict(list)
    for picture, icons in used_by.items():
        for icon in icons:
            by_icon[icon].append(picture)
    missing = sorted(i for i in by_icon if i not in AUTHORS)
    if missing:
        raise SystemExit("no author recorded in pictogram_authors.py for: " + ", ".join(missing))
    lines = [HEADER, "## Which pictogram is in which picture\n",
             "| pictogram (game-icons.net) | author | used in |", "|---|---|---|"]
    for icon in sorted(by_icon):
        author = AUTHORS[icon]
        pics = ", ".join(f"`{p}`" for p in sorted(by_icon[icon]))
        lines.append(f"| {icon} (`{author}/{icon}`) | {NAMES[author]} | {pics} |")
    authors = sorted({NAMES[AUTHORS[i]] for i in by_icon})
    lines += ["", "Authors of the pictograms used: " + ", ".join(authors) + ".", ""]
    path.write_text("\n".join(lines))
