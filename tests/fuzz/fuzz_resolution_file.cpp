// The resolution-file reader on arbitrary files: byte 1 picks Res and Uni
// and whether two patterns share the file; the rest is the file. After a
// reading that succeeds, the listing and the per-reflection values run over
// what was read.
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"

namespace fs = std::filesystem;
namespace t = tessaro;

namespace {

// Each input becomes a file on disk plus settings in the shared run state; the reader, the listing
// and the width or tof values then work from that state, in this order. The state is global and
// outlives an input, so the entry point sets or resets what it relies on before each reading. The
// arrays are allocated once, for two patterns and eight reflections, and the loops stay within
// those sizes.
constexpr std::array<int, 8> res_codes = {-1, 1, 2, 3, 4, 5, 6, 8};

// A linear share whose parts add up to h: h = 2 and eta = 0.25 give hg = 1.5 and hl = 0.5.
void split(float h, float eta, float& hg, float& hl) {
  hg = h * (1.0f - eta);
  hl = h * eta;
}

// The static initialiser runs the set-up once per process. The process id in the folder name keeps
// drivers running side by side from overwriting each other's fz.irf.
void prepare() {
  static const bool done = [] {
    const fs::path d = fs::temp_directory_path() / ("fuzz_resolution_file_" + std::to_string(getpid()));
    fs::create_directories(d);
    fs::current_path(d);
    // A stop now arrives as the exception caught in the entry point, so it ends one input and not
    // the run.
    rt::throw_on_stop();
    t::Sink_Bodies b;
    b.message_line = [](std::string_view) {};
    b.stop_warning = [](std::string_view, std::int32_t) {};
    t::install_sink_bodies(b);
    t::run_dimensions.npatt = 2;
    t::run_dimensions.maxpoint = 64;
    t::run_dimensions.maxreflx = 8;
    t::allocate_refinement_arrays();
    t::breadth_to_gauss_lorentz = split;
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  prepare();
  const std::uint8_t sel = data[0];
  // Selector 139 (0x8B): 139 % 8 = 3 picks Res 3, 139 / 8 = 17 and 17 % 3 = 2 give Uni 2, and the
  // top bit asks for two patterns.
  const int res = res_codes[sel % res_codes.size()];
  const int uni = (sel / res_codes.size()) % 3;
  const bool two = (sel & 0x80) != 0;
  {
    std::ofstream f("fz.irf", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  rt::close_all_units();
  t::reset_pattern_input_state();
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  rt::open_unit(7, "fz.out", o);
  t::run_dimensions.npatt = two ? 2 : 1;
  t::run_control.nph = 2;
  for (int p = 1; p <= 2; ++p) {
    const auto k = static_cast<std::size_t>(p - 1);
    t::run_identity.resolution_file_name[k] = rt::ftext(512, "fz.irf");
    t::pattern_control.res[k] = res;
    t::pattern_control.uni[k] = uni;
    t::pattern_control.job[k] = uni == 1 ? -1 : 0;
  }
  try {
    for (int p = 1; p <= t::run_dimensions.npatt; ++p) {
      // The flag is global: left set by an earlier input, it would end this loop after a good
      // reading.
      t::resolution_file_error = false;
      t::read_resolution_file(p);
      if (t::resolution_file_error) break;
      if (t::resolution_tables.tab_count[static_cast<std::size_t>(p - 1)] > tessaro::resolution_table_rows)
        __builtin_trap();
      t::write_resolution_listing(p);
      for (int i = 1; i <= 8; ++i) {
        const float x = 5.0f * static_cast<float>(i);
        if (uni == 1) t::instrumental_tof_values(p, i, 0.3f * static_cast<float>(i));
        else
          t::instrumental_widths(p, 1 + (i & 1), i, x, 0.1f * x, 0.3f, 0.9f);
      }
    }
  } catch (const rt::ProgramStopped&) {
  }
  return 0;
}
