// The instrument-file reader on arbitrary files. Byte 1: bit 0 loads the
// Laue default first (else the four-circle default, whose small detector
// keeps the runs quick), bit 1 updates the file's wavelength and UB
// afterwards; the rest is the file. A failure
// must end in the module's error state naming the file, never in a crash;
// what reads is written in both forms, and the file form read again.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/raw_data/numor_data.h"
#include "platform/runtime/units.h"

namespace fs = std::filesystem;
namespace nd = klvr_numor_data;

namespace {

void prepare() {
  static const bool done = [] {
    const fs::path d = fs::temp_directory_path() / ("fuzz_instrument_file_" + std::to_string(getpid()));
    fs::create_directories(d);
    fs::current_path(d);
    return true;
  }();
  (void)done;
}

void write_both(const char* file_form, const char* listing) {
  for (int k = 0; k < 2; ++k) {
    const int unit = 61;
    if (rt::open_unit(unit, k == 0 ? file_form : listing,
                      {.status = rt::OpenStatus::replace, .action = rt::OpenAction::write}) != 0)
      __builtin_trap();
    if (k == 0) nd::write_instrument_setup(unit, true);
    else
      nd::write_instrument_setup(unit);
    rt::close_unit(unit);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 262144) return 0;
  prepare();
  const std::string file = "in.instr";
  {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  nd::init_err_numor_data();
  if (data[0] & 1) nd::load_default_diffractometer(true);
  else
    nd::load_default_diffractometer();
  nd::Read_Current_Instrm(file);
  const nd::Instrument_Setup_Type& ins = nd::current_instrument;
  if (nd::err_numor_data) {
    if (nd::err_numor_data_where.find(file) == std::string::npos &&
        std::string(rt::trim(nd::err_numor_data_mess)) != "Singular UB or Setting Matrix")
      __builtin_trap();
  } else {
    if (ins.num_ang > 15 || ins.num_disp > 10) __builtin_trap();
    write_both("out.instr", "out.lst");
    nd::init_err_numor_data();
    nd::Read_Current_Instrm("out.instr");
  }
  if (data[0] & 2) {
    nd::init_err_numor_data();
    nd::update_instrument_ub(file, rt::Mat3<float>::identity(), 1.5f);
    if (fs::exists(file + ".tmp")) __builtin_trap();  // no temporary left behind
  }
  return 0;
}
