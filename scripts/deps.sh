#!/usr/bin/env bash
# Installs every Debian package the project needs that is missing, with sudo
# when not run as root, and makes Debian's source packages reachable (a
# deb-src entry beside the machine's deb entry) for the WebAssembly build of
# libopenmpt.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libopenmpt-dev libxmp-dev libpng-dev zlib1g-dev
  clang libclang-rt-14-dev
  ffmpeg sox openmpt123 python3
  xvfb xdotool x11-utils imagemagick tmux openbox
  emscripten chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
need_update=0

# Source packages: the web build compiles libopenmpt from Debian's source
# package of the very version the native build links. The entry copies each
# deb822 stanza of the machine's Debian entry with Types: deb-src; it is
# written once and left alone afterwards.
src_list=/etc/apt/sources.list.d/qubox-deb-src.sources
if [ ! -e "$src_list" ] && [ -r /etc/apt/sources.list.d/debian.sources ] &&
   ! grep -Eqs '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' \
     /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; then
  echo "Adding a deb-src entry: $src_list"
  sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$src_list.tmp" >/dev/null
  $sudo mv "$src_list.tmp" "$src_list"
  need_update=1
fi

if [ ${#missing[@]} -gt 0 ]; then
  need_update=1
fi
if [ $need_update -eq 1 ]; then
  $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
