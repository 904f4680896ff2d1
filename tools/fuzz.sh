#!/usr/bin/env bash
# Builds every tests/fuzz/fuzz_*.cpp as a libFuzzer target (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, natively) and runs each for a while.
#   tools/fuzz.sh                 60 s per target
#   tools/fuzz.sh --short         10 s per target with a fixed seed (make test: the same
#                                 inputs on every run, so new finds come from the long runs)
#   tools/fuzz.sh --time N [name...]  N s per target; only the named targets (fuzz_pcx_decoder, ...)
# A fuzz file names the portable sources it needs in comment lines (one or more):
#   // sources: pictures/decoders/pcx_decoder.cpp pictures/picture_format.cpp
# Seeds come from tests/fuzz/corpus/<target>/ (never written); what the fuzzer learns goes
# to build/fuzz/corpus/<target>/, crashes to build/fuzz/crashes/<target>/. Exits non-zero
# when a target fails to build or finds a crash, a leak or a hang. Every crash found
# becomes a regression case in the unit tests before it is mended.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=60
seed=()
only=()
while [ $# -gt 0 ]; do
  case $1 in
    --short) seconds=10; seed=(-seed=1) ;;
    --time) seconds=${2:?seconds}; shift ;;
    *) only+=("$1") ;;
  esac
  shift
done

bash "$root/tools/build-libjpeg.sh" fuzz || exit 1
jpeg=$root/build/deps/fuzz/libjpeg
out=$root/build/fuzz
mkdir -p "$out"

bash "$root/tools/build-giflib.sh" fuzz || exit 1
gif=$root/build/deps/fuzz/giflib

flags=(-std=c++17 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -I"$root" -isystem "$jpeg/include" -isystem "$gif/include"
       -DTARVOK_HAVE_LIBJPEG=1)
failed=0
for src in "$root"/tests/fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp)
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " =~ " $name " ]]; then
    continue
  fi
  sources=()
  for s in $(sed -n 's|^// sources:||p' "$src"); do
    sources+=("$root/$s")
  done
  # Rebuilt only when the target, a source it names or a header of the tree is newer.
  stale=
  if [ ! -x "$out/$name" ] ||
     [ -n "$(find "$src" "${sources[@]}" -newer "$out/$name" -print -quit)" ] ||
     [ -n "$(find "$root/base" "$root/pictures" "$root/card" "$root/truecolour" "$root/batch" "$root/tests/support" -name '*.h' \
             -newer "$out/$name" -print -quit 2>/dev/null)" ]; then
    stale=1
  fi
  [ -n "$stale" ] && echo "== $name: building"
  if [ -n "$stale" ] && ! clang++ "${flags[@]}" "$src" "${sources[@]}" "$jpeg/lib/libjpeg.a" "$gif/lib/libgif.a" -o "$out/$name" 2>"$out/$name.build.log"; then
    cat "$out/$name.build.log" >&2
    echo "== $name: BUILD FAILED" >&2
    failed=1
    continue
  fi
  corpus=$out/corpus/$name crashes=$out/crashes/$name
  mkdir -p "$corpus" "$crashes"
  seeds=()
  [ -d "$root/tests/fuzz/corpus/$name" ] && seeds=("$root/tests/fuzz/corpus/$name")
  echo "== $name: fuzzing for $seconds s"
  if "$out/$name" "$corpus" "${seeds[@]}" -max_total_time="$seconds" "${seed[@]}" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$crashes/" >"$out/$name.log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$out/$name.log" | tail -2
  else
    tail -40 "$out/$name.log" >&2
    echo "== $name: FAILED (inputs in $crashes)" >&2
    failed=1
  fi
done
exit $failed
