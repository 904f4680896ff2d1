#!/usr/bin/env bash
# Builds libpng (Debian's libpng1.6 source package) as a static library over Debian's zlib.
#   tools/build-libpng.sh windows   -> build/deps/windows/libpng   (mingw-w64, zlib from libz-mingw-w64-dev)
#   tools/build-libpng.sh native    -> build/deps/native/libpng    (the host compiler and zlib1g-dev, for unit tests)
# The result is reused while its stamp file exists.
set -euo pipefail
kind=${1:?windows or native}
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$root/build/deps/$kind/libpng
[ -f "$prefix/.built" ] && exit 0

source "$root/tools/cmake-over-zlib.sh"
src=$(debian_source libpng1.6 'libpng1.6-*')
build_over_zlib libpng "$kind" "$src" "$prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON
