// The pattern and phase count changes at the sizes of a large model: ten
// patterns of 100,000 points and 20,000 reflections each (the dynamic
// arrays about 63 MB), a pattern copied behind them or the first one
// deleted; and ten phases of 83 atoms (all 830 atom slots in use) with the
// first phase deleted. Every iteration starts from the same counts: the
// step that undoes the change is outside the clock.
#include <benchmark/benchmark.h>

#include "refinement/count_changes/count_changes.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace {

using namespace tessaro;

void allocate_ten_patterns() {
  deallocate_refinement_arrays();
  run_dimensions.npatt = 10;
  run_dimensions.maxpoint = 100000;
  run_dimensions.maxreflx = 20000;
  run_dimensions.maxparam = 500;
  run_dimensions.maxoverl = 2024;
  allocate_refinement_arrays();
}

void BM_copy_pattern(benchmark::State& state) {
  allocate_ten_patterns();
  for (auto _ : state) {
    if (!copy_pattern(1)) state.SkipWithError("copy refused");
    state.PauseTiming();
    run_dimensions.npatt = 11;
    delete_pattern(11);
    run_dimensions.npatt = 10;
    state.ResumeTiming();
  }
  deallocate_refinement_arrays();
}
BENCHMARK(BM_copy_pattern)->Unit(benchmark::kMillisecond);

void BM_delete_pattern(benchmark::State& state) {
  allocate_ten_patterns();
  for (auto _ : state) {
    if (!delete_pattern(1)) state.SkipWithError("deletion refused");
    state.PauseTiming();
    run_dimensions.npatt = 9;
    copy_pattern(9);
    run_dimensions.npatt = 10;
    state.ResumeTiming();
  }
  deallocate_refinement_arrays();
}
BENCHMARK(BM_delete_pattern)->Unit(benchmark::kMillisecond);

void BM_delete_phase(benchmark::State& state) {
  run_control.nph = 10;
  for (int p = 1; p <= 10; ++p) phase_control.nat(p) = 83;
  // Every phase has 83 atoms, so the counts after a deletion are those
  // before it.
  for (auto _ : state) {
    if (!delete_phase(1)) state.SkipWithError("deletion refused");
  }
}
BENCHMARK(BM_delete_phase)->Unit(benchmark::kMillisecond);

}  // namespace
