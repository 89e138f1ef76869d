#!/usr/bin/env bash
# What the studio's server takes for what follows a keystroke, on a copy of Torvina's
# source: an edit of a value (POST /api/edit, written to disk), the build of the disk the
# play pane loads (POST /api/build, in process into the studio's own folder) and the check
# that fills the problems pane (POST /api/check), each measured by curl over ROUNDS rounds
# on 127.0.0.1; the median and the slowest of each, and of the three one after the other.
#
#   bench/studio_api.sh [BUILD_DIR [ROUNDS]]      (defaults: build, 20)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
rounds=${2:-20}
command -v curl >/dev/null || { echo "studio_api.sh needs curl" >&2; exit 1; }

work=$(mktemp -d /tmp/morvane-studio-bench.XXXXXX)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp -r games/torvina "$work/torvina"
"$build/bin/morvane-kit" studio "$work/torvina" --no-open >"$work/out" 2>/dev/null &
pid=$!
for _ in $(seq 100); do grep -q '^Studio: ' "$work/out" 2>/dev/null && break; sleep 0.05; done
address=$(sed -n 's/^Studio: //p' "$work/out")
base=${address%%/\?token=*}
token=${address##*token=}

# Seconds of one request (with its answer read whole).
timed() { curl -sS -o /dev/null -w '%{time_total}\n' -H "X-Morvane-Token: $token" "$@"; }
: >"$work/edit"; : >"$work/build"; : >"$work/check"; : >"$work/all"
for i in $(seq "$rounds"); do
  body="{\"path\":\"places.toml\",\"ops\":[{\"set\":[\"places\",\"square\",\"name\"],\"value\":\"Náves $i\"}]}"
  e=$(timed -X POST -H 'Content-Type: application/json' --data-binary "$body" "$base/api/edit")
  b=$(timed -X POST -d '' "$base/api/build")
  c=$(timed -X POST -d '' "$base/api/check")
  echo "$e" >>"$work/edit"; echo "$b" >>"$work/build"; echo "$c" >>"$work/check"
  echo "$e $b $c" | awk '{ print $1 + $2 + $3 }' >>"$work/all"
done
report() {
  sort -g "$work/$1" | awk -v what="$2" '{ v[NR] = $1 } END {
    printf "%-28s median %6.1f ms, slowest %6.1f ms\n", what, v[int((NR + 1) / 2)] * 1000, v[NR] * 1000 }'
}
echo "morvane-kit studio on Torvina, $rounds rounds:"
report edit "edit (places.toml)"
report build "build"
report check "check"
report all "edit, build and check"
