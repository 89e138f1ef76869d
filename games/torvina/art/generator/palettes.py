"""The four screens' colour tables, as 8-bit RGB.

The screens are set through 6-bit colour registers; a register value v shows as the
8-bit value (v << 2) | (v >> 4), which is what the PNGs hold.
"""


def _to8(v):
    return (v << 2) | (v >> 4)


def _table(rows):
    return [tuple(_to8(max(0, min(63, c))) for c in row) for row in rows]


# The play screen: icons, verb and menu icons, the compass cross, location pictures,
# the logo. Colour 1 is the screen's field colour.
PLAY = _table([
    (0, 0, 0),      # 0 black
    (0, 0, 30),     # 1 dark blue (field)
    (0, 42, 0),     # 2 green
    (0, 42, 42),    # 3 cyan
    (42, 0, 0),     # 4 red
    (48, 32, 16),   # 5 tan
    (42, 21, 0),    # 6 brown
    (42, 42, 42),   # 7 light grey
    (21, 21, 21),   # 8 dark grey
    (21, 21, 63),   # 9 light blue
    (21, 63, 21),   # 10 light green
    (21, 63, 63),   # 11 light cyan
    (63, 35, 30),   # 12 skin pink
    (35, 20, 18),   # 13 dark reddish brown
    (63, 63, 21),   # 14 yellow
    (63, 63, 63),   # 15 white
])

# The studio's sign: black through dark red to a warm orange-gold.
# Colour 0 is the background, which the fades never change: it stays black.
WARM = _table([(0, 0, 0)] + [(63 - 4 * (15 - j), 42 - 4 * (15 - j), 21 - 4 * (15 - j)) for j in range(1, 16)])

# The title picture: black to bright azure.
BLUE = _table([(0, 0, 0)] + [(0, (63 - 4 * (15 - j)) // 2, 63 - 4 * (15 - j)) for j in range(1, 16)])

# The closing picture, seen under the text that fades in below it.
ENDING = _table([(i, 2 * i, 4 * i) for i in range(16)])

# Names for the play palette's indices, used by the drawing code.
BLACK, NAVY, GREEN, CYAN, RED, TAN, BROWN, GREY = range(8)
DARK_GREY, BLUE_L, GREEN_L, CYAN_L, SKIN, MAROON, YELLOW, WHITE = range(8, 16)
FIELD = NAVY  # the play screen's background, around the pictures and icons


def colour(c, palette=PLAY):
    """A palette index or an (r, g, b) tuple as an (r, g, b) tuple."""
    if isinstance(c, int):
        return palette[c]
    return tuple(c)
