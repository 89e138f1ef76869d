# Installs with apt-get whatever Debian packages the build and the tests need and this
# machine lacks. Sourced by ./play and ./test.
MORVANE_PACKAGES=(cmake make g++ pkg-config libsdl2-dev libx11-dev libpng-dev zlib1g-dev
                  console-setup-linux libtomlplusplus-dev
                  libgtest-dev googletest libbenchmark-dev xvfb xauth strace)
# What only the tests, the benchmarks and the measuring scripts (bench/*.sh) need: ./play
# does without them.
MORVANE_TEST_PACKAGES=(libgtest-dev googletest libbenchmark-dev xvfb xauth strace)

morvane_have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# morvane_install_deps [play]: everything, or with "play" only what playing needs.
morvane_install_deps() {
  local missing=()
  for p in "${MORVANE_PACKAGES[@]}"; do
    if [ "${1:-}" = play ] && [[ " ${MORVANE_TEST_PACKAGES[*]} " == *" $p "* ]]; then continue; fi
    morvane_have "$p" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The sound server that bench/speaker_latency.sh measures the speaker on. Nothing else
# needs it, so it stays out of MORVANE_PACKAGES.
MORVANE_SOUND_PACKAGES=(pulseaudio)

morvane_install_sound_deps() {
  local missing=() sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  for p in "${MORVANE_SOUND_PACKAGES[@]}"; do morvane_have "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" ||
    { "${sudo[@]}" apt-get update -q && "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; }
}

morvane_jobs() { nproc 2>/dev/null || echo 2; }

# The browser build (./web) and its tests: the emscripten compiler with binaryen, node, a
# Chromium for the page tests and stb's headers for PNG. Neither ./play nor the native
# build needs them, so they stay out of MORVANE_PACKAGES. npm comes with some builds of
# nodejs; Debian's own nodejs needs the npm package beside it.
MORVANE_WEB_PACKAGES=(emscripten binaryen nodejs chromium libstb-dev console-setup-linux)

morvane_install_web_deps() {
  local missing=() sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  for p in "${MORVANE_WEB_PACKAGES[@]}"; do morvane_have "$p" || missing+=("$p"); done
  export DEBIAN_FRONTEND=noninteractive
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  if ! command -v npm >/dev/null 2>&1; then
    echo "Installing: npm"
    [ ${#missing[@]} -gt 0 ] || "${sudo[@]}" apt-get update -q
    "${sudo[@]}" apt-get install -y -q --no-install-recommends npm
  fi
}

# The fuzz build (./fuzz): clang with libFuzzer and the sanitizers' runtimes. Neither
# ./play nor ./test needs them, so they stay out of MORVANE_PACKAGES.
MORVANE_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

morvane_install_fuzz_deps() {
  local missing=() sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  for p in "${MORVANE_FUZZ_PACKAGES[@]}"; do morvane_have "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}
