// Curvane loading a buffer file as its user does: 100 two-column files of
// 10,000 points each listed in a .buf file, read one after the other into
// 100 pattern slots (the buffer's names, then each file through the
// reading dispatcher with its slot set, as the open command does).
// Points per second. The files are written once into a scratch folder of
// the system's temporary directory, removed at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/init_param.h"

namespace {

namespace fs = std::filesystem;

constexpr int files = 100, points = 10000;

struct Scratch {
  fs::path dir;
  Scratch() {
    dir = fs::temp_directory_path() / ("curvane_load_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream buf(dir / "all.buf");
    buf << "TITLE one hundred patterns\n";
    for (int f = 1; f <= files; ++f) {
      const std::string name = "p" + std::to_string(f) + ".dat";
      buf << name << "\n";
      std::ofstream out(dir / name);
      char line[64];
      for (int i = 0; i < points; ++i) {
        const double x = 5.0 + 0.01 * i;
        std::snprintf(line, sizeof line, "%9.4f %10.1f\n", x, 200.0 + 1000.0 * std::exp(-std::pow(x - 40.0 - 0.1 * f, 2)));
        out << line;
      }
    }
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void load_buffer(benchmark::State& state) {
  static Scratch scratch;
  using namespace curvane;
  run_Curvane_by_command_line = true;
  for (auto _ : state) {
    deallocate_arrays();
    MaxCourbes = files + 2;
    MaxPoints = points;
    allocate_arrays();
    allocate_tmp_arrays();
    init_param();
    run_Curvane_by_command_line = true;
    allocate_sigma_arrays();
    data_directory = scratch.dir.string() + "/";
    current_file_name = data_directory + "all.buf";
    lecture_fichier_tampon();
    const int listed = nb_pattern_to_plot;
    for (int i = 1; i <= listed; ++i) {
      Npat = i;
      current_file_name = data_file(i).name;
      Num_file_format = 1;
      lecture_fichier();
      if (!Lecture_ok) state.SkipWithError("a file of the buffer did not read");
    }
    fichier_tampon = false;
    benchmark::DoNotOptimize(Y(points, files));
  }
  state.SetItemsProcessed(state.iterations() * files * points);
}
BENCHMARK(load_buffer)->Unit(benchmark::kMillisecond);

}  // namespace
