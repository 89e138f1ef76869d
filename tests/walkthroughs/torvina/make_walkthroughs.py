#!/usr/bin/env python3
"""Writes Torvina's walkthrough scripts (korvex input scripts) from a plan of commands.

The plan names commands the way a player thinks of them ("examine the tombstone", "walk
north"); this tool turns each into the clicks on the board that form it. To know in which
slot an item lies after every command, it follows the world through the game source
(games/torvina/*.toml) with the engine's rules for taking, putting down, rule effects,
closing gaps, the lock and the special pair. A command whose items are not where the plan
says stops the tool, so a changed game shows up here before it shows up as a failed run.

    make_walkthroughs.py [GAME_SOURCE_DIR [OUT_DIR]]

The lock's code depends on the run's seed: the plans are written for --seed 1, whose
inscription the winning walkthrough captures and checks (see CODE below).
"""
import os
import sys
import tomllib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "../../../games/torvina")
OUT = sys.argv[2] if len(sys.argv) > 2 else HERE

# The tombstone's inscription with --seed 1; the winning walkthrough captures it.
SEED1_INSCRIPTION = "AABCCDDDDE"

EXIT_BITS = {"north": 1, "east": 2, "south": 4, "west": 8}
STEP = {"north": (0, -1), "east": (1, 0), "south": (0, 1), "west": (-1, 0)}
ARM = {"north": (317, 22), "east": (346, 51), "south": (317, 80), "west": (288, 51)}
VERBS = {}


class Stop(Exception):
    pass


def load(path):
    with open(os.path.join(SOURCE, path), "rb") as f:
        return tomllib.load(f)


class Game:
    """The game's tables as the kit numbers them."""

    def __init__(self):
        items = load("items.toml")["items"]
        taken = {v["number"] for v in items.values() if "number" in v}
        self.number = {}
        free = 1
        for key, value in items.items():
            if "number" in value:
                self.number[key] = value["number"]
                continue
            while free in taken:
                free += 1
            self.number[key] = free
            taken.add(free)
        self.key = {n: k for k, n in self.number.items()}
        self.take = {self.number[k]: v.get("take", False) for k, v in items.items()}
        for key, value in load("verbs.toml")["verbs"].items():
            VERBS[key] = value["number"]
        self.places = load("places.toml")["places"]
        self.place_number = {k: (v["at"][1] - 1) * 10 + v["at"][0] for k, v in self.places.items()}
        self.single = {}
        self.pair = {}
        for rule in load("rules.toml")["rule"]:
            verb = VERBS[rule["verb"]] if isinstance(rule["verb"], str) else rule["verb"]
            if verb == 10:
                a, b = sorted(self.number[i] for i in rule["items"])
                self.pair[(a, b)] = self.record(rule, (a, b))
            else:
                self.single[(verb, self.number[rule["item"]])] = self.record(rule, None)

    def place(self, where):
        return 0 if where == "here" else self.place_number[where]

    def record(self, rule, pair):
        r = {"message": rule.get("message", 0), "picked": 0, "removes": [], "adds": [],
             "exits": None, "ending": rule.get("ending", 0)}
        if pair:
            consumed = {self.number[i] for i in rule.get("consume", [])}
            r["picked"] = (1 if pair[0] in consumed else 0) + (2 if pair[1] in consumed else 0)
        elif "replace" in rule:
            r["picked"] = self.number[rule["replace"]]
        elif rule.get("consume"):
            r["picked"] = 1
        r["removes"] = [(self.number[x["item"]], self.place(x["from"])) for x in rule.get("remove", [])]
        r["adds"] = [(self.number[x["item"]], self.place(x["to"])) for x in rule.get("add", [])]
        if "exits" in rule:
            e = rule["exits"]
            value = sum(EXIT_BITS[d] for d in e["set"]) + (64 if e.get("visited") else 0)
            r["exits"] = (self.place_number[e["place"]], value)
        return r


