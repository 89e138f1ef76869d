#!/usr/bin/python3
"""Checks every picture of the game: exact size, and only its screen's 16 colours.

    check.py [ART_DIR]

Exits 1 and names each picture that fails; prints one line with the count otherwise.
"""

import pathlib
import re
import sys

from PIL import Image

import palettes

ART = pathlib.Path(__file__).resolve().parent.parent
ICON = (41, 41)

# file pattern (relative to art/): (size, palette)
RULES = [
    (r"items/[a-z0-9_]+\.png", ICON, palettes.PLAY),
    (r"verbs/(walk|examine|take|drop|turn|read|open|use|cast|combine)\.png", ICON, palettes.PLAY),
    (r"menu/(back|load|save|restart|info|quit)\.png", ICON, palettes.PLAY),
    (r"cross/(centre|(north|east|south|west)_(open|closed))\.png", (30, 30), palettes.PLAY),
    (r"places/[a-z_]+\.png", (195, 96), palettes.PLAY),
    (r"logo\.png", (192, 68), palettes.PLAY),
    (r"sign\.png", (192, 194), palettes.WARM),
    (r"title\.png", (328, 281), palettes.BLUE),
    (r"guys\.png", (320, 200), palettes.ENDING),
]

VERBS = ["walk", "examine", "take", "drop", "turn", "read", "open", "use", "cast", "combine"]
MENU = ["back", "load", "save", "restart", "info", "quit"]
CROSS = ["centre"] + [f"{d}_{s}" for s in ("open", "closed")
                      for d in ("north", "east", "south", "west")]
PLACES = ["village_square", "village_street", "inn", "smithy", "churchyard", "fields",
          "forest_edge", "deep_forest", "forest_hut", "river", "marsh", "bog",
          "mine_entrance", "mine_tunnel", "cavern", "mountains", "castle_gate",
          "castle_yard", "throne_room", "tower_room"]
REQUIRED = ([f"verbs/{v}.png" for v in VERBS] + [f"menu/{m}.png" for m in MENU]
            + [f"cross/{x}.png" for x in CROSS] + [f"places/{p}.png" for p in PLACES]
            + ["items/plain.png", "logo.png", "sign.png", "title.png", "guys.png"])


def rule_for(rel):
    for pattern, size, palette in RULES:
        if re.fullmatch(pattern, rel):
            return size, palette
    return None


def problems(path, rel):
    rule = rule_for(rel)
    if rule is None:
        return ["not a picture the game knows"]
    size, palette = rule
    img = Image.open(path)
    out = []
    if img.size != size:
        out.append(f"size {img.size[0]} x {img.size[1]}, not {size[0]} x {size[1]}")
    if img.mode not in ("RGB", "P"):
        out.append(f"mode {img.mode}, not RGB or indexed")
        return out
    allowed = set(palette)
    used = {c for _, c in img.convert("RGB").getcolors(maxcolors=1 << 24)}
    stray = used - allowed
    if stray:
        out.append(f"{len(stray)} colours outside its palette, e.g. {sorted(stray)[0]}")
    return out


def item_icons(art):
    """Icon paths that the game's item list names (art/items/....png)."""
    toml = art.parent / "items.toml"
    if not toml.exists():
        return []
    return sorted(set(re.findall(r'"art/(items/[^"]+\.png)"', toml.read_text())))


def check(art=ART):
    failures = []
    pictures = sorted(p for p in art.rglob("*.png") if "generator" not in p.parts)
    rels = {p.relative_to(art).as_posix(): p for p in pictures}
    for rel in REQUIRED + item_icons(art):
        if rel not in rels:
            failures.append(f"{rel}: missing")
    for rel, path in rels.items():
        failures += [f"{rel}: {msg}" for msg in problems(path, rel)]
    return len(rels), failures


def main():
    art = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ART
    count, failures = check(art)
    for f in failures:
        print(f)
    if failures:
        print(f"{len(failures)} problems in {count} pictures")
        return 1
    print(f"{count} pictures: sizes and colours correct")
    return 0


if __name__ == "__main__":
    sys.exit(main())
