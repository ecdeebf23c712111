#!/usr/bin/env bash
# Installs every Debian package the game needs to build, run and test. Safe to run again:
# it installs only what is missing. Needs root (or sudo) on Debian 12.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libbullet-dev libsdl2-dev libepoxy-dev libopenal-dev libsqlite3-dev libtweeny-dev
  nlohmann-json3-dev libspdlog-dev libcli11-dev libfreetype-dev libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev libvorbis-dev
  clang libclang-rt-14-dev clang-tidy
  xvfb xauth mesa-utils libgl1-mesa-dri libegl-mesa0 libegl1 libglx-mesa0 libgl1 libgbm1 sox sqlite3 fonts-dejavu-core fonts-font-awesome python3
  xdotool libx11-dev desktop-file-utils glslang-tools
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package is already installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
