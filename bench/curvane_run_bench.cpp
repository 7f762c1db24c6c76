// Curvane's sequential results as a thermodiffraction run leaves them: 400
// data files data0001.dat ... data0400.dat (zero-filled), each with the
// per-file results the refinement program writes for two phases (200
// reflections a phase) and a distance listing of 60 distances. Measured:
// the series' numbering found and its files counted, the reflection and
// distance summaries gathered (written anew each time), then one
// reflection's intensity and one distance read back over the 400 files,
// as the plots do.
// Data files per second. The files are written once into a scratch folder
// of the system's temporary directory, removed at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/init_param.h"
#include "curvane/model/tools/seq_driver.h"
#include "curvane/model/tools/seq_readers.h"

namespace {

namespace fs = std::filesystem;

constexpr int files = 400, reflections = 200, distances = 60;

struct Scratch {
  fs::path dir, previous;
  Scratch() {
    dir = fs::temp_directory_path() / ("curvane_run_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    char name[64], line[160];
    for (int f = 1; f <= files; ++f) {
      std::snprintf(name, sizeof name, "data%04d", f);
      std::ofstream(dir / (std::string(name) + ".dat")) << "! pattern " << f << "\n";
      for (int phase = 1; phase <= 2; ++phase) {
        std::ofstream hkl(dir / (std::string(name) + "_" + std::to_string(phase) + ".hkl"));
        hkl << " Pattern# 1 Phase No: " << phase << "\n";
        std::snprintf(line, sizeof line, "%5d%5d%10.2f\n", reflections, 0, 10.0 + 0.5 * f);
        hkl << line;
        for (int r = 1; r <= reflections; ++r) {
          std::snprintf(line, sizeof line, "%4d%4d%4d%4d%5d%15.3f%15.3f%13.4f%13.4f\n", r % 7, r % 5, r % 3, 0, 1,
                        1000.0 + r + f, 10.0 + 0.01 * r, 10.0 + 0.5 * r, 0.1 + 0.0001 * r);
          hkl << line;
        }
      }
      std::ofstream dis(dir / (std::string(name) + "_1.dis"));
      dis << "  PROGRAM VALSUM\n   Distances less than 3.5\n   -------\n";
      for (int d = 1; d <= distances; ++d) {
        std::snprintf(line, sizeof line, "%15s(Na%-3d   Cl%-3d) %.4f(%d)", "", d % 10, d % 9,
                      2.8 + 0.001 * d + 1e-5 * f, d % 9 + 1);
        std::string s = line;
        s.resize(47, ' ');
        dis << s << " 0    0    0\n";
      }
      dis << "   ==========\n";
    }
    previous = fs::current_path();
    fs::current_path(dir);
  }
  ~Scratch() {
    std::error_code ec;
    fs::current_path(previous, ec);
    fs::remove_all(dir, ec);
  }
};

void gather_and_plot(benchmark::State& state) {
  static Scratch scratch;
  using namespace curvane;
  run_Curvane_by_command_line = true;
  deallocate_arrays();
  MaxCourbes = 10;
  MaxPoints = 20000;
  MaxRefl = 3000;
  allocate_arrays();
  init_param();
  run_Curvane_by_command_line = true;
  const Seq_Series series{"data", ".dat", 1, files};
  for (auto _ : state) {
    const Seq_Numbering numbering = find_seq_numbering(series);
    if (!numbering.found || !numbering.zero_filled) state.SkipWithError("the zero-filled series was not found");
    const int count = count_seq_files(series, numbering);
    if (count != files) state.SkipWithError("data files lacking");
    const Seq_Gathering hkl = gather_seq_results(series, numbering, Seq_Kind::hkl, "data.pcr", count);
    const Seq_Gathering dis = gather_seq_results(series, numbering, Seq_Kind::dis, "data.pcr", count);
    if (hkl.summaries.size() != 2 || dis.summaries.size() != 1) state.SkipWithError("a summary was not written");
    const Seq_Series_Curve reflection =
        read_tsxseq_hkl_file(hkl.summaries.front(), reflections / 2, "intensity", MaxPoints);
    const Seq_Series_Curve distance = read_seq_dis_file(dis.summaries.front(), distances / 2, MaxPoints);
    if (!reflection.ok || reflection.curve.y.size() != files || !distance.ok || distance.curve.y.size() != files)
      state.SkipWithError("a curve did not read back");
    benchmark::DoNotOptimize(reflection.curve.y.back() + distance.curve.y.back());
  }
  state.SetItemsProcessed(state.iterations() * files);
}

}  // namespace

BENCHMARK(gather_and_plot)->Unit(benchmark::kMillisecond);
