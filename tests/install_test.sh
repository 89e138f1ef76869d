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
usr/games/morvane-install 755
usr/bin/morvane-kit 755
usr/lib/games/morvane/install 755
usr/share/games/torvina/INTRO.PTX 644
usr/share/applications/cz.morvane.Torvina.desktop 644
usr/share/applications/cz.morvane.Studio.desktop 644
usr/share/metainfo/cz.morvane.Torvina.metainfo.xml 644
usr/share/metainfo/cz.morvane.Studio.metainfo.xml 644
usr/share/man/man6/korvex.6.gz 644
usr/share/man/man6/tellar2.6.gz 644
usr/share/man/man6/torvina.6.gz 644
usr/share/man/man6/morvane-install.6.gz 644
usr/share/man/man1/morvane-kit.1.gz 644
LAYOUT
# The disk is data: nothing in it is executable.
[ -z "$(find "$stage/usr/share/games/torvina" -type f -perm /111)" ] || fail "an executable file in the disk"
# install(1) must not be shadowed.
shadow=$(find "$stage" -name install \( -path '*/bin/install' -o -path '*/sbin/install' -o -path '*/games/install' \) -print)
[ -z "$shadow" ] || fail "a program named install on PATH: $shadow"

# The menu entries and the metainfo pass the standard validators; each entry starts an
# installed program and names an icon in every hicolor size, each icon's PNG header giving
# the size of its folder. Every manual page renders without a warning.
for entry in "$stage"/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry" >"$tmp/out" 2>&1 || fail "desktop-file-validate $entry: $(cat "$tmp/out")"
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$stage/usr/games/$program" ] || [ -x "$stage/usr/bin/$program" ] || fail "$entry starts $program, not installed"
  name=$(sed -n 's/^Icon=//p' "$entry")
  for size in 16 32 48 64 128 256; do
    icon=$stage/usr/share/icons/hicolor/${size}x$size/apps/$name.png
    [ -f "$icon" ] || fail "no ${size}x$size icon $name"
    got=$(od -An -tu4 --endian=big -j16 -N8 "$icon" | awk '{print $1 "x" $2}')
    [ "$got" = "${size}x$size" ] || fail "the ${size}x$size icon $name is $got"
  done
done
# Beyond what the validator asks: what software centres show (the licence, the web site,
# a screenshot they can fetch with its caption, the release) and a launchable entry.
for metainfo in "$stage"/usr/share/metainfo/*.metainfo.xml; do
  appstreamcli validate --no-net "$metainfo" >"$tmp/out" 2>&1 || fail "appstreamcli validate $metainfo: $(cat "$tmp/out")"
  for element in '<project_license>' '<url type="homepage">https://' '<caption>' '<image type="source"[^>]*>https://' \
    '<release version="[0-9]' '<content_rating type="oars-1.1">'; do
    grep -q "$element" "$metainfo" || fail "$metainfo has no $element"
  done
  launchable=$(sed -n 's/.*<launchable type="desktop-id">\(.*\)<\/launchable>.*/\1/p' "$metainfo")
  [ -f "$stage/usr/share/applications/$launchable" ] || fail "$metainfo launches $launchable, not installed"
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

# The browser build's page program and the studio's page, when the build was given them
# (./package): the page program without the game it was built with.
web=$stage/usr/share/morvane/web
if [ -d "$web" ]; then
  for file in index.html morvane.js morvane.wasm page.js page.css; do
    [ "$(stat -c %a "$web/$file" 2>/dev/null)" = 644 ] || fail "share/morvane/web/$file is missing or not 644"
  done
  [ ! -e "$web/game.tar" ] || fail "the web engine holds a game"
fi
studio=$stage/usr/share/morvane/studio
if [ -d "$studio" ]; then
  [ "$(stat -c %a "$studio/index.html" 2>/dev/null)" = 644 ] || fail "share/morvane/studio/index.html is missing or not 644"
fi

# morvane-install installs from the disk in the folder it is started in: drive X, then
# the directory HRA.
mkdir "$tmp/drive"
printf 'type x\nkey enter\ntype a\nkey enter\ntype HRA\nkey enter\nwait 3000\n' >"$tmp/install.txt"
(cd "$tmp/dist" && MORVANE_DRIVE_X=$tmp/drive "$stage/usr/games/morvane-install" --headless --input "$tmp/install.txt" \
  >"$tmp/out" 2>&1) || fail "morvane-install exited $?: $(cat "$tmp/out")"
cmp -s "$tmp/drive/HRA/KORVEX.EXE" "$stage/usr/games/korvex" || fail "morvane-install did not install the disk's game"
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
"$moved/games/morvane-install" --version | grep -q '^install [0-9]' || fail "moved morvane-install does not run install"
cmp -s "$game/$(basename "$story")" "$tmp/story.kept" || fail "the saved story changed"
cmp -s "$stories" "$tmp/stories.kept" || fail "stories.dir changed"
echo "install layout and launcher: ok"
