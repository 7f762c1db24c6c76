// The propagation-vector search on its default grid (0 to 1 on each axis in
// 200 divisions, 201^3 = 8,120,601 vectors) for 40 satellites of
// k = (0.3, 0.1, 0.2) on an orthorhombic cell of 10 A edges, 2theta at
// 1.5406 A with the default tolerance of 0.3 degrees; short output, the
// console and the listing thrown away. Reports the vectors tested per
// second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "platform/runtime/units.h"
#include "programs/wavect/wavect.h"

namespace {

// The 40 lowest distinct satellite positions of k, as 2theta.
std::string bench_input() {
  const double a = 10.0, k[3] = {0.3, 0.1, 0.2}, lam = 1.5406;
  std::set<long> seen;
  std::vector<double> s;
  for (int h = -6; h <= 6; ++h)
    for (int kk = -6; kk <= 6; ++kk)
      for (int l = -6; l <= 6; ++l)
        for (int sign : {1, -1}) {
          const double x = h + sign * k[0], y = kk + sign * k[1], z = l + sign * k[2];
          const double v = std::sqrt(x * x + y * y + z * z) / a;
          if (v > 0.02 && seen.insert(std::lround(v * 1e5)).second) s.push_back(v);
        }
  std::sort(s.begin(), s.end());
  std::string text = "CELL 10 10 10 90 90 90\nCWTOL 1.5406\n2THETA_LIST 40\n";
  char line[64];
  for (int i = 0; i < 40; ++i) {
    std::snprintf(line, sizeof line, "%.5f\n",
                  2.0 * std::asin(lam * s[static_cast<std::size_t>(i)] / 2.0) * 180.0 / M_PI);
    text += line;
  }
  return text;
}

void BM_WavectDefaultGrid(benchmark::State& state) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "wavect_bench.sat";
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    const std::string text = bench_input();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  rt::open_unit(wavect::console_unit, "/dev/null", o);
  rt::open_unit(wavect::listing_unit, "/dev/null", o);
  wavect::input_file_name = file.string();
  if (wavect::read_satellite_input()) {
    state.SkipWithError("the input was refused");
    return;
  }
  for (auto _ : state) wavect::search_propagation_vector();
  rt::close_unit(wavect::listing_unit);
  rt::close_unit(wavect::console_unit);
  std::filesystem::remove(file);
  const double vectors = 201.0 * 201.0 * 201.0 + 76.0;
  state.counters["vectors_per_second"] =
      benchmark::Counter(vectors * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["parents"] = wavect::n_parents;
  state.counters["solutions"] = wavect::solution_count;
}
BENCHMARK(BM_WavectDefaultGrid)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
