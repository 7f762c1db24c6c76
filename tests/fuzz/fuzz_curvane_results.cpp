// Curvane's result readers on arbitrary files: byte 1 picks the result
// format (100 + byte mod 7), the rest is the file. A refused file leaves
// the pattern loaded before as it was and says why in a box; a result read
// fills the slots inside the arrays; a powder CIF of several patterns is
// then browsed to its last pattern.
#include <cstddef>
#include <cstdint>

#include "curvane/model/results/results_reading.h"
#include "curvane/model/results/results_state.h"
#include "tests/fuzz/curvane_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace curvane;
  if (size < 1) return 0;
  static const char* names[] = {"in_PF.PKR", "in.prf", "in.PRF", "in.pat", "in.gra", "in.cif", "in.plg"};
  const int pick = data[0] % 7;
  curvane_fuzz::prepare("fuzz_curvane_results");
  curvane_fuzz::fresh_state();
  results_hooks = {};
  curvane_fuzz::write_input(names[pick], data + 1, size - 1);
  curvane_fuzz::boxes = 0;
  current_file_name = names[pick];
  Num_file_format = 100 + pick;
  try {
    lecture_rietveld_file();
    if (!Lecture_ok) {
      if (curvane_fuzz::boxes == 0 || Npat != 1 || !curvane_fuzz::first_pattern_kept()) __builtin_trap();
      return 0;
    }
    if (Npat < 1 || Npat > 5 || Npat > MaxCourbes) __builtin_trap();
    for (int p = 1; p <= Npat; ++p)
      if (nombre_de_points(p) < 0 || nombre_de_points(p) > MaxPoints) __builtin_trap();
    for (int k = 1; k <= nombre_de_points(4) && Npat >= 4; ++k)
      if (H_ref(k).i_phase < 0 || k > H_ref.size()) __builtin_trap();
    if (multi_pattern) {
      index_prf = multi_NPAT;
      lecture_fichier_cif_profile();
    }
  } catch (const rt::ProgramStopped&) {
    __builtin_trap();
  }
  return 0;
}
