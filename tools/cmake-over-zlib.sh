# Sourced by the build scripts of Debian source packages that build with CMake over
# Debian's zlib (libpng, libharu): fetches the source once, then configures, builds and
# installs one static library, its log shown only when a step fails.
#   debian_source PACKAGE FOLDER_GLOB   prints the unpacked source's folder
#   build_over_zlib NAME KIND SOURCE PREFIX [cmake options...]
# KIND windows: mingw-w64 with libz-mingw-w64-dev's static zlib; native: the host compiler
# and zlib1g-dev, position-independent.
debian_source() {
  local package=$1 glob=$2 parent dsc orig want
  parent=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/deps/src
  if ! ls -d "$parent"/$glob/ >/dev/null 2>&1; then
    mkdir -p "$parent"
    # A mirror may lack the packaging part (debian.tar.*) of an old upload while it serves
    # the .dsc and the source itself: then the source is unpacked once its checksum matches
    # the .dsc's.
    if ! (cd "$parent" && apt-get source -q "$package" >/dev/null 2>&1); then
      (cd "$parent" && apt-get source -q --download-only "$package" >/dev/null 2>&1) || true
      dsc=$(ls "$parent"/"$package"_*.dsc | head -n 1)
      orig=$(ls "$parent"/"$package"_*.orig.tar.* | head -n 1)
      want=$(awk '/^Checksums-Sha256:/{f=1;next} /^[^ ]/{f=0} f && $3 ~ /orig/ {print $1}' "$dsc")
      [ -n "$want" ] && [ "$(sha256sum "$orig" | cut -d' ' -f1)" = "$want" ] ||
        { echo "$package: the source's checksum does not match its .dsc" >&2; exit 1; }
      tar -xf "$orig" -C "$parent"
    fi
  fi
  ls -d "$parent"/$glob/ | head -n 1
}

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
  mkdir -p "$(dirname "$prefix")"
  { cmake -S "$src" -B "$work" "${options[@]}" && cmake --build "$work" --target install; } >"$work.log" 2>&1 ||
    { cat "$work.log" >&2; exit 1; }
  touch "$prefix/.built"
  echo "$name ($kind) built in $prefix"
}
