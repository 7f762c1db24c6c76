// Curvane's free-column reader and the reflection list on arbitrary
// files. Byte 1 picks the reading (modulo 6): 0 format 1 as .dat, 1 as
// .int, 2 as .chi, 3 format 16, 4 a reflection list, 5 a buffer file; the
// rest is the file.
#include <cstddef>
#include <cstdint>

#include "curvane/model/files/reflections_file.h"
#include "tests/fuzz/curvane_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace curvane;
  curvane_fuzz::prepare("fuzz_curvane_columns");
  if (size < 1) return 0;
  const int choice = data[0] % 6;
  ++data;
  --size;
  switch (choice) {
    case 0: curvane_fuzz::load_as(1, "in.dat", data, size); break;
    case 1: curvane_fuzz::load_as(1, "in.int", data, size); break;
    case 2: curvane_fuzz::load_as(1, "in.chi", data, size); break;
    case 3: curvane_fuzz::load_as(16, "in.spc", data, size); break;
    case 4: {
      curvane_fuzz::fresh_state();
      curvane_fuzz::write_input("in.txt", data, size);
      current_file_name = "in.txt";
      read_reflections_file();
      if (Lecture_ok && (nombre_de_points(2) < 0 || nombre_de_points(2) > MaxRefl)) __builtin_trap();
      if (Npat != 1 || !curvane_fuzz::first_pattern_kept()) __builtin_trap();
      break;
    }
    default: {
      curvane_fuzz::fresh_state();
      curvane_fuzz::write_input("in.buf", data, size);
      current_file_name = "in.buf";
      lecture_fichier_tampon();
      if (nb_pattern_to_plot < 0 || nb_pattern_to_plot > MaxCourbes) __builtin_trap();
      break;
    }
  }
  return 0;
}
