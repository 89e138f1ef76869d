# Installs with apt-get whatever Debian packages the build and the tests need and this
# machine lacks. Sourced by ./play and ./test.
MORVANE_PACKAGES=(cmake make g++ pkg-config libsdl2-dev libpng-dev zlib1g-dev
                  libgtest-dev googletest libbenchmark-dev console-setup-linux)

morvane_install_deps() {
  local missing=()
  for p in "${MORVANE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

morvane_jobs() { nproc 2>/dev/null || echo 2; }
