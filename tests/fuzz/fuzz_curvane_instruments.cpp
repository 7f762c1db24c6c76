// Curvane's instrument-format readers on arbitrary files. Byte 1 picks
// the format (modulo 10): 2, 3, 4, 5, 6, 7, 8, 10 (normalised, or raw when
// byte 1 / 10 is odd), 14 and 11 (GSAS, constant wavelength, or time of
// flight when byte 1 / 10 is odd); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "curvane/model/plot/treatment_dialogs.h"
#include "tests/fuzz/curvane_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  curvane_fuzz::prepare("fuzz_curvane_instruments");
  if (size < 1) return 0;
  static constexpr int formats[] = {2, 3, 4, 5, 6, 7, 8, 10, 14, 11};
  const int format = formats[data[0] % 10];
  const bool raw = (data[0] / 10) % 2 == 1;
  ++data;
  --size;
  curvane_fuzz::fresh_state();
  curvane::file_hooks.instrm11_data_type = [raw]() -> std::optional<int> {
    return raw ? curvane::instrm11_raw : curvane::instrm11_normalised;
  };
  curvane::file_hooks.gsas_data_kind = [raw] { curvane::two_theta_tof_closed(true, !raw); };
  curvane::gsas_type = 0;
  curvane_fuzz::write_input("in.dat", data, size);
  curvane_fuzz::boxes = 0;
  curvane::current_file_name = "in.dat";
  curvane::Num_file_format = format;
  try {
    curvane::lecture_fichier();
  } catch (const rt::ProgramStopped&) {
    __builtin_trap();
  }
  curvane_fuzz::check_load(1);
  return 0;
}
