// The density calculation of fourier on 5,000 reflections of P 21/c on a
// 64 x 64 x 128 grid: the symmetry expansion of the coefficients
// (reflections x operators per second) and the whole map, expansion, FFT
// and statistics (map points per second).
#include <benchmark/benchmark.h>

#include <random>

#include "library/reflections/reflections_utilities.h"
#include "programs/fourier/fourier.h"

namespace {

using fourier::state;

void set_up() {
  fourier::init_fourier_state();
  klvr_crystal_metrics::set_crystal_cell(fourier::Vec3f(12.0f, 14.0f, 30.0f), fourier::Vec3f(90.0f, 100.0f, 90.0f),
                                         state.cell);
  klvr_crystallographic_symmetry::set_spacegroup("P 1 21/c 1", state.spg);
  state.synthesis_type = 2;
  state.grid = {64, 64, 128};
  std::mt19937 random(5);
  std::uniform_int_distribution<int> hk(0, 15), l(-30, 30);
  std::uniform_real_distribution<float> f(1.0f, 100.0f), phase(0.0f, 360.0f);
  state.reflections.clear();
  while (state.reflections.size() < 5000) {
    fourier::Fourier_Reflection r;
    r.h = fourier::Vec3i(hk(random), hk(random), l(random));
    if (r.h(1) == 0 && r.h(2) == 0 && r.h(3) == 0) continue;
    r.fo = r.fc = f(random);
    r.phase = phase(random);
    r.s = klvr_reflections_utilities::hs_i(r.h, state.cell);
    state.reflections.push_back(r);
  }
  state.smin = 0.0f;
  state.smax = 10.0f;
  for (auto& r : state.reflections) r.coefficient = {r.fc, 0.0f};
}

void BM_SymmetryExpansion(benchmark::State& st) {
  set_up();
  std::vector<std::complex<float>> grid(64 * 64 * 128);
  for (auto _ : st) {
    fourier::place_fourier_coefficients(grid);
    benchmark::DoNotOptimize(grid.data());
  }
  st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(state.reflections.size()) * state.spg.multiplicity);
}
BENCHMARK(BM_SymmetryExpansion)->Unit(benchmark::kMillisecond);

void BM_WholeMap(benchmark::State& st) {
  set_up();
  for (auto _ : st) {
    fourier::calc_fourier_fft();
    benchmark::DoNotOptimize(state.rho.data());
  }
  st.SetItemsProcessed(st.iterations() * 64 * 64 * 128);
}
BENCHMARK(BM_WholeMap)->Unit(benchmark::kMillisecond);

}  // namespace
