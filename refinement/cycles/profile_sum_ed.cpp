// The energy-dispersive point sum: symmetric peaks (no asymmetry, no split
// or three-component shape), the calculated intensity and the derivatives
// of the profile, closed by the point tail.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "refinement/cycles/derivative_row.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/profile_sums_tof_ed.h"
#include "refinement/cycles/pseudo_voigt.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {

namespace {

int phase_of(std::int32_t word) {
  const int q = word / 134217728;
  return q >= 0 ? q : 8 - q;
}
float pp(int phase, int slot, int p) { return phase_pattern_parameters.value(phase, slot, p); }

using Rules = cycle_rows::Point_Factors;

}  // namespace

// Walks the window of reflections that sweep_state gives for the point. Each peak within reach of
// x adds its intensity to yc and, when derivatives are wanted, its terms to DERIV; the point tail
// then closes the point with both.
void profile_sum_ed(int& i, int p, float x) {
  Peak_State& ps = peak_state;
  const int n_refined = run_control.nref_par;
  // DERIV gathers terms over all reflections of the point, so what the previous point left must be
  // cleared first.
  for (int j = 1; j <= n_refined; ++j) deriv(j) = 0.0f;
  ps.x_point = x;
  float yc = 0.0f;
  const int first = sweep_state.sweep_first(p);
  const int last = sweep_state.sweep_last(p);
  const bool derivatives = std::abs(pattern_control.job(p)) <= 1 && n_refined > 0;
  const int ring = derivative_ring_slots();
  const float wdt2 = pattern_control.wdt(p) * pattern_control.wdt(p);
  // The refined zero with the resolution file's.
  const float zero = pattern_parameters.value(1, p) + d2_zero(p);
  const float d2_total_p = d2_total(p);
  // A first of 0 marks an empty window: the body never runs and the tail receives yc = 0.
  for (int k = (first == 0 ? 1 : first); first != 0 && k <= last; ++k) {
    const int phase = phase_of(irefs(k, p));
    if (phase < 1 || phase > limits::npht) continue;
    // profile_function_value reads the phase from peak_state, so this must be set before it is
    // called.
    ps.iph = phase;
    const int s = ring_slot(k, ring);
    const int c = (spec_ref(k, p) & 1) != 0 ? icod(k, p) : 0;
    const bool size_off = phase_pattern_state.size_model(phase) == 0 && phase_control.str(phase) < 2;
    const int n = phase_npr(phase, p);
    const float ek = refs_at(k, 2, p), h = refs_at(k, 1, p), d = refs_at(k, 4, p);
    float& shape1 = profile_shapes.shape1(phase)(p);
    if (n == 5) shape1 = pp(phase, 15, p) * ek + pp(phase, 17, p);
    if (n == 7) shape1 = gam(k, p);
    ps.asym_on = false;
    ps.fwhm = h;
    const float x_peak = zero + ek + d2_total_p / (d * d);
    ps.x_peak = x_peak;
    const float delta = x - x_peak;
    ps.delta = delta;
    const float xx = delta * delta / (h * h);
    // The reach is wdt widths on either side: with wdt = 4 and h = 0.5, delta = 2 gives xx = 16
    // and is still kept. The negated test also drops a NaN, as from delta = 0 with h = 0.
    if (!(xx <= wdt2)) continue;
    const float omega = profile_function_value(p, n, xx, x_peak);
    const float ck = pp(phase, 1, p) * omega * refs_at(k, 3, p);
    yc += ff(k, p) * ck * corr(k, p);
    if (!derivatives) continue;
    if (n == 7) {
      // The code 7 rules add to DERIV themselves, so the general rules below are skipped.
      tch_derivative_rules(p, k, s, c, ck, omega, 0.0f, 0.0f, 1.0f, size_off);
      continue;
    }
    const float g = ps.dlog_dx;
    // Relative change of omega by the squared width, hence the 1 / h^2. At the centre xx = 0
    // leaves -0.5 / h^2, since a wider normalised peak is lower, while pf is 0 there.
    const float wf = 0.5f * (2.0f * g * xx - 1.0f) / (h * h);
    const float pf = 2.0f * g * delta / (h * h);
    Rules r(phase, p, n_refined, s);
    // The factors are relative to the profile value, so the intensity's own is 1 and apply(ck)
    // restores the scale.
    r.reset(1.0f);
    r.slots(3, 5, wf);
    r.slots(18, 32, wf);
    r.slot(34, wf);
    r.slots(43, 45, wf);
    for (int gl = 1; gl <= 3; ++gl) r.global(gl, pf);
    r.slots(38, 40, pf);
    if (shift_terms_flag(phase)) r.slots(64, 84, pf);
    r.slots(95, 97, pf);
    r.slots(6, 11, pf);
    const int nvk = std::min(std::abs(phase_control.nvk(phase)), limits::n_eq);
    for (int m = 1; m <= nvk; ++m)
      for (int cc = 1; cc <= 3; ++cc) r.number(propagation_vectors.number(cc, m, phase), pf);
    if (n == 5) {
      // Dividing by omega makes the factor relative like the others; where omega has vanished it
      // is 0 instead of a division by zero.
      const float de = omega > 0.0f ? pv_normalised_deta(xx) / (h * omega) : 0.0f;
      r.slot(17, de);
      r.slot(15, de);
    }
    // A special reflection's own Gaussian width and position; its
    // Lorentzian width enters code 7 alone.
    if (c != 0) {
      r.slot(c, wf);
      r.slot(c + 1, 0.0f);
      r.slot(c + 2, pf);
    }
    r.apply(ck);
  }
  point_tail(i, p, x, yc, sweep_cursor());
}

}  // namespace tessaro
