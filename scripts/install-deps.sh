#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Pelmora
# need. Does nothing when they are all present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libfltk1.3-dev libpng-dev libjpeg-dev zlib1g-dev
  libx11-dev libxext-dev libxtst-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev clang-format
  xvfb xdotool x11-utils imagemagick graphicsmagick netpbm libvips-tools
  libvips-dev libjpeg-turbo-progs gimp-data pngquant libimagequant-dev
  desktop-file-utils fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
