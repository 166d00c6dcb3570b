#!/usr/bin/env bash
# Installs every Debian package the project needs that is missing, with sudo
# when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libopenmpt-dev libxmp-dev libpng-dev zlib1g-dev
  clang libclang-rt-14-dev
  ffmpeg sox openmpt123 python3
  xvfb xdotool x11-utils imagemagick tmux openbox
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
