// The Thompson-Cox-Hastings profile path of constant-wavelength patterns
// (calculation modes 10 and above, every contributing phase of profile
// code 7): anisotropic strain and size broadening, hkl-dependent shifts,
// special reflections, satellites and every structure-factor kernel by
// phase type.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/derivative_row.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/cycles/microstructure.h"
#include "refinement/cycles/phase_kernels.h"
#include "refinement/cycles/profile_path_steps.h"
#include "refinement/cycles/profile_paths.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/pseudo_voigt.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/structure_factors/structure_factors.h"

namespace tessaro {

namespace {
// Prepares and sums reflections whose Gaussian and Lorentzian widths are both modelled, including
// strain, size and shift terms that depend on hkl. The set-up gathers these terms, merges the two
// widths into one H and eta, obtains the intensity from the kernel of the phase type and writes
// the derivative row. The point sum reads those stored values back, evaluates the profile and
// leaves the derivative factors to the shared Thompson-Cox-Hastings rules. Set-up has to come
// first for a reflection that a point uses.
float pp(int phase, int slot, int p) { return phase_pattern_parameters.value(phase, slot, p); }

using cycle_rows::Row;

void negative_width_line(const char* text, float two_theta, int phase, const char* tail) {
  rt::write_formatted(7, "(a,f8.3,a,i4,a)", rt::OutList(text, two_theta, " for phase no. ", phase, tail));
}

// Scratch for the derivatives of strain, size and shift by their coefficients. The calls at the
// start of the set-up receive them to fill and the row entries at its end read them, so they
// belong to one reflection at a time.
rt::Fixed1<float, 21> strain_d{}, size_d{}, shift_d{};

// Squared structure factor of reflection k by phase type; the kernels add
// their structural derivatives to DERIV. A phase type without a kernel
// ends the run naming what is missing, rather than keeping a stale value.
float pv_intensity(int p, int k, int phase, const rt::Vec3<float>& x, const rt::Vec3<std::int32_t>& hkl, float ss) {
  float c = 0.0f;
  if (phase_kernel_value(p, k, phase, x, hkl, ss, true, c)) return c;
  stop_warning_box(std::string(" No structure-factor routine for phase type JBT = ") +
                       std::string(rt::trim(rt::adjustl(rt::fmt("(i6)", phase_control.jbt(phase))))) + " ",
                   1);
  return ff(k, p);
}

}  // namespace

// Widths and position are completed before the intensity, and the function returns early when
// nothing is refined; by then everything the point sum needs for the count is stored.
void reflection_setup_pv(int k, int p, bool& gauss_negative, bool& lorentz_negative) {
  Path_Reflection pr;
  if (!start_path_reflection(k, p, true, pr)) return;
  const Reflection_Start& r = pr.r;
  const int phase = r.phase, w = r.w, kv = r.kv, slot = r.slot;
  const rt::Vec3<float>& x = r.x;
  const rt::Mat3<float>& mq = r.mq;
  const float s2 = r.s2, t = pr.a.t, costh = pr.a.costh;
  const cycle_rows::Row& row = r.row;

  float strain = 0.0f, size = 0.0f, shift = 0.0f;
  strain_broadening_laue(p, k, x(1), x(2), x(3), phase, strain, s2, mq, rt::View1<float>(strain_d.data(), 21));
  anisotropic_size_broadening(p, k, w, x(1), x(2), x(3), phase, size, s2, mq, rt::View1<float>(size_d.data(), 21));
  hss(slot) = std::sqrt(std::fabs(strain));
  // xi divides the strain between the two widths. With strain = 0.04 and xi = 0.25 the Gaussian
  // square gains 0.5625 * 0.04 = 0.0225 tan^2 and the Lorentzian width 0.25 * 0.2 = 0.05 tan.
  const float xi = pp(phase, 33, p);
  anisotropic_peak_shift(p, k, w, x(1), x(2), x(3), phase, t, shift, s2, mq, rt::View1<float>(shift_d.data(), 21));
  refs_at(k, 2, p) = 114.59155f * pr.a.theta + r.dpos + shift;
  refs_at(k, 4, p) = std::sqrt(1.0f / s2);
  const float pos = refs_at(k, 2, p);
  follow_lorentz_factor(k, p, r, pr.sin2, std::sqrt(pr.sin2), costh, pos);
  // The instrumental values are followed at the position without the reflection's own offset dpos,
  // whereas the asymmetry limit below is tested against the full position.
  follow_instrumental_values(p, w, k, 114.59155f * pr.a.theta + shift, pr.a.tan2, t, costh, 0.0f);
  const bool asym = pos <= pattern_control.asylim(p);

  const float u = pp(phase, pr.su, p), v = pp(phase, pr.su + 1, p), wv = pp(phase, pr.su + 2, p);
  const float g2 =
      (u + (1.0f - xi) * (1.0f - xi) * strain) * t * t + v * t + wv + ggi(k, p) + r.dg + pp(phase, 34, p) / pr.a.cos2;
  if (g2 < 0.0f) {
    halfg(k, p) = 1.0e-10f;
    gauss_negative = true;
    negative_width_line(" => Square of FWHM(G) < 0 at 2theta: ", pos, phase, " -> Fixing to HG=1.0e-10");
  } else {
    halfg(k, p) = std::sqrt(g2);
  }
  float hl = (pp(phase, 15, p) + xi * hss(slot)) * t + (pp(phase, 16, p) + size) / costh + cci(k, p) + r.dlw;
  // Clamped like the Gaussian width, so that the combination below receives two positive widths.
  if (hl < 0.0f) {
    hl = 1.0e-10f;
    lorentz_negative = true;
    negative_width_line(" => Lorentzian FWHM < 0 at 2theta: ", pos, phase, " -> Fixing to HL=1.0e-10");
  }
  halfl(k, p) = hl;
  float h = 0.0f, eta = 0.0f;
  // H and eta both depend on both widths, so a change to either width changes the whole shape and
  // not just its own part.
  tch_fwhm_eta(halfg(k, p), hl, h, eta);
  gam(k, p) = eta;
  refs_at(k, 1, p) = h;

  float c = pv_intensity(p, k, phase, x, r.hkl, 0.25f * s2);
  if (!path_intensity(pr, k, p, c)) return;

  const float scale = pp(phase, 1, p);
  if (scale != 0.0f) row.slot(1, c / scale);
  add_peak_shift_rows(row, c, shift_d.data());
  const float pf = path_cell_rows(pr, c);
  // Only reflections that belong to a propagation vector get these rows. The vector moves the peak
  // through 1/d^2, so the common factor of the cell rows is reused.
  if (kv >= 1 && kv <= limits::n_eq) {
    // Gradient of 1/d^2 by the three index components. The off-diagonal elements of mq hold the
    // whole cross coefficient, so only the diagonal terms are doubled.
    const rt::Fixed1<float, 3> g{2.0f * mq(1, 1) * x(1) + mq(1, 2) * x(2) + mq(1, 3) * x(3),
                                 mq(1, 2) * x(1) + 2.0f * mq(2, 2) * x(2) + mq(2, 3) * x(3),
                                 mq(1, 3) * x(1) + mq(2, 3) * x(2) + 2.0f * mq(3, 3) * x(3)};
    for (int j = 1; j <= 3; ++j) {
      const float sign = propagation_vectors.value(j, kv, phase) < 0.0f ? -1.0f : 1.0f;
      row.number(propagation_vectors.number(j, kv, phase), propagation_vectors.code(j, kv, phase) * sign * pf * g(j));
    }
  }
  path_width_rows(pr, c);
  for (int j = 1; j <= 15; ++j) row.slot(17 + j, 0.5f * c * t * strain_d(j));
  // HL contains xi * HSS * tan(theta), and this is its derivative by xi times c.
  row.slot(33, c * hss(slot) * t);
  row.slot(15, c);
  row.slot(16, c / costh);
  // The same condition, negated, is passed to the derivative rules as size_off in the point sum;
  // the two must be kept in step.
  if (phase_pattern_state.size_model(phase) != 0 || phase_control.str(phase) >= 2)
    for (int j = 1; j <= 9; ++j) row.slot(50 + j, c * size_d(j) / costh);
  if (asym) path_asymmetry_rows(pr, c);
  // A special reflection has three consecutive parameters of its own, starting at its code: the
  // offsets of its position and widths.
  if (r.special) {
    row.slot(r.code, c);
    row.slot(r.code + 1, c);
    row.slot(r.code + 2, c);
  }
  path_position_rows(pr, p, c);
}

void point_profile_pv(int& i, int p, float t) {
  Peak_State& ps = peak_state;
  const Path_Point pt = start_path_point(p, t);
  float y = 0.0f;
  for (int k = (pt.first == 0 ? 1 : pt.first); pt.first != 0 && k <= pt.last; ++k) {
    const Path_Peak pk = path_peak(pt, k, p, t);
    const int phase = pk.phase;
    const float h = pk.h, delta = pk.delta;
    profile_shapes.shape1(phase)(p) = gam(k, p);
    // A vanishing detector height evaluates this reflection without axial
    // divergence of its own.
    if (ps.dl < 1.0e-5f) ps.dl = 0.0f;
    // Written as a negation so that a NaN distance is skipped as well. Eta is already stored by
    // then, but the skipped peak adds nothing to y or the derivatives.
    if (!(delta * delta / (h * h) <= pt.wdt2)) continue;
    const Path_Asymmetry as = path_asymmetry(p, pk);
    const float prof = profile_function_value(p, 7, delta * delta / (h * h), pk.peak);
    keep_sweep_profile(k, as.a, prof);
    const float ck = as.a * prof * pp(phase, 1, p) * refs_at(k, 3, p);
    y += ck * ff(k, p) * corr(k, p);
    if (!pt.derivatives) continue;
    // The lowest bit of the flag word marks a special reflection; others pass code 0, meaning no
    // parameters of their own.
    const int code = (spec_ref(k, p) & 1) != 0 ? icod(k, p) : 0;
    const bool size_off = phase_pattern_state.size_model(phase) == 0 && phase_control.str(phase) < 2;
    tch_derivative_rules(p, k, pk.s, code, ck, prof, as.fa, as.fb, as.a, size_off);
  }
  // Runs even when no reflection reached the point, so the point is closed with a zero
  // contribution from the peaks.
  point_tail(i, p, t, y, sweep_cursor());
}

}  // namespace tessaro
