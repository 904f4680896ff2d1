#!/usr/bin/env bash
# Builds the GIF decoder of giflib (Debian's giflib source package) as a static library.
#   tools/build-giflib.sh windows   -> build/deps/windows/giflib   (mingw-w64)
#   tools/build-giflib.sh native    -> build/deps/native/giflib    (the host compiler, for unit tests)
#   tools/build-giflib.sh fuzz      -> build/deps/fuzz/giflib      (clang, ASan + UBSan + coverage, for the fuzzers)
# Only the reading side is built (dgif_lib.c and what it needs). The result is reused
# while its stamp file exists.
set -euo pipefail
kind=${1:?windows, native or fuzz}
root=$(cd "$(dirname "$0")/.." && pwd)
deps=$root/build/deps
prefix=$deps/$kind/giflib
[ -f "$prefix/.built" ] && exit 0

src_parent=$deps/src
if ! ls -d "$src_parent"/giflib-*/ >/dev/null 2>&1; then
  mkdir -p "$src_parent"
  (cd "$src_parent" && apt-get source -q giflib >/dev/null)
fi
src=$(ls -d "$src_parent"/giflib-*/ | head -n 1)

case $kind in
  windows) cc=x86_64-w64-mingw32-gcc-posix; ar=x86_64-w64-mingw32-ar; flags="-O2" ;;
  native) cc=gcc; ar=ar; flags="-O2 -fPIC" ;;
  fuzz) cc=clang; ar=ar; flags="-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined" ;;
  *) echo "unknown kind $kind" >&2; exit 2 ;;
esac
work=$deps/$kind/giflib-build
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/lib" "$prefix/include"
objs=()
for f in dgif_lib gif_err gifalloc gif_hash openbsd-reallocarray; do
  $cc $flags -std=gnu99 -w -c "$src/$f.c" -o "$work/$f.o"
  objs+=("$work/$f.o")
done
$ar rcs "$prefix/lib/libgif.a" "${objs[@]}"
cp "$src/gif_lib.h" "$prefix/include/"
touch "$prefix/.built"
echo "giflib ($kind) built in $prefix"
