#!/bin/sh
# The install as a player gets it: staged with DESTDIR, the Debian games layout with its
# permission bits, no program named install on a PATH folder, and a read-only tree that
# plays through the torvina launcher, the story saved in the player's data folder only.
#   install_test.sh BUILD_DIR CMAKE
set -eu
build=$1
cmake=$2
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

stage=$tmp/stage
DESTDIR=$stage "$cmake" --install "$build" --prefix /usr >"$tmp/install.log" || fail "cmake --install: $(cat "$tmp/install.log")"

# Each file of the layout with its bits.
while read -r path mode; do
  [ -f "$stage/$path" ] || fail "$path is not installed"
  got=$(stat -c %a "$stage/$path")
  [ "$got" = "$mode" ] || fail "$path has mode $got, not $mode"
done <<'LAYOUT'
usr/games/korvex 755
usr/games/tellar2 755
usr/games/torvina 755
usr/bin/morvane-kit 755
usr/lib/games/morvane/install 755
usr/share/games/torvina/INTRO.PTX 644
usr/share/applications/cz.morvane.Torvina.desktop 644
usr/share/metainfo/cz.morvane.Torvina.metainfo.xml 644
usr/share/man/man6/korvex.6.gz 644
usr/share/man/man6/tellar2.6.gz 644
usr/share/man/man6/torvina.6.gz 644
usr/share/man/man1/morvane-kit.1.gz 644
LAYOUT
# The disk is data: nothing in it is executable.
[ -z "$(find "$stage/usr/share/games/torvina" -type f -perm /111)" ] || fail "an executable file in the disk"
# install(1) must not be shadowed.
shadow=$(find "$stage" -name install \( -path '*/bin/install' -o -path '*/sbin/install' -o -path '*/games/install' \) -print)
[ -z "$shadow" ] || fail "a program named install on PATH: $shadow"

# The menu entries and the metainfo pass the standard validators; every manual page
# renders without a warning.
for entry in "$stage"/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry" >"$tmp/out" 2>&1 || fail "desktop-file-validate $entry: $(cat "$tmp/out")"
done
for metainfo in "$stage"/usr/share/metainfo/*.metainfo.xml; do
  appstreamcli validate --no-net "$metainfo" >"$tmp/out" 2>&1 || fail "appstreamcli validate $metainfo: $(cat "$tmp/out")"
done
# Each hicolor size is there, and each icon's PNG header gives the size of its folder.
for size in 16 32 48 64 128 256; do
  icon=$stage/usr/share/icons/hicolor/${size}x$size/apps/cz.morvane.Torvina.png
  [ -f "$icon" ] || fail "no ${size}x$size icon"
  got=$(od -An -tu4 --endian=big -j16 -N8 "$icon" | awk '{print $1 "x" $2}')
  [ "$got" = "${size}x$size" ] || fail "the ${size}x$size icon is $got"
done
for page in "$stage"/usr/share/man/man*/*.gz; do
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $page: $warnings"
done

# The installed kit finds the installed programs: dist assembles the distribution disk
# from the installed disk, with the very programs of the install.
"$stage/usr/bin/morvane-kit" dist "$stage/usr/share/games/torvina" "$tmp/dist" >"$tmp/out" 2>&1 ||
  fail "installed morvane-kit dist: $(cat "$tmp/out")"
cmp -s "$tmp/dist/KORVEX.EXE" "$stage/usr/games/korvex" || fail "dist took another korvex"
cmp -s "$tmp/dist/install" "$stage/usr/lib/games/morvane/install" || fail "dist took another install"

"$stage/usr/games/torvina" --help | grep -q -- --no-intro || fail "torvina --help names no --no-intro"
"$stage/usr/games/torvina" --version | grep -q '^torvina [0-9]' || fail "torvina --version"

# The title, the game menu's Save into slot 1 under TEST, then the menu's Konec.
cat >"$tmp/save.txt" <<'SCRIPT'
wait 3100
key space
wait 1500
key esc
wait 300
click 293 223
wait 300
click 172 123
wait 300
type TEST
key enter
wait 500
key esc
wait 300
key left
wait 300
key space
SCRIPT

snapshot() { (cd "$1" && find . -printf '%p %m %s\n' | sort && find . -type f -exec md5sum {} + | sort); }
chmod -R a-w "$stage"
snapshot "$stage" >"$tmp/before"

data=$tmp/data
mkdir -p "$tmp/home"
HOME=$tmp/home XDG_DATA_HOME=$data "$stage/usr/games/torvina" --no-intro --headless --input "$tmp/save.txt" \
  >"$tmp/out" 2>&1 || fail "torvina exited $?: $(cat "$tmp/out")"
story=$(find "$data/torvina" -maxdepth 1 -iname story.001 2>/dev/null || true)
[ -n "$story" ] || fail "no story.001 in \$XDG_DATA_HOME/torvina"
[ -n "$(find "$data/torvina" -maxdepth 1 -iname stories.dir 2>/dev/null || true)" ] || fail "no stories.dir in \$XDG_DATA_HOME/torvina"
[ -z "$(find "$tmp/home" -mindepth 1 -print)" ] || fail "torvina wrote into HOME although XDG_DATA_HOME is set"
snapshot "$stage" >"$tmp/after"
cmp -s "$tmp/before" "$tmp/after" || fail "the installed tree changed by playing"

# Moved elsewhere, by default into ~/.local/share, a run that only quits: a changed copy is
# refreshed from the disk, the saved stories stay as they were, and a relative --input is
# read from where torvina started.
printf 'wait 3100\nkey space\nwait 1500\nkey esc\nwait 300\nkey left\nwait 300\nkey space\n' >"$tmp/quit.txt"
moved=$tmp/moved
cp -R "$stage/usr" "$moved"
mkdir -p "$tmp/home/.local/share"
mv "$data/torvina" "$tmp/home/.local/share/torvina"
game=$tmp/home/.local/share/torvina
cp "$game/$(basename "$story")" "$tmp/story.kept"
stories=$(find "$game" -maxdepth 1 -iname stories.dir)
cp "$stories" "$tmp/stories.kept"
intro=$(find "$game" -maxdepth 1 -iname intro.ptx)
echo changed >"$intro"
(cd "$tmp" && env -u XDG_DATA_HOME HOME="$tmp/home" "$moved/games/torvina" --no-intro --headless --input quit.txt \
  >"$tmp/out" 2>&1) || fail "moved torvina exited $?: $(cat "$tmp/out")"
cmp -s "$intro" "$moved/share/games/torvina/$(basename "$intro")" || fail "the changed copy was not refreshed"
cmp -s "$game/$(basename "$story")" "$tmp/story.kept" || fail "the saved story changed"
cmp -s "$stories" "$tmp/stories.kept" || fail "stories.dir changed"
echo "install layout and launcher: ok"
