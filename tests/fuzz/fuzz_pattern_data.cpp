// The pattern data input on arbitrary files: the data file of every layout
// and the instrumental resolution file. Byte 1 picks what is read: one of
// the 18 INSTR codes (for 13 also the extension), or the resolution file
// (byte 1 = 18 modulo 19). Byte 2 holds the conditions of the reading:
//   data file:       bit 0 two patterns read the file one after the other,
//                    bit 1 a time-of-flight range 2 .. 60, bits 2-3 Ste,
//                    bit 4 a time-of-flight pattern (Job -1);
//   resolution file: bits 0-2 Res, bits 3-4 Uni, bit 5 two patterns share
//                    the file, bit 6 the editor's reader.
// The rest is the file. MaxPOINT is 64 so that the point limit is reached,
// MaxREFLX 8. Every failure must end in a stop or in the reader's error
// flag, never in a crash or a write out of bounds; after a resolution file
// that reads, the listing and the per-reflection values run over it.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/patterns/pattern_data.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"

namespace fs = std::filesystem;
namespace t = tessaro;

namespace {

constexpr std::array<int, 18> codes = {0, 1, 2, 3, 4, -4, 5, 6, 7, 8, 9, 10, 11, -11, 12, 13, 14, -14};
constexpr int resolution_choice = static_cast<int>(codes.size());
constexpr std::array<const char*, 4> panalytical = {".csv", ".xrdml", ".udf", ".jcp"};
constexpr std::array<int, 8> res_codes = {-1, 1, 2, 3, 4, 5, 6, 8};

void split_breadth(float h, float eta, float& hg, float& hl) {
  hg = h * (1.0f - eta);
  hl = h * eta;
}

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
    t::run_dimensions.maxreflx = 8;
    t::allocate_refinement_arrays();
    t::breadth_to_gauss_lorentz = split_breadth;
    return true;
  }();
  (void)done;
}

void write_file(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void read_data_file(int choice, int sel, std::uint8_t flags, const std::uint8_t* data, std::size_t size) {
  const int instr = codes[static_cast<std::size_t>(choice)];
  const char* ext = instr == 13 ? panalytical[static_cast<std::size_t>(sel / (resolution_choice + 1)) % 4] : ".dat";
  const bool two = (flags & 1) != 0;
  const bool tof_range = (flags & 2) != 0;
  write_file(std::string("fz") + ext, data, size);
  open_sink(7, "fz.out");
  open_sink(8, "fz.sum");
  open_sink(2, "fz.rpa");
  t::run_control.rpa = 1;
  t::run_dimensions.npatt = two ? 2 : 1;
  for (int p = 1; p <= 2; ++p) {
    t::run_identity.data_file_name(p) = rt::ftext(512, "fz");
    t::run_identity.data_file_ext(p) = rt::ftext(6, ext);
    t::control_file_head.ins(p) = instr;
    t::pattern_control.ste(p) = (flags >> 2) & 3;
    t::pattern_control.job(p) = (flags & 0x10) != 0 ? -1 : 0;
    t::resolution_tables.tof_range_min(p) = tof_range ? 2.0f : 0.0f;
    t::resolution_tables.tof_range_max(p) = tof_range ? 60.0f : 0.0f;
  }
  for (int p = 1; p <= t::run_dimensions.npatt; ++p) {
    t::read_pattern_data(p);
    const int n = t::pattern_input.npts(p);
    if (n < 1 || n > t::run_dimensions.maxpoint) __builtin_trap();
  }
}

void read_resolution(std::uint8_t flags, const std::uint8_t* data, std::size_t size) {
  const int res = res_codes[flags & 7];
  const int uni = ((flags >> 3) & 3) % 3;
  const bool two = (flags & 0x20) != 0;
  const bool editor = (flags & 0x40) != 0;
  write_file("fz.irf", data, size);
  open_sink(7, "fz.out");
  t::run_dimensions.npatt = two ? 2 : 1;
  t::run_control.nph = 2;
  for (int p = 1; p <= 2; ++p) {
    t::run_identity.resolution_file_name(p) = rt::ftext(512, "fz.irf");
    t::pattern_control.res(p) = res;
    t::pattern_control.uni(p) = uni;
    t::pattern_control.job(p) = uni == 1 ? -1 : 0;
  }
  for (int p = 1; p <= t::run_dimensions.npatt; ++p) {
    t::resolution_file_error = false;
    if (editor) t::read_resolution_file_editor(p);
    else
      t::read_resolution_file(p);
    if (t::resolution_file_error) break;
    if (t::resolution_tables.tab_count(p) > tessaro::resolution_table_rows) __builtin_trap();
    t::write_resolution_listing(p);
    for (int i = 1; i <= 8; ++i) {
      const float x = 5.0f * static_cast<float>(i);
      if (uni == 1) t::instrumental_tof_values(p, i, 0.3f * static_cast<float>(i));
      else
        t::instrumental_widths(p, 1 + (i & 1), i, x, 0.1f * x, 0.3f, 0.9f);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  prepare();
  const int sel = data[0];
  const int choice = sel % (resolution_choice + 1);
  rt::close_all_units();
  t::reset_pattern_input_state();
  try {
    if (choice == resolution_choice) read_resolution(data[1], data + 2, size - 2);
    else
      read_data_file(choice, sel, data[1], data + 2, size - 2);
  } catch (const rt::ProgramStopped&) {
  }
  return 0;
}
