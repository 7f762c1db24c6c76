// Curvane's readers of diffractometer-software files on arbitrary files.
// Byte 1 picks the reading (modulo 9): XRDML single (13) and multi-scan
// (58), UXD single (9) and multi-scan (56), DQL (9), UDF, JCP, CSV and the
// old Philips blocks (13, by the extension); UXD counts are shown per
// second when byte 1 / 9 is odd. A multi-scan file read is then
// normalised to a constant counting time, from a command file and from
// the menu (which reloads the file it writes).
#include <cstddef>
#include <cstdint>
#include <string>

#include "curvane/model/files/constant_time.h"
#include "curvane/model/files/vendor_state.h"
#include "tests/fuzz/curvane_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  curvane_fuzz::prepare("fuzz_curvane_vendors");
  if (size < 1) return 0;
  struct Reading {
    int format;
    const char* name;
  };
  static constexpr Reading readings[] = {{13, "in.xrdml"}, {58, "in.xrdml"}, {9, "in.uxd"},
                                         {56, "in.uxd"},   {9, "in.dql"},    {13, "in.udf"},
                                         {13, "in.jcp"},   {13, "in.csv"},   {13, "in"}};
  const Reading r = readings[data[0] % 9];
  curvane::uxd_type = true;
  curvane::data_CPS = (data[0] / 9) % 2 == 1;
  curvane_fuzz::load_as(r.format, r.name, data + 1, size - 1);
  if (!curvane::Lecture_ok || (r.format != 56 && r.format != 58)) return 0;
  try {
    curvane::constant_time_normalization("CMD");
    curvane_fuzz::boxes = 0;
    curvane::constant_time_normalization("");
  } catch (const rt::ProgramStopped&) {
    __builtin_trap();
  }
  if (curvane::Num_file_format == 1) curvane_fuzz::check_load(curvane::Npat);
  return 0;
}
