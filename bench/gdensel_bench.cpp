// GDensel's map viewer at the size of a fine map: a 64 x 64 x 128 binary
// map read whole (header, density, region), one section along z built,
// its contours traced at 20 levels, and the isosurface of a 128^3 map at
// 1.5 sigma over the mean, as the viewer's commands run them. Counter:
// grid points per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "library/maps/density_maps.h"
#include "programs/gdensel/model/map_file.h"
#include "programs/gdensel/model/map_levels.h"
#include "programs/gdensel/model/map_view.h"

namespace {

namespace fs = std::filesystem;

// Gaussian atoms on a lattice of 4 x 4 x 8 sites, with a ripple.
float density(float x, float y, float z) {
  const float tau = 2 * std::numbers::pi_v<float>;
  return 10 * std::exp(2 * (std::cos(tau * 4 * x) + std::cos(tau * 4 * y) + std::cos(tau * 8 * z)) - 6) +
         0.3f * std::sin(tau * (x + 2 * y + 3 * z));
}

// A binary map of nx x ny x nz, through the MAP text conversion.
std::string make_map(int nx, int ny, int nz) {
  const fs::path dir = fs::temp_directory_path() / "gdensel_bench";
  fs::create_directories(dir);
  const std::string text = (dir / "fine.map").string(), bin = (dir / "fine.bin").string();
  std::ofstream out(text);
  out << "MAP\n fine map\n 10.0 10.0 20.0 90.0 90.0 90.0\n" << nx << ' ' << ny << ' ' << nz << " 0 0 0 0 0 0\n";
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        out << density(static_cast<float>(i) / nx, static_cast<float>(j) / ny, static_cast<float>(k) / nz) << '\n';
  out.close();
  gdensel::Fourier_Map_Type m;
  if (!gdensel::convert_map_file(m, text, bin).ok) return {};
  return bin;
}

void BM_ReadMap(benchmark::State& state) {
  const std::string bin = make_map(64, 64, 128);
  gdensel::Front_End_State s;
  gdensel::Fourier_Map_Type m;
  for (auto _ : state) {
    const auto r = gdensel::read_binary_map(s, m, bin);
    if (!r.ok) state.SkipWithError(r.message.c_str());
    benchmark::DoNotOptimize(m.rho_region.data());
  }
  state.counters["points/s"] = benchmark::Counter(64.0 * 64 * 128, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadMap)->Unit(benchmark::kMillisecond);

void BM_SectionAndContours(benchmark::State& state) {
  const std::string bin = make_map(64, 64, 128);
  gdensel::Front_End_State s;
  gdensel::Fourier_Map_Type m;
  gdensel::read_binary_map(s, m, bin);
  gdensel::Map_View_Type v;
  gdensel::Plane_Section_Type plane;
  gdensel::Contour_Levels_Type l;
  l.n_levels = 20;
  v.layer[2] = 17;
  for (auto _ : state) {
    gdensel::build_section(m, v, plane);
    gdensel::compute_levels(l, m, false);
    const auto c = gdensel::trace_contours(v, plane, l);
    benchmark::DoNotOptimize(c.npoints);
  }
  state.counters["points/s"] = benchmark::Counter(65.0 * 65, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SectionAndContours)->Unit(benchmark::kMillisecond);

void BM_Isosurface(benchmark::State& state) {
  constexpr int n = 128;
  std::vector<float> rho(static_cast<std::size_t>(n) * n * n);
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        rho[static_cast<std::size_t>(i + n * (j + n * k))] =
            density(static_cast<float>(i) / n, static_cast<float>(j) / n, static_cast<float>(k) / n);
  float hi = 0, lo = 0, mean = 0, sigma = 0;
  klvr_density_maps::map_statistics(rho, n, n, n, hi, lo, mean, sigma);
  klvr_density_maps::init_cube_tables();
  const float level = 1.5f * sigma + mean;
  rt::Array2<float> mesh(4, klvr_density_maps::max_isosurface_vertices);
  std::vector<int32_t> counts(1);
  for (auto _ : state) {
    klvr_density_maps::isosurface_mesh(rho, n, n, n, 1, std::span<const float>(&level, 1), "TT", counts,
                                       mesh.view());
    benchmark::DoNotOptimize(counts[0]);
  }
  state.counters["vertices"] = counts[0];
  state.counters["points/s"] = benchmark::Counter(double(n) * n * n, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Isosurface)->Unit(benchmark::kMillisecond);

}  // namespace
