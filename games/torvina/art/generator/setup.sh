#!/bin/sh
# Installs what the art generator needs (not needed to build or play the game):
# Debian's Python imaging and SVG packages and the fonts of the lettering, and the
# pictogram set from the npm registry into node_modules/ here (git ignores it).
set -e
cd "$(dirname "$0")"
PACKAGES="python3 python3-pil python3-numpy python3-cairosvg fonts-lobster fonts-averia-serif-gwf npm"
missing=""
for p in $PACKAGES; do
  # an npm that came with another Node.js package (one that conflicts with Debian's npm) will do
  [ "$p" = npm ] && command -v npm >/dev/null 2>&1 && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
done
if [ -n "$missing" ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
fi
npm install --no-audit --no-fund
