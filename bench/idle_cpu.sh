#!/usr/bin/env bash
# What the programs cost while they wait for the player, in a real window on a display
# without a GPU (Xvfb renders in software, as many virtual machines, remote desktops and
# older laptops do): for each waiting state the CPU of the program in % of one core,
# averaged over SECONDS, with the X server's share beside it; the resident memory of
# korvex; and korvex's start-up work beyond its designed pauses.
#
#   bench/idle_cpu.sh [BUILD_DIR [SECONDS [SHOTS_DIR]]]      (defaults: build, 20)
#
# With SHOTS_DIR each state's screen is saved there as it waits, to see that it was reached.
# Sound goes to SDL's disk driver, written to /dev/null at a sound card's pace, so the
# sound thread is counted; the last row is the play screen with --mute, which shows what
# the silent speaker costs. install waits in a pseudo-terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
seconds=${2:-20}
shots=${3:+$(realpath "$3")}
bin=$build/bin
for tool in Xvfb script; do
  command -v "$tool" >/dev/null || { echo "idle_cpu.sh needs $tool (see tools/deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/morvane-idle.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# ---- a display without a GPU ----
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
export DISPLAY=":$display" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

"$bin/make-fixture-game" "$work/game" >/dev/null
printf 'Torvina\n\nA page of the presentation,\nwaiting for its key.\n' >"$work/game/page.ptx"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

# The script lines that bring korvex to each state; then the script is used up and the
# program waits for real input. The title's key goes in well after its fades (a key in
# a fade is swallowed), however slowly a window draws them.
play=$'wait 15000\nkey space\nwait 2000'
menu=$play$'\nkey esc\nwait 500'
load=$menu$'\nkey right space\nwait 500'
cell() { echo "click $((93 + 50 * ($1 - 1))) $((123 + 50 * ($2 - 1)))"$'\nwait 300'; }
north=$'click 317 20\nwait 300' east=$'click 345 50\nwait 300' south=$'click 317 80\nwait 300'
west=$'click 290 50\nwait 300'
# The small game's way through (see README), then the ending's pages up to its last screen.
won="$play
$east
$(cell 3 1)
$(cell 1 3)
$west
$north
$(cell 10 1)
$(cell 2 2)
$(cell 2 3)
$north
$(cell 3 1)
$(cell 1 3)
$(cell 6 1)
$(cell 2 2)
$south
$south
$west
$(cell 8 1)
$(cell 1 3)
$south
$(cell 3 1)
$(cell 2 3)
$(cell 9 1)
$(cell 3 2)
wait 6500"
for _ in $(seq 14); do won+=$'\nkey space\nwait 300'; done
# The thanks run for about 100 s before the last screen waits.
won+=$'\nwait 105000'

# measure NAME SETTLE COMMAND...: starts the program, lets it reach its state, measures.
measure() {
  local name=$1 settle=$2
  shift 2
  (cd "$work/game" && exec "$@" >/dev/null 2>>"$work/stderr.log") &
  local pid=$!
  pids+=("$pid")
  sleep "$settle"
  local target=$pid
  # install runs under script(1): measure the installer itself.
  if [ "$(cat "/proc/$pid/comm")" = script ]; then target=$(cat "/proc/$pid/task/$pid/children" | awk '{print $1}'); fi
  local t0 x0 t1 x1
  t0=$(ticks "$target") x0=$(ticks "$xvfb")
  sleep "$seconds"
  t1=$(ticks "$target") x1=$(ticks "$xvfb")
  local rss
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$target/status")
  kill "$pid" 2>/dev/null || true
  [ "$target" != "$pid" ] && kill "$target" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v n="$name" -v p=$((t1 - t0)) -v x=$((x1 - x0)) -v hz="$hz" -v s="$seconds" -v rss="$rss" \
    'BEGIN { printf "%-34s %8.2f %9.2f %9.1f\n", n, 100 * p / hz / s, 100 * x / hz / s, rss / 1024 }'
}

script_of() {
  printf '%s\n' "$2" >"$work/game/$1.txt"
  [ -n "$shots" ] && printf 'wait 500\nshot %s/%s.png\n' "$shots" "$1" >>"$work/game/$1.txt"
  echo "$1.txt"
}

echo "CPU in % of one core over ${seconds} s (Xvfb, no GPU); resident memory at the end"
printf '%-34s %8s %9s %9s\n' state program "X server" "RSS MB"
measure "korvex: title key wait" 15 "$bin/korvex" --input "$(script_of title 'wait 13000')"
measure "korvex: play screen (cursor pulses)" 20 "$bin/korvex" --input "$(script_of play "$play")"
measure "korvex: game menu" 20 "$bin/korvex" --input "$(script_of menu "$menu")"
measure "korvex: Load/Save screen" 21 "$bin/korvex" --input "$(script_of load "$load")"
measure "korvex: ending's final screen" 160 "$bin/korvex" --input "$(script_of won "$won")"
measure "tellar2: page wait" 4 "$bin/tellar2" page.ptx
measure "install: drive prompt (terminal)" 2 script -q -c "$bin/install" /dev/null
measure "korvex: play screen, --mute" 20 "$bin/korvex" --mute --input "$(script_of mute "$play")"

# ---- start-up: the program clock at the first input poll, in a window and headless ----
# Both clocks count the designed pauses (banner, fades) alike, so what the window's run
# needs more is start-up work: the dynamic libraries, SDL, the window. The first figure
# runs from the moment the process is started to the moment the host says that the
# (empty) input script is used up; the second is the same in the host's own clock, which
# starts once the program has parsed its options.
: >"$work/game/empty.txt"
headless=$(cd "$work/game" && { "$bin/korvex" --headless --input empty.txt 2>&1 >/dev/null || true; } |
           sed -n 's/.*used up at \([0-9]*\) ms.*/\1/p')
mkfifo "$work/first-line"
wall=() clock=()
for _ in $(seq 7); do
  start=$(date +%s%N)
  (cd "$work/game" && exec "$bin/korvex" --input empty.txt 2>"$work/first-line" >/dev/null) &
  pid=$!
  pids+=("$pid")
  read -r line <"$work/first-line"
  seen=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  wall+=($(((seen - start) / 1000000 - headless)))
  clock+=($(($(sed -n 's/.*used up at \([0-9]*\) ms.*/\1/p' <<<"$line") - headless)))
done
median() { printf '%s\n' "$@" | sort -n | sed -n 4p; }
echo "korvex start-up beyond its designed pauses ($headless ms), median of 7 runs:" \
     "$(median "${wall[@]}") ms from the process start, $(median "${clock[@]}") ms in the host's clock" \
     "(runs: ${wall[*]} / ${clock[*]})"
