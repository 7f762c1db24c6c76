// The pattern data reader on arbitrary files: byte 1 picks the layout
// (INSTR, and the extension for 13) and whether two patterns read the file
// one after the other; the rest is the data file. MaxPOINT is 64 so that
// the point limit is reached. Every failure must end in a stop, never in a
// crash or a write out of bounds.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/patterns/pattern_data.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"

namespace fs = std::filesystem;
namespace t = tessaro;

namespace {

constexpr std::array<int, 18> codes = {0, 1, 2, 3, 4, -4, 5, 6, 7, 8, 9, 10, 11, -11, 12, 13, 14, -14};
constexpr std::array<const char*, 4> panalytical = {".csv", ".xrdml", ".udf", ".jcp"};

void open_sink(int unit, const char* name) {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  rt::open_unit(unit, name, o);
}

void prepare() {
  static const bool done = [] {
    const fs::path d = fs::temp_directory_path() / ("fuzz_pattern_data_" + std::to_string(getpid()));
    fs::create_directories(d);
    fs::current_path(d);
    rt::throw_on_stop();
    t::Sink_Bodies b;
    b.message_line = [](std::string_view) {};
    b.stop_warning = [](std::string_view, std::int32_t) {};
    t::install_sink_bodies(b);
    t::run_dimensions.npatt = 2;
    t::run_dimensions.maxpoint = 64;
    t::allocate_refinement_arrays();
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  prepare();
  const std::uint8_t sel = data[0];
  const int instr = codes[sel % codes.size()];
  const char* ext = instr == 13 ? panalytical[(sel / codes.size()) % panalytical.size()] : ".dat";
  const bool two = (sel & 0x80) != 0;
  {
    std::ofstream f(std::string("fz") + ext, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  rt::close_all_units();
  t::reset_pattern_input_state();
  open_sink(7, "fz.out");
  open_sink(8, "fz.sum");
  open_sink(2, "fz.rpa");
  t::run_control.rpa = 1;
  t::run_dimensions.npatt = two ? 2 : 1;
  for (int p = 1; p <= 2; ++p) {
    const auto k = static_cast<std::size_t>(p - 1);
    t::run_identity.data_file_name[k] = rt::ftext(512, "fz");
    t::run_identity.data_file_ext[k] = rt::ftext(6, ext);
    t::control_file_head.ins[k] = instr;
    t::pattern_control.ste[k] = (sel >> 5) & 3;
    t::resolution_tables.tof_range_min[k] = (sel & 0x40) != 0 ? 2.0f : 0.0f;
    t::resolution_tables.tof_range_max[k] = (sel & 0x40) != 0 ? 60.0f : 0.0f;
  }
  try {
    for (int p = 1; p <= t::run_dimensions.npatt; ++p) {
      t::read_pattern_data(p);
      const int n = t::pattern_input.npts[static_cast<std::size_t>(p - 1)];
      if (n < 1 || n > t::run_dimensions.maxpoint) __builtin_trap();
    }
  } catch (const rt::ProgramStopped&) {
  }
  return 0;
}
