// Density maps on a 128^3 grid (40 Gaussian atoms of 0.9 to 3 on a low
// noise, P 1, a 20 angstrom cubic cell): map_statistics, map_peak_search
// for 20 peaks and isosurface_mesh at one level (a quarter of the
// highest value, mode "TT"). The counter "points" counts grid points per
// second. NumpyStatistics times numpy's max, min, mean and std of the same
// grid in the same run (bench/density_maps_numpy.py, best of 5 rounds), as
// manual time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "library/maps/density_maps.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"

namespace {

namespace dm = klvr_density_maps;
constexpr int n = 128;
constexpr double points = double(n) * n * n;

// Builds the grid on the first call and hands every benchmark the same one. The fixed seed makes
// each run measure identical data, and the order of the next() calls is part of that: an extra
// draw would move all later atoms.
const std::vector<float>& grid() {
  static const std::vector<float> g = [] {
    std::vector<float> v(static_cast<std::size_t>(n) * n * n);
    uint64_t s = 88172645463325252ull;
    auto next = [&] {
      s ^= s << 13;
      s ^= s >> 7;
      s ^= s << 17;
      // The top 53 bits times 2^-53 give a double from 0 up to but not including 1, so the noise
      // below stays within 0.01 of zero.
      return static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0);
    };
    for (float& x : v) x = static_cast<float>(0.02 * (next() - 0.5));
    for (int a = 0; a < 40; ++a) {
      const double c[3] = {next() * n, next() * n, next() * n}, h = 0.9 + 2.1 * next();
      // Points left out lie more than 6 steps from the centre, where the Gaussian is below
      // exp(-9), about 0.00012 of its height and well under the noise.
      for (int dz = -6; dz <= 6; ++dz)
        for (int dy = -6; dy <= 6; ++dy)
          for (int dx = -6; dx <= 6; ++dx) {
            // The unwrapped position serves the distance, so an atom near a face keeps its shape;
            // only the index wraps. For example, p = -3 is stored at 125. Adding n once is enough
            // because p is never below -6. The first coordinate runs fastest.
            const int p[3] = {static_cast<int>(c[0]) + dx, static_cast<int>(c[1]) + dy, static_cast<int>(c[2]) + dz};
            double r2 = 0;
            for (int k = 0; k < 3; ++k) r2 += (p[k] - c[k]) * (p[k] - c[k]);
            const std::size_t at =
                static_cast<std::size_t>((p[0] + n) % n) +
                static_cast<std::size_t>(n) * ((p[1] + n) % n + static_cast<std::size_t>(n) * ((p[2] + n) % n));
            v[at] += static_cast<float>(h * std::exp(-r2 / 4.0));
          }
    }
    return v;
  }();
  return g;
}

void MapStatistics(benchmark::State& state) {
  const auto& g = grid();
  float mx = 0, mn = 0, mean = 0, sd = 0;
  for (auto _ : state) {
    dm::map_statistics(g, n, n, n, mx, mn, mean, sd);
    benchmark::DoNotOptimize(sd);
  }
  state.counters["points"] = benchmark::Counter(points * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["sigma"] = sd;
}
BENCHMARK(MapStatistics)->Unit(benchmark::kMillisecond);

void MapPeakSearch(benchmark::State& state) {
  const auto& g = grid();
  klvr_crystallographic_symmetry::Spg_Type group;
  klvr_crystallographic_symmetry::set_spacegroup("P 1", group);
  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(20, 20, 20), rt::Vec3<float>(90, 90, 90), cell);
  rt::Array2<float> peaks(4, 20);
  int32_t count = 0;
  for (auto _ : state) {
    // Set again on each pass because the same variable carries the limit of 20 in and is read
    // after the loop as the number found. The limit matches the 20 columns of peaks.
    count = 20;
    dm::map_peak_search(g, n, n, n, group, cell, count, peaks);
    benchmark::DoNotOptimize(peaks.data());
  }
  state.counters["points"] = benchmark::Counter(points * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["found"] = count;
}
BENCHMARK(MapPeakSearch)->Unit(benchmark::kMillisecond);

void IsosurfaceMesh(benchmark::State& state) {
  const auto& g = grid();
  float mx = 0, mn = 0, mean = 0, sd = 0;
  // The level needs the maximum, so the statistics run once here, outside the timed loop.
  dm::map_statistics(g, n, n, n, mx, mn, mean, sd);
  const std::vector<float> level{0.25f * mx};
  std::vector<int32_t> counts(1);
  // Allocated once at the largest vertex count, which keeps the allocation out of the timing.
  rt::Array2<float> vertices(4, dm::max_isosurface_vertices);
  for (auto _ : state) {
    dm::isosurface_mesh(g, n, n, n, 1, level, "TT", counts, vertices);
    benchmark::DoNotOptimize(vertices.data());
  }
  state.counters["points"] = benchmark::Counter(points * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["vertices"] = counts[0];
}
BENCHMARK(IsosurfaceMesh)->Unit(benchmark::kMillisecond);

void NumpyStatistics(benchmark::State& state) {
  // The process id in the name keeps simultaneous runs from sharing files.
  const auto dir = std::filesystem::temp_directory_path() / ("density_maps_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "grid.bin", out = dir / "numpy.txt";
  {
    // The inner scope closes the stream, so the whole grid is on disk before the script reads it.
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(grid().data()), static_cast<std::streamsize>(grid().size() * sizeof(float)));
  }
  const std::string command = std::string(KLVR_PYTHON) + " -B " + KLVR_SOURCE_DIR + "/bench/density_maps_numpy.py " +
                              path.string() + " 128 128 128 > " + out.string() + " 2>&1";
  double seconds = -1;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("bench/density_maps_numpy.py failed");
      break;
    }
    std::ifstream in(out);
    // Reads the output word by word and takes the number following "seconds", so other text around
    // it does no harm.
    for (std::string key; in >> key;) {
      if (key == "seconds") in >> seconds;
    }
    // The time reported by the script is used, which leaves interpreter start-up out of the
    // result.
    state.SetIterationTime(seconds);
  }
  // Reached after a failed script too, since the loop is left by break and not by return.
  std::filesystem::remove_all(dir);
  // Already a rate, so it carries no kIsRate flag, which would divide by time again: 2097152
  // points in 0.01 s show as about 2.1e8.
  state.counters["points"] = benchmark::Counter(points / seconds);
}
BENCHMARK(NumpyStatistics)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
