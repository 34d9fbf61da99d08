#!/usr/bin/env bash
# Installs every Debian package the project needs, when missing. Safe to run again.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config clang clang-tidy libclang-rt-14-dev
  libglfw3-dev libgl-dev libgl1-mesa-dri libopenal-dev libopenal1 libcurl4-openssl-dev
  libstb-dev libvorbis-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick sox python3 python3-xlib curl
  libboost-dev libsqlite3-dev sqlite3 libpq-dev postgresql
  desktop-file-utils appstream dpkg-dev file systemd
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
