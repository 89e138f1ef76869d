#!/usr/bin/env bash
# Writes the README's pictures into docs/: Torvina's title, play screens of several
# regions, the menu, the information screen, the ending, the introduction and the map of
# the world. Runs the built programs headless on the built disk (./test or ./play first).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bin=$root/build/bin
disk=$root/build/games/torvina/disk
out=$root/docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$disk" "$work/game"
cd "$work/game"

# The title: the sign in its hold, the title with its caption.
printf 'wait 2000\nshot %s/sign.png\nwait 2600\nshot %s/title.png\n' "$work" "$work" > title.txt
"$bin/korvex" --headless --seed 1 --input title.txt >/dev/null || true

# The menu and the information screen: Escape from the first play screen, Info.
printf 'wait 3100\nkey space\nwait 1500\nkey esc\nwait 500\nshot %s/menu.png\nkey right right right right\nwait 300\nkey space\nwait 500\nshot %s/info.png\n' \
  "$work" "$work" > menu.txt
"$bin/korvex" --headless --seed 1 --input menu.txt >/dev/null || true

# A whole game won: the walkthrough's own shots along the way.
"$bin/korvex" --headless --seed 1 --input "$root/tests/walkthroughs/torvina/win.txt" >/dev/null

# The introduction's first two pages.
printf 'wait 1000\nshot %s/intro.png\nkey space\nwait 1500\nshot %s/intro2.png\nkey esc\n' "$work" "$work" > intro.txt
"$bin/tellar2" --headless --input intro.txt -- INTRO.PTX >/dev/null

cp "$work/title.png" "$out/title.png"
cp "$work/menu.png" "$out/menu.png"
cp "$work/info.png" "$out/info.png"
cp "$work/intro2.png" "$out/intro.png"
cp notice.png "$out/village.png"
cp tomb.png "$out/churchyard.png"
cp plateau.png "$out/mountains.png"
cp lock.png "$out/castle.png"
cp won.png "$out/won.png"
cp closing.png "$out/ending.png"
"$bin/morvane-kit" map "$disk" "$out/torvina-map.png" >/dev/null
echo "pictures written to $out"
