#!/bin/bash
# Builds the libFuzzer drivers of this directory against the sources
# (local use only; the CMake build has their replays). Output: $OUT (default
# /tmp/klvr-fuzz/bin); $JOBS compilations at a time (default 6).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${OUT:-/tmp/klvr-fuzz/bin}"
cxx="${CXX:-clang++-14}"
jobs_max="${JOBS:-6}"
# Waits while $jobs_max compilations run.
throttle() { while (($(jobs -rp | wc -l) >= jobs_max)); do wait -n || true; done; }
mkdir -p "$out/obj"
flags=(-std=c++20 -g -O1 -ffp-contract=off -fno-omit-frame-pointer
       -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -I"$root")
srcs=("$root"/platform/runtime/*.cpp "$root"/library/math/string_utilities*.cpp "$root"/library/math/math_general*.cpp)
# The structure-file readers and the library groups under them.
srcs+=("$root"/library/math/math_3d*.cpp "$root"/library/tables/*.cpp "$root"/library/symmetry/*.cpp
       "$root"/library/reflections/*.cpp "$root"/library/atoms/*.cpp "$root"/library/geometry/*.cpp
       "$root"/library/geometry/generated/*.cpp "$root"/library/structure_files/*.cpp
       "$root"/library/molecules/*.cpp)
# The library's pattern files, for fuzz_pattern_files.
srcs+=("$root"/library/patterns/*.cpp)
# The numor module, for fuzz_numor_blocks and the other numor drivers.
srcs+=("$root"/library/raw_data/*.cpp)
# The refinement engine, its control-file reader and writer and the pattern
# data input, for the drivers of the engine only (fuzz_control_file,
# fuzz_pattern_data, fuzz_reflection_files; a compiler that fails on them
# skips those drivers).
eng_srcs=("$root"/refinement/*.cpp "$root"/refinement/control_file/*.cpp "$root"/refinement/patterns/*.cpp)
newest_h="$(ls -t "$root"/platform/runtime/*.h "$root"/library/*/*.h "$root"/refinement/*.h "$root"/refinement/state/*.h "$root"/refinement/control_file/*.h "$root"/refinement/patterns/*.h | head -1)"
# The reflection lists, for fuzz_reflection_files.
eng_srcs+=("$root"/refinement/reflections/*.cpp)
newest_h="$(ls -t "$newest_h" "$root"/refinement/reflections/*.h | head -1)"
# Curvane's model, for the drivers of its pattern readers (fuzz_curvane_*),
# with what it takes of Curvix's model (the filters) and of the library's
# transforms.
srcs+=("$root"/curvix/model/calc/smoothing_filters.cpp "$root"/library/fft/*.cpp)
cv_srcs=("$root"/curvane/model/*/*.cpp)
newest_cv_h="$(ls -t "$root"/platform/runtime/*.h "$root"/curvane/model/*/*.h | head -1)"
objs=()
cv_objs=()
for s in "${srcs[@]}" "${cv_srcs[@]}"; do
  o="$out/obj/$(echo "${s#"$root"/}" | tr / _).o"
  newest="$newest_h"
  [[ "$s" == "$root"/curvane/* || "$s" == "$root"/curvix/* ]] && newest="$newest_cv_h"
  if [[ ! -f "$o" || "$s" -nt "$o" || "$newest" -nt "$o" || "$here/build.sh" -nt "$o" ]]; then
    throttle
    "$cxx" "${flags[@]}" -c "$s" -o "$o" &
  fi
  if [[ "$s" == "$root"/curvane/* || "$s" == "$root"/curvix/* ]]; then cv_objs+=("$o"); else objs+=("$o"); fi
done
for p in $(jobs -p); do wait "$p"; done
eng_objs=()
for s in "${eng_srcs[@]}"; do
  o="$out/obj/$(echo "${s#"$root"/}" | tr / _).o"
  if [[ ! -f "$o" || "$s" -nt "$o" || "$newest_h" -nt "$o" || "$here/build.sh" -nt "$o" ]]; then
    throttle
    ("$cxx" "${flags[@]}" -c "$s" -o "$o" || rm -f "$o") &
  fi
  eng_objs+=("$o")
done
for p in $(jobs -p); do wait "$p"; done
# What Curvane's model takes of the library and of Curvix: the runtime,
# the general mathematics (the index sort of the normalisation), the
# transforms and Curvix's filters.
runtime_objs=()
for o in "${objs[@]}"; do
  case "$o" in
    *platform_runtime_* | *library_math_math_general* | *library_math_string_utilities* | *library_fft_* | \
      *curvix_model_calc_smoothing_filters*) runtime_objs+=("$o") ;;
  esac
done
eng_ok=1
for o in "${eng_objs[@]}"; do [[ -f "$o" ]] || eng_ok=0; done
for d in "$here"/fuzz_*.cpp; do
  name="$(basename "$d" .cpp)"
  throttle
  case "$name" in
    fuzz_control_file | fuzz_pattern_data | fuzz_reflection_files)
      if [[ $eng_ok == 1 ]]; then
        "$cxx" "${flags[@]}" -fsanitize=fuzzer "$d" "${objs[@]}" "${eng_objs[@]}" -o "$out/$name" &
      else
        echo "skipped $name: the refinement sources did not compile" >&2
      fi
      ;;
    fuzz_curvane_*)
      "$cxx" "${flags[@]}" -fsanitize=fuzzer "$d" "${cv_objs[@]}" "${runtime_objs[@]}" -o "$out/$name" &
      ;;
    *) "$cxx" "${flags[@]}" -fsanitize=fuzzer "$d" "${objs[@]}" -o "$out/$name" & ;;
  esac
done
for p in $(jobs -p); do wait "$p"; done
ls "$out"/fuzz_*
