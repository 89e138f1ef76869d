#!/usr/bin/env bash
# How late the speaker's first cue after a long silence is heard on a real sound server:
# the open of the sound device (which the speaker does inside the first tone after 5 s of
# silence), the close, and the cue's first sample as the server plays it, recorded from a
# null sink's monitor (see bench/speaker_latency.cpp). Plays short beeps into that sink
# only, never to a sound card.
#
#   bench/speaker_latency.sh [BUILD_DIR [OPENS [CUES]]]      (defaults: build, 200, 20)
#
# Uses the PulseAudio server of the session when one answers (with a null sink loaded for
# the run and unloaded after it); else starts a server of its own in a private folder,
# with only a null sink, and stops it at the end. Installs pulseaudio when it is missing.
# Needs a build with -DMORVANE_BENCH=ON. Takes about a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
opens=${2:-200}
cues=${3:-20}
program=$build/bin/morvane-speaker-latency
[ -x "$program" ] || { echo "speaker_latency.sh needs $program (build with -DMORVANE_BENCH=ON)" >&2; exit 1; }
source tools/deps.sh
morvane_install_sound_deps

sink=morvane_measure
work=$(mktemp -d /tmp/morvane-sound.XXXXXX)
module=""
own=""
cleanup() {
  if [ -n "$module" ]; then pactl unload-module "$module" 2>/dev/null || true; fi
  if [ -n "$own" ]; then
    kill "$own" 2>/dev/null || true
    while kill -0 "$own" 2>/dev/null; do sleep 0.05; done
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The sink takes the speaker's own format (48 kHz mono float), so the server converts nothing.
sink_args=(sink_name=$sink rate=48000 channels=1 format=float32le)
if pactl info >/dev/null 2>&1; then
  module=$(pactl load-module module-null-sink "${sink_args[@]}")
  echo "Sound server: the session's ($(pactl info | sed -n 's/^Server Name: //p'))"
else
  # A server of our own: its socket, cookie and state in the private folder. As root the
  # daemon warns that it is meant for a user, and runs.
  export XDG_RUNTIME_DIR=$work HOME=$work PULSE_RUNTIME_PATH=$work/pulse
  unset PULSE_SERVER
  pulseaudio --daemonize=no -n --exit-idle-time=-1 --disallow-exit \
    --log-target=file:"$work/server.log" \
    -L "module-null-sink ${sink_args[*]}" -L module-native-protocol-unix >/dev/null 2>&1 &
  own=$!
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
  pactl info >/dev/null 2>&1 || { echo "the sound server did not start (see $work/server.log)" >&2; exit 1; }
  echo "Sound server: started for this run (pulseaudio $(pulseaudio --version | awk '{print $2}'), null sink only)"
fi

# The default device of both directions is the null sink and its monitor.
export PULSE_SINK=$sink PULSE_SOURCE=$sink.monitor SDL_AUDIODRIVER=pulseaudio
"$program" "$opens" "$cues"
