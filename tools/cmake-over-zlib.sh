# Sourced by the build scripts of Debian source packages that build with CMake over
# Debian's zlib (libpng, libharu): configures, builds and installs one static library,
# its log shown only when a step fails.
#   build_over_zlib NAME KIND SOURCE PREFIX [cmake options...]
# KIND windows: mingw-w64 with libz-mingw-w64-dev's static zlib; native: the host compiler
# and zlib1g-dev, position-independent.
build_over_zlib() {
  local name=$1 kind=$2 src=$3 prefix=$4
  shift 4
  local root work options
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  work=$(dirname "$prefix")/$name-build
  options=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@")
  case $kind in
    windows)
      options+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
                -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
                -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a) ;;
    native) options+=(-DCMAKE_POSITION_INDEPENDENT_CODE=ON) ;;
    *) echo "unknown kind $kind" >&2; exit 2 ;;
  esac
  rm -rf "$work" "$prefix"
  { cmake -S "$src" -B "$work" "${options[@]}" && cmake --build "$work" --target install; } >"$work.log" 2>&1 ||
    { cat "$work.log" >&2; exit 1; }
  touch "$prefix/.built"
  echo "$name ($kind) built in $prefix"
}
