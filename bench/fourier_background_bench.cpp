// The Fourier-filtered background of one pattern per cycle: the residual,
// the excluded regions, one forward and one inverse real transform of the
// padded data and the update of the background. Items are the points of the
// pattern.
#include <benchmark/benchmark.h>

#include <cmath>

#include "refinement/cycle_results/magnetic_results.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"

using namespace tessaro;

namespace {

void set_up(int npts) {
  init_global_state();
  run_dimensions.npatt = 1;
  run_dimensions.maxreflx = 20;
  run_dimensions.maxpoint = npts;
  run_dimensions.maxparam = 20;
  run_dimensions.maxoverl = 8;
  deallocate_refinement_arrays();
  allocate_refinement_arrays();
  pattern_input.npts(1) = npts;
  pattern_input.const_step(1) = 1;
  pattern_control.thmin(1) = 5.0f;
  pattern_control.step(1) = 0.02f;
  pattern_control.nex(1) = 1;
  control_file_head.exc_low(1, 1) = 0.0f;
  control_file_head.exc_high(1, 1) = 6.0f;
  pattern_blocks.fourier_window(1) = 20.0f;
  for (int i = 1; i <= npts; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(npts);
    bk(i, 1) = 100.0f;
    yc(i, 1) = 200.0f * std::exp(-0.5f * (x - 0.5f) * (x - 0.5f) / 1.0e-4f);
    y(i, 1) = bk(i, 1) + yc(i, 1) + 30.0f * std::sin(5.0f * x);
  }
}

void BM_FourierFilterBackground(benchmark::State& state) {
  const int npts = static_cast<int>(state.range(0));
  set_up(npts);
  const int length = 4 * (20 + npts);
  for (auto _ : state) {
    fourier_filter_background(1, length);
    benchmark::DoNotOptimize(bk(1, 1));
  }
  state.SetItemsProcessed(state.iterations() * npts);
}
BENCHMARK(BM_FourierFilterBackground)->Arg(2000)->Arg(20000);

}  // namespace
