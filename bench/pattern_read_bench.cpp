// The pattern data reader on patterns of 70,000 points: the free format
// (range line and a list of counts) and the X-Y-sigma format; points per
// second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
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

namespace {

namespace fs = std::filesystem;
using namespace tessaro;

// Measures read_pattern_data on two text layouts of the same length. bench_dir writes both files
// once, start puts the global state into the form of a one-pattern run, and read_layout then calls
// the reader repeatedly on that state. The reader receives only the pattern number; the file name,
// layout code and array sizes reach it through the globals, so start must come first.
constexpr int points = 70000;

const fs::path& bench_dir() {
  static const fs::path d = [] {
    fs::path p = fs::temp_directory_path() / "pattern_read_bench";
    fs::create_directories(p);
    std::ofstream ff(p / "free.dat");
    // The range line must agree with points: 1.0 + 69999 x 0.002 = 140.998.
    ff << "Free-format pattern of 70000 points\n1.0 0.002 140.998\n";
    for (int i = 0; i < points; ++i) ff << 1000 + (i % 977) << ((i + 1) % 10 == 0 ? "\n" : " ");
    std::ofstream xy(p / "xy.dat");
    // Six heading lines precede the data; the first data row then holds 1.0000, 1000.00 and the
    // sigma 31.623.
    xy << "c1\nc2\nc3\nc4\nc5\nc6\n";
    char line[64];
    for (int i = 0; i < points; ++i) {
      const float y = 1000.0f + static_cast<float>(i % 977);
      std::snprintf(line, sizeof line, "%10.4f %10.2f %8.3f\n", 1.0 + 0.002 * i, y, std::sqrt(y));
      xy << line;
    }
    return p;
  }();
  return d;
}

void start(int instr, const char* name) {
  const fs::path dir = bench_dir();
  rt::close_all_units();
  init_global_state();
  reset_pattern_input_state();
  // The dimensions are set after the global reset and before the allocation, which takes no
  // arguments and relies on them.
  run_dimensions.npatt = 1;
  run_dimensions.maxpoint = points;
  deallocate_refinement_arrays();
  allocate_refinement_arrays();
  // Name and extension are stored apart, so callers pass "free" for free.dat.
  run_identity.data_file_name(1) = rt::ftext(512, (dir / name).string());
  run_identity.data_file_ext(1) = rt::ftext(6, ".dat");
  control_file_head.ins(1) = instr;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  rt::open_unit(7, (dir / "bench.out").string(), o);
  Sink_Bodies b;
  // An empty body drops the message lines, keeping them off the screen.
  b.message_line = [](std::string_view) {};
  install_sink_bodies(b);
}

void read_layout(benchmark::State& state, int instr, const char* name) {
  start(instr, name);
  for (auto _ : state) {
    read_pattern_data(1);
    benchmark::DoNotOptimize(pattern_input.npts(1));
  }
  if (pattern_input.npts(1) != points) state.SkipWithError("wrong point count");
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(points) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
  // Releases unit 7, which start opened for the listing.
  rt::close_all_units();
}

void BM_FreeFormat70000(benchmark::State& state) { read_layout(state, 0, "free"); }
void BM_XySigma70000(benchmark::State& state) { read_layout(state, 10, "xy"); }

BENCHMARK(BM_FreeFormat70000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XySigma70000)->Unit(benchmark::kMillisecond);

}  // namespace