class World:
    """The world state and the engine's operations on it."""

    def __init__(self, game, flags):
        self.g = game
        self.flags = flags
        self.cells = {}
        for x in range(1, 11):
            for y in range(1, 11):
                self.cells[(x, y)] = [0, [0] * 10]
        for key, p in game.places.items():
            cell = self.cells[tuple(p["at"])]
            cell[0] = sum(EXIT_BITS[d] for d in p.get("exits", []))
            for k, item in enumerate(p.get("items", [])):
                cell[1][k] = game.number[item] if item else 0
        self.inv = [0] * 10
        self.inv[0] = 9
        self.hero = (5, 8)
        self.spells = 0
        self.last_free = 0
        self.ending = 0
        self.message = None
        self.mark()

    # -- slots
    def row(self, target):
        return self.inv if target == "inv" else self.cells[target][1]

    def free_slot(self, target):
        slots = self.row(target)
        k = next((i + 1 for i, v in enumerate(slots) if v == 0), 0)
        self.last_free = k
        return k

    def compact(self, target):
        slots = self.row(target)
        k = self.free_slot(target)
        if k == 0 or k == 10 or slots[k] == 0:
            return
        slots[k - 1:9] = slots[k:10]
        slots[9] = 0

    def at(self, number):
        return ((number - 1) % 10 + 1, (number - 1) // 10 + 1)

    def target(self, place, here):
        return here if place == 0 else self.at(place)

    def remove(self, place, item, here):
        slots = self.row(self.target(place, here))
        if item in slots:
            slots[slots.index(item)] = 0

    def add(self, place, item, here):
        slots = self.row(self.target(place, here))
        if 0 in slots:
            slots[slots.index(0)] = item

    def mark(self):
        cell = self.cells[self.hero]
        if cell[0] < 60:
            cell[0] += 64

    def exits(self):
        v = self.cells[self.hero][0] % 64
        return [d for d, bit in EXIT_BITS.items() if v & bit]

    # -- a walk
    def walk(self, direction):
        if direction not in self.exits():
            raise Stop("no exit %s from %s" % (direction, self.hero))
        dx, dy = STEP[direction]
        self.hero = (self.hero[0] + dx, self.hero[1] + dy)
        self.mark()

    # -- a command: picks are (row, slot) with row 2 the inventory, 3 the items here
    def command(self, verb, picks):
        g = self.g
        objs = []
        for row, slot in picks:
            slots = self.inv if row == 2 else self.cells[self.hero][1]
            objs.append([slots[slot - 1], row, slot])
        last_row, last_slot = picks[-1]
        here = "inv" if last_row == 2 else self.hero
        fate = None
        m = None
        if last_row == 2 and verb == 3:
            m = 11
        elif last_row == 3 and verb == 4:
            m = 12
        if len(objs) == 2 and objs[0][0] > objs[1][0]:
            objs.reverse()
        first = objs[0][0]
        second = objs[1][0] if len(objs) == 2 else 0
        empty = {"message": 0, "picked": 0, "removes": [], "adds": [], "exits": None, "ending": 0}
        if m is None:
            if verb == 10:
                fate = g.pair.get((first, second), empty) if first != second else empty
            else:
                fate = g.single.get((verb, first), empty)
            fate = dict(fate)
            # the room check
            adds = fate["adds"]
            limit = 9 if len(adds) == 2 and adds[0][1] == adds[1][1] else 10
            checks = adds[:1] if limit == 9 else adds
            remove_at = [p for _, p in fate["removes"]] + [0] * (2 - len(fate["removes"]))
            for _, place in checks:
                slots = self.row(self.target(place, here))
                k = next((i + 1 for i, v in enumerate(slots) if v == 0), 11)
                if k > limit and place not in remove_at and fate["picked"] != 1:
                    fate = dict(empty, message=275)
                    break
            m = fate["message"]
        else:
            fate = dict(empty)
        self.message = m
        if m == 0:
            self.message = "random"
        text = None
        picked = fate["picked"]
        if verb == 3 and m != 11 and picked == 0:
            if g.take[first]:
                k = self.free_slot("inv")
                if k == 0:
                    text = "full"
                else:
                    self.cells[self.hero][1][last_slot - 1] = 0
                    self.inv[k - 1] = first
            text = text or "take"
        if verb == 4 and m != 12 and picked == 0:
            k = self.free_slot(self.hero)
            if k:
                self.inv[last_slot - 1] = 0
                self.cells[self.hero][1][k - 1] = first
        if verb == 9 and self.spells != 1:
            self.message = "no spells"
        else:
            if picked:
                def replace(obj, repl, pair):
                    item, row, slot = obj
                    slots = self.inv if row == 2 else self.cells[self.hero][1]
                    if slots[slot - 1] == item:
                        slots[slot - 1] = 0
                        if not pair and repl < 255:
                            slots[slot - 1] = repl
                if verb == 10:
                    if picked in (1, 3):
                        replace(objs[0], 0, True)
                    if picked in (2, 3):
                        replace(objs[1], 0, True)
                else:
                    replace(objs[0], 0 if picked == 1 else picked, False)
            for item, place in fate["removes"]:
                self.remove(place, item, here)
            for item, place in fate["adds"]:
                self.add(place, item, here)
            if fate["exits"]:
                place, value = fate["exits"]
                self.cells[self.at(place)][0] = value
        if verb == 6 and first == 5:
            self.spells = 1
        if verb == 5 and first in (20, 21):
            cell = self.cells[(7, 2)]
            right = all(cell[1][k] != 21 - self.flags[k] for k in range(10))
            if right and cell[0] == 66:
                cell[0] = 70
                self.message = 16
            else:
                self.message = "click"
        if self.last_free > 0:
            if verb == 10 and picked == 1:
                self.compact(self.hero)
            for item, place in fate["removes"][:2]:
                if place:
                    self.compact(self.at(place))
            self.compact("inv")
            self.compact(self.hero)
        if verb == 10 and first == 13 and second == 98:
            self.hero = (self.hero[0], 2)
            self.mark()
        self.ending = fate["ending"]


class Script:
    """Builds the input script while the world follows it."""

    def __init__(self, game, flags, title):
        self.g = game
        self.w = World(game, flags)
        self.lines = ["# " + line for line in title.strip().split("\n")]
        self.lines += ["", "# the banner, the title's fades, a key in its hold, the first fade",
                       "wait 3100", "key space", "wait 1500"]

    def emit(self, *lines):
        self.lines.extend(lines)

    def note(self, text):
        self.lines += ["", "# " + text]

    def click(self, x, y, wait=300):
        self.emit("click %d %d" % (x, y), "wait %d" % wait)

    def cell(self, column, row):
        self.click(50 * (column - 1) + 93, 50 * (row - 1) + 123)

    def go(self, *directions):
        for d in directions:
            self.w.walk(d)
            self.click(*ARM[d])

    def find(self, key, where):
        number = self.g.number[key]
        slots = self.w.inv if where == "inv" else self.w.cells[self.w.hero][1]
        if number not in slots:
            raise Stop("%s is not in %s at %s: %s" % (key, where, self.w.hero,
                       [self.g.key.get(n, n) for n in slots]))
        return (2 if where == "inv" else 3, slots.index(number) + 1)

    def do(self, verb, key, where="here", key2=None, where2="here"):
        picks = [self.find(key, where)]
        if key2:
            picks.append(self.find(key2, where2))
        self.cell(VERBS[verb], 1)
        for row, slot in picks:
            self.cell(slot, row)
        self.w.command(VERBS[verb], picks)

    def write(self, name):
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
            f.write("\n".join(self.lines) + "\n")


def flags_of(inscription):
    flags, before = [], "A"
    for letter in inscription:
        flags.append(1 if letter > before else 0)
        before = letter
    return flags


def start_menu_exit(s):
    """Leaves through the game menu: Escape, then the quit icon (menu cell 8, row 3)."""
    s.emit("key esc", "wait 300")
    s.cell(8, 3)


# ---------------------------------------------------------------- the plans

def village_and_forest(s):
    s.note("the square: the king's proclamation")
    s.do("read", "notice")
    s.emit("shot notice.png")
    s.note("the smithy: the oil can")
    s.go("east")
    s.do("take", "oilcan")
    s.note("the lower street: a worm in the compost")
    s.go("west", "south")
    s.do("examine", "compost")
    s.do("take", "worm")
    s.note("the upper street: old Matěj gives his snuffbox")
    s.go("north", "north")
    s.do("examine", "oldman")
    s.do("take", "snuffbox")
    s.note("the forest: the woodcutter's crowbar")
    s.go("west", "west", "west", "north", "north")
    s.do("take", "crowbar")
    s.go("south", "south", "east", "east", "east")


def fields_and_mine(s):
    s.note("the field and the barn: a sickle and a rope")
    s.go("north", "east")
    s.do("take", "sickle")
    s.go("east")
    s.do("take", "rope")
    s.note("the mine: the crowbar opens the entrance")
    s.go("east", "south")
    s.do("combine", "crowbar", "inv", "boards")
    s.go("south", "south", "south")
    s.note("the vent shaft: oil the fan and switch it on, the gas goes")
    s.do("combine", "oilcan", "inv", "fan_rusty")
    s.do("turn", "fan_oiled")
    s.go("west")
    s.do("take", "pickaxe")
    s.go("east", "north", "east")
    s.note("the underground lake: a glowing crystal")
    s.do("combine", "pickaxe", "inv", "crystal_wall")
    s.do("take", "crystal")
    s.go("west", "north", "north", "north")


def river(s):
    s.note("the bridge: the sleeping fisherman's rod, baited with the worm")
    s.go("east", "east")
    s.do("take", "rod")
    s.do("combine", "rod", "inv", "worm", "inv")
    s.note("the willow: snuff on the stump lures the water goblin out of his pool")
    s.go("west", "south")
    s.do("combine", "snuffbox", "inv", "stump")
    s.note("the pool is safe now: catch the carp")
    s.go("east")
    s.do("combine", "rod_baited", "inv", "carp_pool")
    s.do("take", "carp")
    s.go("west", "north", "west", "west", "west", "west", "south", "south", "west")
    s.note("the inn: the carp given to the innkeeper, who asked for it, pays with pepper")
    s.do("combine", "carp", "inv", "innkeeper")
    s.emit("shot carp.png")
    s.note("the innkeeper, helped, has a new line")
    s.do("examine", "innkeeper_glad")
    s.emit("shot innkeeper.png")
    s.do("take", "pepper")
    s.go("east")


def graveyard(s):
    s.note("the graveyard: the sickle clears the tombstone, which shows the lock's code")
    s.go("south", "east", "east")
    s.do("combine", "sickle", "inv", "tomb_overgrown")
    s.do("take", "small_key")
    s.do("examine", "tomb")
    s.emit("shot tomb.png")


def marsh(s):
    s.note("the marsh: read the warning, walk through the quicksand without stopping")
    s.go("west", "west", "west")
    s.do("read", "marsh_sign")
    s.go("south", "west")
    s.note("the witch's hut: the crystal mends her ball, she lends her spell book")
    s.do("combine", "crystal", "inv", "ball_cracked")
    s.do("read", "book")
    s.go("east", "north", "east")


def mountain(s):
    s.note("the windmill: tied to the sail, Brok flies up to the plateau")
    s.go("north", "north", "north", "east", "east", "east", "east")
    s.do("combine", "rope", "inv", "sail")
    s.emit("shot plateau.png")
    s.note("the dragon's den: pepper down the smoke hole, the dragon sneezes itself away")
    s.go("east")
    s.do("combine", "pepper", "inv", "hole")
    s.go("north")
    s.do("take", "key")
    s.note("down the scree, which has no way back up")
    s.go("south", "west", "south", "south", "south", "south")


def castle(s, flags):
    s.note("the castle: the dog eats the buns from his bowl and leaves the corridor")
    s.go("west", "west", "west", "north", "north", "north", "north", "north", "east")
    s.do("combine", "buns", "inv", "bowl")
    s.go("east", "south")
    s.note("the plaque explains the levers; the sorcerer's grille still bars the door")
    s.do("examine", "plaque")
    s.do("read", "plaque")
    s.do("examine", "grille")
    s.go("north", "west", "west", "south", "south", "west", "north")
    s.note("the tower door: Otevři with the golden key in hand says to join them")
    s.do("open", "tower_door")
    s.emit("shot door.png")
    s.do("combine", "key", "inv", "tower_door")
    s.go("north")
    s.note("the princess: the waking spell breaks the curse, the grille falls")
    s.do("cast", "princess_asleep")
    s.go("south", "south", "east", "north", "north", "east", "east", "south", "west")
    s.note("the lock: raise the levers where the inscription's letter steps up")
    for k, flag in enumerate(flags):
        if flag:
            s.cell(VERBS["turn"], 1)
            s.cell(k + 1, 3)
            s.w.command(VERBS["turn"], [(3, k + 1)])
    if s.w.cells[(7, 2)][0] != 70:
        raise Stop("the lock did not open")
    s.emit("shot lock.png")
    s.go("south")
    s.note("the treasurer's little key opens the chest")
    s.do("combine", "small_key", "inv", "chest")
    s.do("take", "ring")
    s.go("north", "east", "north", "west", "west", "south", "south", "west", "north", "north")
    s.note("the ring on the princess's hand")
    s.do("combine", "ring", "inv", "hand")
    if s.w.ending != "won":
        raise Stop("not won")


def save_story(s, name):
    s.emit("key esc", "wait 300")
    s.cell(5, 3)                                  # the menu's Save
    s.emit("click 173 123", "wait 300")           # the Load/Save screen's row 1
    s.emit("type " + name, "key enter", "wait 500")


def load_story(s):
    s.emit("key esc", "wait 300")
    s.cell(4, 3)                                  # the menu's Load
    s.emit("click 173 123", "wait 500")


def ending(s):
    s.note("the wedding: the end box, twelve closing lines and thirteen pages")
    s.emit("wait 3000", "shot won.png", "wait 4000")
    for page in range(14):
        s.emit("key space", "wait 500")
        if page == 0:
            s.emit("shot page1.png")
    s.note("the credits run by themselves; a key then ends the scratching")
    s.emit("wait 5000", "shot credits.png", "wait 110000", "shot scratch.png", "key space", "wait 3000")


def quit_game(s):
    s.emit("key esc", "wait 300")
    s.cell(8, 3)                                  # the menu's Konec


def deadly(w):
    """The place events after a command: the message of the end box, or None."""
    cell = w.cells[w.hero][1]
    g = w.g.number
    if w.hero == (10, 1) and cell[0] == g["dragon"]:
        return 306
    if w.hero == (4, 10):
        return 309
    if w.hero == (7, 10) and cell[0] == g["gas"]:
        return 307
    if w.hero == (10, 7) and cell[0] == g["vodnik"]:
        return 308
    return None


def death(s, verb, key, expected, shot):
    s.do(verb, key)
    if deadly(s.w) != expected:
        raise Stop("no death %d at %s" % (expected, s.w.hero))
    s.note("the end box, then the game menu: quit")
    s.emit("wait 3000", "shot " + shot, "wait 4000")
    s.cell(8, 3)


def lose_dragon(game, flags):
    s = Script(game, flags, """Torvina, lost: the dragon's den while the dragon is there (message 306).
Written by make_walkthroughs.py; play with --seed 1.""")
    s.note("a rope from the barn, and the windmill's sail flings Brok up to the plateau")
    s.go("north", "north", "east", "east")
    s.do("take", "rope")
    s.go("east", "east")
    s.do("combine", "rope", "inv", "sail")
    s.note("the bones before the den warn; in the den any command wakes the dragon")
    s.go("east")
    s.do("examine", "bones")
    s.go("north")
    death(s, "examine", "dragon", 306, "dragon.png")
    return s


def lose_quicksand(game, flags):
    s = Script(game, flags, """Torvina, lost: a command in the quicksand (message 309).
Written by make_walkthroughs.py; play with --seed 1.""")
    s.go("south", "west")
    s.note("the sign warns: cross the sand without stopping")
    s.do("read", "marsh_sign")
    s.go("south")
    death(s, "examine", "sunk_hat", 309, "quicksand.png")
    return s


def lose_gas(game, flags):
    s = Script(game, flags, """Torvina, lost: the blind gallery full of gas (message 307).
Written by make_walkthroughs.py; play with --seed 1.""")
    s.note("the woodcutter's crowbar opens the mine")
    s.go("north", "west", "west", "west", "north", "north")
    s.do("take", "crowbar")
    s.go("south", "south", "east", "east", "east", "north", "east", "east", "east", "south")
    s.do("examine", "miner")
    s.do("combine", "crowbar", "inv", "boards")
    s.go("south", "south", "south")
    s.note("the sign with the skull warns of the gas; Brok goes in all the same")
    s.do("read", "gas_sign")
    s.go("west")
    death(s, "examine", "gas", 307, "gas.png")
    return s


def lose_pool(game, flags):
    s = Script(game, flags, """Torvina, lost: the water goblin's pool while he is in it (message 308).
Written by make_walkthroughs.py; play with --seed 1.""")
    s.go("north", "north", "east", "east", "east", "east", "east")
    s.note("the sleeping fisherman warns of the pool")
    s.do("examine", "fisherman")
    s.go("south")
    death(s, "examine", "vodnik", 308, "pool.png")
    return s


def win(game, flags):
    s = Script(game, flags, """Torvina, won: the three threads (the witch's spell, the treasury's ring,
the dragon's key) and the wedding, from the title to the end of the ending.
Written by make_walkthroughs.py; play with --seed 1, whose tombstone reads %s.""" % SEED1_INSCRIPTION)
    village_and_forest(s)
    fields_and_mine(s)
    river(s)
    graveyard(s)
    s.note("checkpoint: the story saved, a step away, loaded back: Brok is at the grave again")
    save_story(s, "HROB")
    s.go("west")
    load_story(s)
    s.w.hero = (7, 9)
    s.do("examine", "tomb")
    s.emit("shot tomb_loaded.png")
    marsh(s)
    mountain(s)
    castle(s, flags)
    ending(s)
    return s


def main():
    game = Game()
    flags = flags_of(SEED1_INSCRIPTION)
    try:
        for name, plan in (("win.txt", win), ("lose_dragon.txt", lose_dragon),
                           ("lose_quicksand.txt", lose_quicksand), ("lose_gas.txt", lose_gas),
                           ("lose_pool.txt", lose_pool)):
            plan(game, flags).write(name)
    except Stop as e:
        print("stop:", e)
        sys.exit(1)


if __name__ == "__main__":
    main()
