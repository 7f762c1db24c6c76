// The shifts of one cycle without listings: the profile slots of one phase
// in one pattern (the cell rebuilt) and the 300 global slots of the pattern,
// with 0 and 400 refined parameters. Items are the slots visited.
#include <benchmark/benchmark.h>

#include "refinement/cycle_results/cycle_results.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"

using namespace tessaro;

namespace {

// Builds a model of one pattern and one phase with n_refined numbered parameters. The dimensions
// come before the allocation, and old arrays are released first because this runs once per
// benchmark argument. maxparam of 500 must stay at or above n_refined, which indexes vx and rjac.
void set_up(int n_refined) {
  init_global_state();
  run_dimensions.npatt = 1;
  run_dimensions.maxreflx = 20;
  run_dimensions.maxpoint = 20;
  run_dimensions.maxparam = 500;
  run_dimensions.maxoverl = 8;
  deallocate_refinement_arrays();
  allocate_refinement_arrays();
  run_dimensions.w_pat(1) = 1;
  run_control.nph = 1;
  run_control.ncy = 5;
  run_control.sho = 1;
  run_control.nref_par = n_refined;
  phase_control.ph_contr(1)(1) = 1;
  phase_control.laue(1) = 14;
  for (int s = 6; s <= 8; ++s) phase_pattern_parameters.value(1, s, 1) = 0.04f;
  phase_pattern_state.cell_parameters(1)(1) = {5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
  int n = 0;
  // Half the numbers go to every second phase slot, the rest to global slots: for 400, slots 12 to
  // 410 take 1 to 200 and global slots 14 to 213 take 201 to 400. For 0 neither loop runs.
  for (int s = 12; s <= 800 && n < n_refined / 2; s += 2) {
    ++n;
    phase_pattern_parameters.value(1, s, 1) = 0.5f;
    phase_pattern_parameters.code(1, s, 1) = 1.0f;
    phase_pattern_parameters.number(1, s, 1) = n;
  }
  for (int s = 14; s <= 300 && n < n_refined; ++s) {
    ++n;
    pattern_parameters.code(s, 1) = 1.0f;
    pattern_parameters.number(s, 1) = n;
  }
  for (int i = 1; i <= n_refined; ++i) {
    vx(i) = 1.0e-6f;
    rjac(i, i) = 1.0e-8f;
  }
}

void BM_profile_and_global_shifts(benchmark::State& state) {
  set_up(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    start_shift_call(2, 0);
    auto& sc = shift_call;
    apply_profile_shifts(1, 1, sc.out_of_limit_count, sc.list_out, sc.list_sum, sc.recorded);
    apply_pattern_global_shifts(1);
    benchmark::DoNotOptimize(phase_pattern_parameters.values.data());
  }
  // The count is the same for both arguments, so their rates compare equal numbers of slots.
  state.SetItemsProcessed(state.iterations() * (limits::mpar + limits::ngl));
}
BENCHMARK(BM_profile_and_global_shifts)->Arg(0)->Arg(400);

}  // namespace
