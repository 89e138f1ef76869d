#!/usr/bin/python3
"""Paints every picture of Torvina into games/torvina/art/ and checks them.

    make_art.py [GROUP...] [--sheets DIR]

GROUP is one of verbs, menu, cross, logo, places, items, sign, title, guys (default:
all). --sheets writes enlarged contact sheets of what was painted into DIR (default
generator/sheets/, which git ignores), for looking at the pictures.
"""

import argparse
import pathlib
import sys

import check
import credits
import pictograms
import sheets

ART = pathlib.Path(__file__).resolve().parent.parent


# Each group names its pictures and the function that paints each one.

def _verbs():
    import ui_icons
    return {f"verbs/{k}.png": f for k, f in ui_icons.VERBS.items()}


def _menu():
    import ui_icons
    return {f"menu/{k}.png": f for k, f in ui_icons.MENU.items()}


def _cross():
    import cross
    return {f"cross/{k}.png": (lambda k=k: cross.pieces()[k]) for k in check.CROSS}


def _logo():
    import logo
    return {"logo.png": logo.paint}


def _places():
    import places
    return {f"places/{k}.png": f for k, f in places.PLACES.items()}


def _items():
    import items
    keys = items.item_keys()
    if "plain" not in keys:
        keys.append("plain")
    return {f"items/{k}.png": (lambda k=k: items.paint_one(k)) for k in keys}


def _sign():
    import screens
    return {"sign.png": screens.sign}


def _title():
    import screens
    return {"title.png": screens.title}


def _guys():
    import screens
    return {"guys.png": screens.guys}


GROUPS = {"verbs": _verbs, "menu": _menu, "cross": _cross, "logo": _logo,
          "places": _places, "items": _items, "sign": _sign, "title": _title,
          "guys": _guys}

SHEET = {  # group: (columns, scale, in a board cell)
    "verbs": (5, 4, True), "menu": (6, 4, True), "cross": (5, 4, False),
    "logo": (1, 3, False), "places": (4, 2, False), "items": (10, 3, True),
    "sign": (1, 2, False), "title": (1, 2, False), "guys": (1, 2, False),
}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("groups", nargs="*", choices=[[], *GROUPS], default=[])
    ap.add_argument("--sheets", type=pathlib.Path,
                    default=pathlib.Path(__file__).resolve().parent / "sheets")
    args = ap.parse_args()
    groups = args.groups or list(GROUPS)
    for g in groups:
        painted = GROUPS[g]()
        images = []
        for rel, paint in painted.items():
            pictograms.begin(rel)
            images.append(paint().save(ART / rel))
        cols, scale, in_cell = SHEET[g]
        sheets.sheet(images, args.sheets / f"{g}.png", cols=cols, scale=scale,
                     in_cell=in_cell)
        print(f"{g}: {len(painted)} pictures")
    if not args.groups:
        credits.write(ART / "CREDITS.md", pictograms.USED_BY)
        print("credits: CREDITS.md written")
    count, failures = check.check(ART)
    for f in failures:
        print(f)
    print(f"check: {count} pictures, {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
