#!/bin/bash
# Builds the libFuzzer drivers of this directory against the sources
# (local use only; not part of the CMake build). Output: $OUT (default
# /tmp/klvr-fuzz/bin).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${OUT:-/tmp/klvr-fuzz/bin}"
cxx="${CXX:-clang++-14}"
mkdir -p "$out/obj"
flags=(-std=c++20 -g -O1 -ffp-contract=off -fno-omit-frame-pointer
       -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -I"$root")
srcs=("$root"/platform/runtime/*.cpp "$root"/library/math/string_utilities*.cpp "$root"/library/math/math_general*.cpp)
# The structure-file readers and the library groups under them.
srcs+=("$root"/library/math/math_3d*.cpp "$root"/library/tables/*.cpp "$root"/library/symmetry/*.cpp
       "$root"/library/reflections/*.cpp "$root"/library/atoms/*.cpp "$root"/library/geometry/*.cpp
       "$root"/library/geometry/generated/*.cpp "$root"/library/structure_files/*.cpp)
newest_h="$(ls -t "$root"/platform/runtime/*.h "$root"/library/*/*.h | head -1)"
objs=()
for s in "${srcs[@]}"; do
  o="$out/obj/$(echo "${s#"$root"/}" | tr / _).o"
  if [[ ! -f "$o" || "$s" -nt "$o" || "$newest_h" -nt "$o" || "$here/build.sh" -nt "$o" ]]; then
    "$cxx" "${flags[@]}" -c "$s" -o "$o" &
  fi
  objs+=("$o")
done
for p in $(jobs -p); do wait "$p"; done
for d in "$here"/fuzz_*.cpp; do
  name="$(basename "$d" .cpp)"
  "$cxx" "${flags[@]}" -fsanitize=fuzzer "$d" "${objs[@]}" -o "$out/$name" &
done
for p in $(jobs -p); do wait "$p"; done
ls "$out"/fuzz_*
