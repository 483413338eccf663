#!/usr/bin/env bash
# Installs what Tumbledrift needs on Debian 12. Safe to run again: apt-get skips
# what is already there.
#   bash scripts/deps.sh            build and play (the game and its score server)
#   bash scripts/deps.sh test       also what the test suite needs
#   bash scripts/deps.sh fuzz       also the clang toolchain for fuzzing and sanitizers
#   bash scripts/deps.sh bench      also the tools the benchmarks compare against
#   bash scripts/deps.sh package    also what checks the desktop files and the package
#   bash scripts/deps.sh web        also the compiler for the browser build (emscripten)
# Several groups may be given at once.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  cmake g++ make pkg-config
  libglfw3-dev libgl-dev libgl1-mesa-dri libopenal-dev libstb-dev
  libboost-dev prometheus-cpp-dev libsqlite3-dev libpq-dev zlib1g-dev
  curl
)
for group in "$@"; do
  case "$group" in
    test)
      PACKAGES+=(
        libgtest-dev libgmock-dev libbenchmark-dev
        xvfb xauth xdotool libxtst-dev libx11-dev imagemagick sox vorbis-tools libvorbis-dev
        fonts-dejavu-core time strace
        postgresql chromium
      )
      # The browser tests' driver comes from npm: Debian's npm (and Node.js) unless one is there.
      command -v npm >/dev/null || PACKAGES+=(npm) ;;
    fuzz) PACKAGES+=(clang-16 libclang-rt-16-dev llvm-16) ;;
    bench) PACKAGES+=(valgrind wrk libsdl2-dev time libbenchmark-dev xvfb xauth) ;;
    web) PACKAGES+=(emscripten) ;;
    package) PACKAGES+=(desktop-file-utils appstream dpkg-dev file xvfb xauth xdotool inotify-tools imagemagick lintian) ;;
    *) echo "deps.sh: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
