// Curvane's single-crystal scan files on arbitrary files (format 57): one
// scan or several, then the browsing of the scans both ways.
#include <cstddef>
#include <cstdint>

#include "curvane/model/files/sxtal_scans.h"
#include "tests/fuzz/curvane_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace curvane;
  curvane_fuzz::prepare("fuzz_curvane_scans");
  curvane_fuzz::fresh_state();
  curvane_fuzz::write_input("in.007", data, size);
  curvane_fuzz::boxes = 0;
  current_file_name = "in.007";
  Num_file_format = 57;
  try {
    lecture_fichier();
    if (Lecture_ok) {
      if (Npat < 1 || Npat > MaxCourbes) __builtin_trap();
      for (int p = 1; p <= Npat; ++p)
        if (nombre_de_points(p) < 0 || nombre_de_points(p) > MaxPoints) __builtin_trap();
      bool done = false;
      plot_another_hkl(1, done);
      plot_another_hkl(-3, done);
    } else if (curvane_fuzz::boxes == 0) {
      __builtin_trap();
    }
  } catch (const rt::ProgramStopped&) {
    __builtin_trap();
  }
  return 0;
}
