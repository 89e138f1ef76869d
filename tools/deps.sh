# Installs with apt-get whatever Debian packages the build and the tests need and this
# machine lacks. Sourced by ./play, ./test, ./fuzz and ./web.
MORVANE_PACKAGES=(cmake make g++ pkg-config libsdl2-dev libx11-dev libpng-dev zlib1g-dev
                  console-setup-linux libtomlplusplus-dev libcpp-httplib-dev nlohmann-json3-dev
                  libgtest-dev googletest libbenchmark-dev xvfb xauth strace clang-format
                  desktop-file-utils appstream man-db)
# What only the tests, the benchmarks and the measuring scripts (bench/*.sh) need: ./play
# does without them.
MORVANE_TEST_PACKAGES=(libgtest-dev googletest libbenchmark-dev xvfb xauth strace clang-format desktop-file-utils appstream man-db)
# The browser build (./web) and its tests: the emscripten compiler with binaryen, node, a
# Chromium for the page tests and stb's headers for PNG. Neither ./play nor the native
# build needs them. npm comes with some builds of nodejs; Debian's own nodejs needs the
# npm package beside it.
MORVANE_WEB_PACKAGES=(emscripten binaryen nodejs chromium libstb-dev console-setup-linux)
# The fuzz build (./fuzz): clang with libFuzzer and the sanitizers' runtimes.
MORVANE_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The sound server that bench/speaker_latency.sh measures the speaker on.
MORVANE_SOUND_PACKAGES=(pulseaudio)

morvane_have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# morvane_install PACKAGE...: installs those of the packages that are missing (one
# apt-get update first, and only when something is missing).
morvane_install() {
  local missing=() sudo=()
  for p in "$@"; do morvane_have "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  if [ -z "${MORVANE_APT_UPDATED:-}" ]; then
    "${sudo[@]}" apt-get update -q
    MORVANE_APT_UPDATED=1
  fi
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# morvane_install_deps [play]: everything, or with "play" only what playing needs.
morvane_install_deps() {
  local wanted=()
  for p in "${MORVANE_PACKAGES[@]}"; do
    if [ "${1:-}" = play ] && [[ " ${MORVANE_TEST_PACKAGES[*]} " == *" $p "* ]]; then continue; fi
    wanted+=("$p")
  done
  morvane_install "${wanted[@]}"
}

morvane_install_web_deps() {
  morvane_install "${MORVANE_WEB_PACKAGES[@]}"
  command -v npm >/dev/null 2>&1 || morvane_install npm
}

morvane_install_fuzz_deps() { morvane_install "${MORVANE_FUZZ_PACKAGES[@]}"; }

morvane_install_sound_deps() { morvane_install "${MORVANE_SOUND_PACKAGES[@]}"; }

morvane_jobs() { nproc 2>/dev/null || echo 2; }
