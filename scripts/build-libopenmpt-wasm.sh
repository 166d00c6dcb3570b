#!/usr/bin/env bash
# Builds libopenmpt for WebAssembly, once, from Debian's source package of the
# very version the native build links (0.6.9-1), into WEB_BUILD/libopenmpt/:
#   install/lib/libopenmpt.a, install/include/libopenmpt/*.h
# A finished build leaves a stamp naming the version; later runs find it and
# return at once. Needs scripts/deps.sh first (emscripten, the deb-src entry).
#
# usage: scripts/build-libopenmpt-wasm.sh [WEB_BUILD]   (default: build-web)
set -euo pipefail

upstream_version=0.6.9
debian_version=0.6.9-1

root=$(cd "$(dirname "$0")/.." && pwd)
web_build=$(realpath -m "${1:-$root/build-web}")
out=$web_build/libopenmpt
prefix=$out/install
stamp=$prefix/.built-$debian_version

if [ -e "$stamp" ]; then
  exit 0
fi

# emcc's optimiser runs under Node and needs Debian's JavaScript modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=${JOBS:-2}

rm -rf "$out"
mkdir -p "$out/download"
cd "$out/download"
echo "libopenmpt for WebAssembly: fetching the source package $debian_version"
# apt checks the files against the signed source index.
apt-get source --download-only "libopenmpt=$debian_version"
dsc=libopenmpt_$debian_version.dsc
if ! grep -qx "Version: $debian_version" "$dsc"; then
  echo "build-libopenmpt-wasm: $dsc is not version $debian_version" >&2
  exit 1
fi
dpkg-source -x "$dsc" "$out/source" >/dev/null

cd "$out/source"
version_header=libopenmpt/libopenmpt_version.h
found=$(awk '/#define OPENMPT_API_VERSION_(MAJOR|MINOR|PATCH) /{v = v (v ? "." : "") $3} END {print v}' "$version_header")
if [ "$found" != "$upstream_version" ]; then
  echo "build-libopenmpt-wasm: the source says $found, not $upstream_version" >&2
  exit 1
fi

echo "libopenmpt for WebAssembly: building (about 4 minutes on 2 cores)"
# A declared cross build: configure then does not try to run its test
# programs under Node. Only what reads and renders modules is built.
# Exceptions are caught (JavaScript-based: the only kind the packaged
# system libraries offer): the library reports damaged modules by throwing.
emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$prefix" \
  --disable-shared --enable-static \
  --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile --without-zlib \
  --without-portaudio --without-portaudiocpp --without-pulseaudio --without-sndfile --without-flac \
  --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc \
  CXXFLAGS="-O2 -fexceptions" CFLAGS="-O2" LDFLAGS="-fexceptions" >"$out/configure.log" 2>&1 ||
  { tail -30 "$out/configure.log" >&2; exit 1; }
emmake make -j"$jobs" >"$out/make.log" 2>&1 || { tail -30 "$out/make.log" >&2; exit 1; }
emmake make install >>"$out/make.log" 2>&1 || { tail -30 "$out/make.log" >&2; exit 1; }
echo "$debian_version" >"$stamp"
echo "libopenmpt for WebAssembly: $prefix/lib/libopenmpt.a"
