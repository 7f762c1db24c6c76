// The constant-wavelength point sum over a synthetic pattern: 4000 points,
// 60 reflections of one profile-matched cubic phase, profile codes 5 and 7,
// with 0 and 30 refined parameters. Items are points x reflections reaching
// them (the reflections inside the window of each point).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "refinement/cycles/profile_sums.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"

using namespace tessaro;

namespace {

// Builds a synthetic one-phase pattern directly in the global state, then times profile_sum_cw
// over all its points. set_up fills the parameters and reflections, derives the quantities of each
// reflection and from these the list of reflections reaching each point. profile_sum unpacks that
// list from kr into sweep_state before each call, as the sum takes its reflection range from
// there.
constexpr int npts = 4000, nref = 60;

void set_up(int code, int n_refined) {
  init_global_state();
  reset_reflection_state();
  run_dimensions.npatt = 1;
  run_dimensions.maxreflx = 200;
  run_dimensions.maxpoint = 5000;
  run_dimensions.maxparam = 64;
  run_dimensions.maxoverl = 64;
  // The old arrays are released and new ones allocated only after the dimensions are set; the
  // element assignments below need them in place.
  deallocate_refinement_arrays();
  allocate_refinement_arrays();
  reset_profile_state();
  run_control.nph = 1;
  run_control.nref_par = 0;
  pattern_control.uni(1) = 0;
  pattern_control.lambda1(1) = 1.5406f;
  pattern_control.wdt(1) = 8.0f;
  pattern_control.asylim(1) = 40.0f;
  pattern_control.thmin(1) = 20.0f;
  pattern_control.step(1) = 0.02f;
  pattern_control.thmax(1) = 20.0f + 0.02f * (npts - 1);
  control_file_head.w_pat(1) = 1.0f;
  pattern_input.npts(1) = npts;
  pattern_input.const_step(1) = 1;
  for (int i = 1; i <= npts; ++i) {
    txv(i, 1) = 20.0f + 0.02f * static_cast<float>(i - 1);
    y(i, 1) = 100.0f;
    var(i, 1) = 100.0f;
  }
  phase_control.jbt(1) = 2;
  phase_control.ph_contr(1)(1) = 1;
  phase_state.npr(1)(1) = code;
  reflection_phases.nrefl(1)(1) = nref;
  auto pp = [](int s) -> float& { return phase_pattern_parameters.value(1, s, 1); };
  for (int s = 6; s <= 8; ++s) pp(s) = 1.0f / (11.0f * 11.0f);
  pp(1) = 1.0f;
  pp(3) = 0.02f;
  pp(4) = -0.01f;
  pp(5) = 0.01f;
  pp(17) = 0.4f;
  pp(16) = 0.03f;
  pp(41) = 0.03f;
  pp(42) = 0.02f;
  // Reflections h 0 0 .. of a large cubic cell spread over the pattern.
  int n = 0;
  for (int h = 1; h <= 9 && n < nref; ++h)
    for (int k = 0; k <= h && n < nref; ++k)
      for (int l = 0; l <= k && n < nref; ++l) {
        ++n;
        // Each index is shifted by 128 to fit an unsigned byte, so negative values could be packed
        // too: h = 1 is stored as 129, k = 0 as 128.
        irefs(n, 1) = (9 << 24) | ((h + 128) << 16) | ((k + 128) << 8) | (l + 128);
        refs_at(n, 3, 1) = 1.0f;
        ff(n, 1) = 100.0f;
      }
  bool gn = false, ln = false;
  // Must precede order_point_reflections, which works from the quantities computed here.
  for (int r = 1; r <= nref; ++r) reflection_quantities_cw(r, 1, gn, ln);
  order_point_reflections(1, npts);
  // 30 refined parameters of the kinds the sum tells apart.
  const int slots[30] = {1,  3,  4,  5,  6,  14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                         24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 38, 41};
  if (n_refined > 0) {
    run_control.nref_par = n_refined;
    // Numbers start at 1 because 0 means not refined: slot 1 gets parameter 1, slot 3 gets
    // parameter 2, slot 41 gets parameter 30.
    for (int m = 0; m < n_refined && m < 30; ++m) phase_pattern_parameters.number(1, slots[m], 1) = m + 1;
    // Repeated because the first pass ran with no refined parameters; the point lists made above
    // are kept.
    for (int r = 1; r <= nref; ++r) reflection_quantities_cw(r, 1, gn, ln);
  }
}

void profile_sum(benchmark::State& state) {
  const int code = static_cast<int>(state.range(0));
  set_up(code, static_cast<int>(state.range(1)));
  const int mx = run_dimensions.maxreflx;
  std::int64_t items = 0;
  for (auto _ : state) {
    for (int i = 1; i <= npts; ++i) {
      // One integer holds first + mx x last. With mx = 200, 1403 unpacks to first 3 and last 7,
      // which adds 5 items. The value mx itself marks a point to skip.
      const int k = kr(i, 1);
      if (k == mx) continue;
      sweep_state.sweep_first(1) = k % mx;
      sweep_state.sweep_last(1) = k / mx % mx;
      if (sweep_state.sweep_first(1) != 0) items += sweep_state.sweep_last(1) - sweep_state.sweep_first(1) + 1;
      // A copy, so the loop counter cannot be changed through the argument.
      int ii = i;
      profile_sum_cw(ii, 1, txv(i, 1));
    }
    benchmark::DoNotOptimize(yc(npts / 2, 1));
  }
  state.SetItemsProcessed(items);
}

}  // namespace

// The first argument is the profile code, the second the number of refined parameters.
BENCHMARK(profile_sum)->ArgNames({"code", "refined"})->Args({5, 0})->Args({5, 30})->Args({7, 0})->Args({7, 30});
