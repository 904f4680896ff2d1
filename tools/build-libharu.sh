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

src_parent=$deps/src
if ! ls -d "$src_parent"/libharu-*/ >/dev/null 2>&1; then
  mkdir -p "$src_parent"
  # The mirror may lack the packaging part (debian.tar.xz) of this old upload while it
  # serves the .dsc and the source itself; then the source is unpacked once its checksum
  # matches the .dsc's (its only Debian change is the packaging).
  if ! (cd "$src_parent" && apt-get source -q libharu >/dev/null 2>&1); then
    (cd "$src_parent" && apt-get source -q --download-only libharu >/dev/null 2>&1) || true
    dsc=$(ls "$src_parent"/libharu_*.dsc | head -n 1)
    orig=$(ls "$src_parent"/libharu_*.orig.tar.* | head -n 1)
    want=$(awk '/^Checksums-Sha256:/{f=1;next} /^[^ ]/{f=0} f && $3 ~ /orig/ {print $1}' "$dsc")
    [ -n "$want" ] && [ "$(sha256sum "$orig" | cut -d' ' -f1)" = "$want" ] ||
      { echo "libharu: the source's checksum does not match its .dsc" >&2; exit 1; }
    tar -xf "$orig" -C "$src_parent"
  fi
fi
src=$(ls -d "$src_parent"/libharu-*/ | head -n 1)

png=$deps/$kind/libpng
source "$root/tools/cmake-over-zlib.sh"
build_over_zlib libharu "$kind" "$src" "$prefix" -DLIBHPDF_SHARED=OFF -DLIBHPDF_STATIC=ON -DLIBHPDF_EXAMPLES=OFF \
  -DPNG_LIBRARY="$png/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$png/include"
