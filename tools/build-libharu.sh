#!/usr/bin/env bash
# Builds libharu (Debian's libharu source package), the PDF writer, as a static library over
# Debian's zlib and our libpng (tools/build-libpng.sh, built first here).
#   tools/build-libharu.sh windows   -> build/deps/windows/libharu   (mingw-w64)
#   tools/build-libharu.sh native    -> build/deps/native/libharu    (the host compiler, for unit tests)
# The result is reused while its stamp file exists.
set -euo pipefail
kind=${1:?windows or native}
root=$(cd "$(dirname "$0")/.." && pwd)
deps=$root/build/deps
prefix=$deps/$kind/libharu
[ -f "$prefix/.built" ] && exit 0
bash "$root/tools/build-libpng.sh" "$kind"

source "$root/tools/cmake-over-zlib.sh"
src=$(debian_source libharu 'libharu-*')
png=$deps/$kind/libpng
build_over_zlib libharu "$kind" "$src" "$prefix" -DLIBHPDF_SHARED=OFF -DLIBHPDF_STATIC=ON -DLIBHPDF_EXAMPLES=OFF \
  -DPNG_LIBRARY="$png/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$png/include"
