#!/usr/bin/env python3
"""Writes common/font_data.cpp, the glyph table of the stroked font.

The glyphs come from the Hershey fonts as Debian's hershey-fonts-data package installs
them (Roman simplex for ASCII, Greek simplex and the mathematical sets for the Greek and
mathematical characters). The Czech and Slovak letters are a base letter plus accents
drawn here; the box, shade and block characters are built here on a 16 x 32 cell so that
neighbours join. The character set is read from platform/codepage.cpp.

    tools/make_font.py [--fonts /usr/share/hershey-fonts] [--out common/font_data.cpp]

Coordinates are Hershey units: x from the glyph's left bearing (0) to its advance, y from
-16 (top of the cell) to +16 (bottom), baseline +9, capital top -12, x-height -5.
"""

import argparse
import pathlib
import re
import sys
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parent.parent
CELL_TOP, CELL_BOTTOM = -16, 16
X_HEIGHT = -5
PEN_UP = -128
BOX_ADVANCE = 16  # box, shade and block characters; the same as a blank
MIN_ADVANCE = 8   # even at size 1 a glyph on its own covers a column
MAX_ADVANCE = 63  # kMaxAdvance of common/font_data.h: the drawing code scales 0..63 units


class Glyph:
    """An advance and a list of strokes (polylines of at least two points)."""

    def __init__(self, advance, strokes):
        self.advance = advance
        self.strokes = [list(s) for s in strokes if s]

    def points(self):
        return [p for s in self.strokes for p in s]

    def plus(self, strokes, advance=None):
        return Glyph(self.advance if advance is None else advance, self.strokes + strokes)


# ---- Hershey files ----

def read_jhf(path):
    """The 96 glyphs of a .jhf file (ASCII 32..127) as Glyphs with x from the left bearing."""
    glyphs = []
    for line in path.read_text(encoding="latin-1").splitlines():
        if not line.strip():
            continue
        count = int(line[5:8])
        body = line[8:]
        left, right = ord(body[0]) - 82, ord(body[1]) - 82
        strokes = [[]]
        for i in range(1, count):
            pair = body[2 * i:2 * i + 2]
            if pair == " R":
                strokes.append([])
            else:
                strokes[-1].append((ord(pair[0]) - 82 - left, ord(pair[1]) - 82))
        glyphs.append(Glyph(right - left, strokes))
    if len(glyphs) != 96:
        sys.exit(f"{path}: expected 96 glyphs, found {len(glyphs)}")
    return glyphs


class Sources:
    def __init__(self, folder):
        self.folder = folder
        self.files = {}

    def glyph(self, font, char):
        if font not in self.files:
            self.files[font] = read_jhf(self.folder / f"{font}.jhf")
        return self.files[font][ord(char) - 32]


# ---- the character set ----

def read_code_page():
    """Unicode character of each Kamenický code 128..255, from platform/codepage.cpp."""
    text = (ROOT / "platform" / "codepage.cpp").read_text(encoding="utf-8")
    table = re.search(r"kUpperHalf = \{(.*?)\};", text, re.S).group(1)
    table = re.sub(r"//[^\n]*", "", table)
    chars = []
    for m in re.finditer(r"U'(\\u[0-9A-Fa-f]{4}|[^'])'", table):
        token = m.group(1)
        chars.append(chr(int(token[2:], 16)) if token.startswith("\\u") else token)
    if len(chars) != 128:
        sys.exit(f"codepage.cpp: expected 128 characters, found {len(chars)}")
    return {128 + i: c for i, c in enumerate(chars)}


# ---- shapes ----

def dot(x, y):
    """A diamond of radius 1, like the dot of the Hershey i."""
    return [(x, y - 1), (x + 1, y), (x, y + 1), (x - 1, y), (x, y - 1)]


def shifted(glyph, dx, dy):
    return Glyph(glyph.advance, [[(x + dx, y + dy) for x, y in s] for s in glyph.strokes])


def halved(glyph, left, top):
    """The glyph at half size with its ink's top-left corner at (left, top)."""
    pts = glyph.points()
    x0, y0 = min(x for x, _ in pts), min(y for _, y in pts)
    return [[(left + (x - x0 + 1) // 2, top + (y - y0 + 1) // 2) for x, y in s]
            for s in glyph.strokes]


def centre(glyph):
    """Middle of the ink above the descenders; accents are centred on it."""
    xs = [x for x, y in glyph.points() if y <= 9]
    return (min(xs) + max(xs) + 1) // 2


# Accent zones: over lowercase from y -12 to -8, over capitals and ascenders from -16 to
# -14 (flatter, so they stay inside the cell).
def accent(mark, c, high):
    if mark == "acute":
        return [[(c - 1, -14), (c + 3, -16)]] if high else [[(c - 1, -8), (c + 2, -12)]]
    if mark == "caron":
        return ([[(c - 3, -16), (c, -14), (c + 3, -16)]] if high
                else [[(c - 3, -12), (c, -8), (c + 3, -12)]])
    if mark == "circumflex":
        return ([[(c - 3, -14), (c, -16), (c + 3, -14)]] if high
                else [[(c - 3, -8), (c, -12), (c + 3, -8)]])
    if mark == "ring":
        if high:
            return [[(c - 1, -16), (c + 1, -16), (c + 2, -15), (c + 1, -14), (c - 1, -14),
                     (c - 2, -15), (c - 1, -16)]]
        return [[(c - 1, -12), (c + 1, -12), (c + 2, -11), (c + 2, -9), (c + 1, -8),
                 (c - 1, -8), (c - 2, -9), (c - 2, -11), (c - 1, -12)]]
    if mark == "diaeresis":
        return [dot(c - 4, -15), dot(c + 4, -15)] if high else [dot(c - 3, -10), dot(c + 3, -10)]
    raise ValueError(mark)


COMBINING = {"0301": "acute", "030C": "caron", "030A": "ring", "0308": "diaeresis",
             "0302": "circumflex"}
CARON_BESIDE = set("ďťľĽ")  # the caron is an apostrophe beside the ascender


def accented(src, char):
    base_hex, mark_hex = unicodedata.decomposition(char).split()
    base_char, mark = chr(int(base_hex, 16)), COMBINING[mark_hex]
    base = src.glyph("rowmans", base_char)
    if base_char == "i":  # the accent takes the place of the dot
        base = Glyph(base.advance, [s for s in base.strokes if min(y for _, y in s) >= X_HEIGHT])
    if char in CARON_BESIDE:
        stem = max(x for x, y in base.points() if y < X_HEIGHT)
        mark_strokes = [[(stem + 2, -12), (stem + 3, -12), (stem + 3, -10), (stem + 2, -8)]]
        return base.plus(mark_strokes, max(base.advance, stem + 5))
    high = base_char.isupper() or base_char == "l"
    return base.plus(accent(mark, centre(base), high))


def box_arms(char):
    """Weights (0 none, 1 single, 2 double) of the up, down, left and right arms, read from
    the character's Unicode name, e.g. BOX DRAWINGS VERTICAL SINGLE AND LEFT DOUBLE."""
    words = unicodedata.name(char).split()[2:]
    weight_of = {"LIGHT": 1, "SINGLE": 1, "DOUBLE": 2}
    directions = {"UP": "U", "DOWN": "D", "LEFT": "L", "RIGHT": "R", "VERTICAL": "UD",
                  "HORIZONTAL": "LR"}
    overall = weight_of.get(words[0], 0)
    arms = {}
    for part in " ".join(words).split(" AND "):
        tokens = part.split()
        weight = next((weight_of[t] for t in tokens if t in weight_of), overall)
        for t in tokens:
            for d in directions.get(t, ""):
                arms[d] = weight
    return arms


def arm_lines(arm, weight, arms, crossing):
    """Lines of one arm as (offset across the arm, how far past the centre toward the arm's
    end the line starts). crossing is the weight of the arms across this one. A single arm
    meets a double crossing at its near line where the crossing runs on (the stub of ╟), at
    its far line where it turns (╓), and runs straight through where the opposite arm goes
    on (╫). Each line of a double arm meets a double crossing at the near line where the
    crossing has an arm on that side (╬ is four corners) and at the far line where it has
    none (the outside of ╔)."""
    d = 2
    opposite = {"U": "D", "D": "U", "L": "R", "R": "L"}[arm]
    sides = ("L", "R") if arm in "UD" else ("U", "D")
    if weight == 1:
        if crossing < 2 or opposite in arms:
            return [(0, 0)]
        return [(0, d if all(s in arms for s in sides) else -d)]
    lines = []
    for offset, side in zip((-d, d), sides):
        if crossing < 2:
            start = 0
        elif side in arms:
            start = d
        else:
            start = 0 if opposite in arms else -d
        lines.append((offset, start))
    return lines


def box(char):
    """Single lines on the cell's middle, double lines 2 units either side of it; arms run
    to the cell's edges so that neighbouring characters join."""
    arms = box_arms(char)
    cx, cy = BOX_ADVANCE // 2, 0
    vertical = max(arms.get("U", 0), arms.get("D", 0))
    horizontal = max(arms.get("L", 0), arms.get("R", 0))
    strokes = []
    for arm, weight in arms.items():
        crossing = horizontal if arm in "UD" else vertical
        for offset, start in arm_lines(arm, weight, arms, crossing):
            if arm == "R":
                strokes.append([(cx + start, cy + offset), (BOX_ADVANCE, cy + offset)])
            elif arm == "L":
                strokes.append([(cx - start, cy + offset), (0, cy + offset)])
            elif arm == "D":
                strokes.append([(cx + offset, cy + start), (cx + offset, CELL_BOTTOM)])
            else:
                strokes.append([(cx + offset, cy - start), (cx + offset, CELL_TOP)])
    return Glyph(BOX_ADVANCE, strokes)


def hatch(families, spacing):
    """Diagonal lines across the cell: for family 1 ("/") x + y, for family -1 ("\\") x - y,
    a multiple of spacing. They stop one unit short of the right and bottom edges, where
    the next cell's lines go on, so the pattern repeats from one cell to the next."""
    strokes = []
    for family in families:
        for c in range(-64, 65, spacing):
            # y = family * (c - x) within x 0..15, y -16..15
            if family > 0:
                x0, x1 = max(0, c - CELL_BOTTOM + 1), min(BOX_ADVANCE - 1, c - CELL_TOP)
            else:
                x0, x1 = max(0, c + CELL_TOP), min(BOX_ADVANCE - 1, c + CELL_BOTTOM - 1)
            if x1 >= x0:
                strokes.append([(x, family * (c - x)) for x in (x0, x1)])
    return Glyph(BOX_ADVANCE, strokes)


def filled(x0, y0, x1, y1, advance=BOX_ADVANCE):
    """Dense hatching: a horizontal line on every unit row."""
    return Glyph(advance, [[(x0, y), (x1, y)] for y in range(y0, y1 + 1)])


def drawn(advance, *strokes):
    return Glyph(advance, strokes)


def made_here(src, char):
    """Glyphs not in the Roman simplex set or not as we want them there."""
    g = src.glyph
    # the sharp s shares its code with beta and is drawn as beta
    greek = {"α": "a", "ß": "b", "Γ": "C", "π": "p", "Σ": "R", "σ": "r", "µ": "l", "τ": "s",
             "Φ": "U", "Θ": "H", "Ω": "X", "δ": "d", "φ": "u", "ε": "e"}
    if char in greek:
        return g("greeks", greek[char])
    maths = {"∞": "_", "∩": "g", "≡": "@", "±": "!", "÷": "x", "√": "b"}
    if char in maths:
        return g("mathlow", maths[char])
    if char == "·":  # a full stop raised to the middle of the x-height
        return shifted(g("rowmans", "."), 0, -8)
    if char in "≤≥":  # the sets have them over a double bar; keep one, centred on the axis
        source = g("mathlow", "&" if char == "≤" else "'")
        return shifted(Glyph(source.advance, source.strokes[:2]), 0, 4)
    if char == "≈":
        tilde = g("rowmans", "~")
        wave = tilde.strokes[0]
        return Glyph(tilde.advance, [[(x, y - 3) for x, y in wave], [(x, y + 3) for x, y in wave]])
    if char == "°":
        return g("rowmans", "\x7f")
    if char == "§":
        return g("symbolic", "i")
    if char == "^":
        return drawn(16, [(4, -6), (8, -11), (12, -6)])
    if char == "\x7f":  # shown as a house, like the PC's character set
        return drawn(16, [(3, 9), (3, -1), (8, -6), (13, -1), (13, 9), (3, 9)])
    if char == "¼":
        return Glyph(22, halved(g("rowmans", "1"), 2, -12) + halved(g("rowmans", "4"), 12, -2)
                     + [[(16, -12), (6, 9)]])
    if char == "«":
        return drawn(15, [(7, -1), (3, 3), (7, 7)], [(12, -1), (8, 3), (12, 7)])
    if char == "»":
        return drawn(15, [(3, -1), (7, 3), (3, 7)], [(8, -1), (12, 3), (8, 7)])
    if char == "ⁿ":
        return Glyph(12, halved(g("rowmans", "n"), 2, -12))
    if char == "²":
        return Glyph(12, halved(g("rowmans", "2"), 2, -12))
    if char in "⌠⌡":
        top = [(8, 16), (8, -9), (9, -12), (10, -14), (12, -15), (13, -14)]
        if char == "⌡":
            top = [(BOX_ADVANCE - x, -y) for x, y in top]
        return drawn(BOX_ADVANCE, top)
    if char == "∙":
        return Glyph(10, [[(4, -2), (6, -2)], [(3, -1), (7, -1)], [(3, 0), (7, 0)],
                          [(4, 1), (6, 1)]])
    shades = {"░": ((1,), 8), "▒": ((1, -1), 8), "▓": ((1, -1), 4)}
    if char in shades:
        return hatch(*shades[char])
    blocks = {"█": (0, CELL_TOP, BOX_ADVANCE, CELL_BOTTOM),
              "▄": (0, 0, BOX_ADVANCE, CELL_BOTTOM), "▀": (0, CELL_TOP, BOX_ADVANCE, -1),
              "▌": (0, CELL_TOP, 7, CELL_BOTTOM), "▐": (8, CELL_TOP, BOX_ADVANCE, CELL_BOTTOM),
              "■": (4, -3, 12, 5)}
    if char in blocks:
        return filled(*blocks[char])
    return None


def glyph_for(src, char):
    made = made_here(src, char)
    if made is not None:
        return made
    if "\u2500" <= char <= "\u257f":
        return box(char)
    if unicodedata.decomposition(char):
        return accented(src, char)
    if char < "\x7f":
        return src.glyph("rowmans", char)
    sys.exit(f"no glyph for U+{ord(char):04X}")


def checked(code, glyph):
    """Refuses a glyph that leaves its cell (x 0..advance, y -16..16) or is too narrow or too
    wide; a stroke of one point becomes one of two."""
    if not MIN_ADVANCE <= glyph.advance <= MAX_ADVANCE:
        sys.exit(f"code {code}: advance {glyph.advance}")
    strokes = []
    for s in glyph.strokes:
        for x, y in s:
            if not (0 <= x <= glyph.advance and CELL_TOP <= y <= CELL_BOTTOM):
                sys.exit(f"code {code}: point ({x}, {y}) outside the cell")
        strokes.append(s if len(s) > 1 else s * 2)
    return Glyph(glyph.advance, strokes)


# ---- output ----

def describe(char):
    if char == "\x7f":
        return "house"
    return f"{char} {unicodedata.name(char, '').lower()}"


def write(glyphs, chars, out):
    lines = [
        "// Glyph table of the stroked font, written by tools/make_font.py from the Hershey",
        "// fonts (see NOTICE); do not edit by hand. Points are (x, y) in Hershey units, x from",
        "// the left bearing, y from -16 (cell top) to 16; x == kPenUp lifts the pen.",
        '#include "common/font_data.h"',
        "",
        "namespace graph::font::data {",
        "",
        "const Glyph kGlyphs[kGlyphCount + 1] = {",
    ]
    offset = 0
    for code, g in glyphs:
        lines.append(f"    {{{offset}, {g.advance}}},  // {code} {describe(chars[code])}")
        offset += sum(len(s) for s in g.strokes) + max(0, len(g.strokes) - 1)
    if offset > 0xFFFF:
        sys.exit(f"{offset} points do not fit the 16-bit offsets")
    lines.append(f"    {{{offset}, 0}},")
    lines += ["};", "", "const Point kPoints[] = {"]
    for code, g in glyphs:
        items = []
        for i, s in enumerate(g.strokes):
            if i:
                items.append(f"{{{PEN_UP}, 0}}")
            items += [f"{{{x}, {y}}}" for x, y in s]
        lines.append(f"    // {code}")
        row = "   "
        for item in items:
            if len(row) + len(item) + 2 > 92:
                lines.append(row)
                row = "   "
            row += f" {item},"
        if items:
            lines.append(row)
    lines += ["};", "", "}  // namespace graph::font::data", ""]
    out.write_text("\n".join(lines), encoding="utf-8")
    return offset


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", type=pathlib.Path,
                        default=pathlib.Path("/usr/share/hershey-fonts"))
    parser.add_argument("--out", type=pathlib.Path, default=ROOT / "common" / "font_data.cpp")
    args = parser.parse_args()
    src = Sources(args.fonts)
    chars = {c: chr(c) for c in range(32, 128)}
    chars.update(read_code_page())
    glyphs = [(code, checked(code, glyph_for(src, chars[code]))) for code in range(32, 255)]
    points = write(glyphs, chars, args.out)
    print(f"{args.out}: {len(glyphs)} glyphs, {points} points")


if __name__ == "__main__":
    main()
