// The Thompson-Cox-Hastings profile path of constant-wavelength patterns
// (calculation modes 10 and above, every contributing phase of profile
// code 7): anisotropic strain and size broadening, hkl-dependent shifts,
// special reflections, satellites and every structure-factor kernel by
// phase type.
#include <array>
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
#include "refinement/cycles/profile_paths.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/pseudo_voigt.h"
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

constexpr std::size_t ix(int i) { return static_cast<std::size_t>(i - 1); }
constexpr float rad = 0.017453292f;

int phase_of(std::int32_t word) {
  const int q = word / 134217728;
  return q >= 0 ? q : 8 - q;
}
float pp(int phase, int slot, int p) { return phase_pattern_parameters.value(phase, slot, p); }

using cycle_rows::Row;

void negative_width_line(const char* text, float two_theta, int phase, const char* tail) {
  rt::write_formatted(7, "(a,f8.3,a,i4,a)", rt::OutList(text, two_theta, " for phase no. ", phase, tail));
}

std::array<float, 21> strain_d{}, size_d{}, shift_d{};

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

void reflection_setup_pv(int k, int p, bool& gauss_negative, bool& lorentz_negative) {
  const int n_refined = run_control.nref_par;
  for (int j = 1; j <= deriv.size(); ++j) deriv(j) = 0.0f;
  const std::int32_t word = irefs(k, p);
  const int phase = phase_of(word);
  const int m = std::abs(word);
  const int w = (m >> 24) & 7;
  if (phase < 1 || phase > limits::npht || phase_control.ph_contr(phase)(p) == 0) return;
  const rt::Vec3<std::int32_t> hkl{((m >> 16) & 255) - 128, ((m >> 8) & 255) - 128, (m & 255) - 128};
  const Row row{phase, p, n_refined};

  const int su = w == 2 && lambda2_uvw(p) ? 43 : 3;
  const float u = pp(phase, su, p), v = pp(phase, su + 1, p), wv = pp(phase, su + 2, p);
  const bool special = (spec_ref(k, p) & 1) != 0;
  const int code = special ? icod(k, p) : 0;
  const float gs = special ? pp(phase, code, p) : 0.0f, ls = special ? pp(phase, code + 1, p) : 0.0f,
              ss_pos = special ? pp(phase, code + 2, p) : 0.0f;

  const int kv = ihkl(k, p);
  rt::Vec3<float> x{static_cast<float>(hkl(1)), static_cast<float>(hkl(2)), static_cast<float>(hkl(3))};
  if (kv >= 1 && kv <= limits::n_eq)
    for (int c = 1; c <= 3; ++c) x(c) += propagation_vectors.value(c, kv, phase);
  rt::Mat3<float> mq{};
  mq(1, 1) = pp(phase, 6, p);
  mq(2, 2) = pp(phase, 7, p);
  mq(3, 3) = pp(phase, 8, p);
  mq(2, 3) = pp(phase, 9, p);
  mq(1, 3) = pp(phase, 10, p);
  mq(1, 2) = pp(phase, 11, p);
  const float s2 = mq(1, 1) * x(1) * x(1) + mq(2, 2) * x(2) * x(2) + mq(3, 3) * x(3) * x(3) + mq(2, 3) * x(2) * x(3) +
                   mq(1, 3) * x(1) * x(3) + mq(1, 2) * x(1) * x(2);
  const float lambda = w == 2 ? pattern_control.lambda2(p) : pattern_control.lambda1(p);
  const float sin2 = 0.25f * lambda * lambda * s2;
  if (sin2 > 1.0f) return;
  const float cos2 = 1.0f - sin2;
  const float t = std::sqrt(sin2 / cos2);
  const float costh = std::sqrt(cos2);
  const float theta = std::atan(t);
  const int slot = (k % run_dimensions.maxoverl) + 1;
  tann(slot) = t;
  tann2(slot) = std::tan(2.0f * theta);
  const float cos2t = std::cos(2.0f * theta), sin2t = std::sin(2.0f * theta);

  float strain = 0.0f, size = 0.0f, shift = 0.0f;
  strain_broadening_laue(p, k, x(1), x(2), x(3), phase, strain, s2, mq, rt::View1<float>(strain_d.data(), 21));
  anisotropic_size_broadening(p, k, w, x(1), x(2), x(3), phase, size, s2, mq, rt::View1<float>(size_d.data(), 21));
  hss(slot) = std::sqrt(std::fabs(strain));
  const float xi = pp(phase, 33, p);
  anisotropic_peak_shift(p, k, w, x(1), x(2), x(3), phase, t, shift, s2, mq, rt::View1<float>(shift_d.data(), 21));
  refs_at(k, 2, p) = 114.59155f * theta + ss_pos + shift;
  refs_at(k, 4, p) = std::sqrt(1.0f / s2);
  const float pos = refs_at(k, 2, p);
  const bool asym = pos <= pattern_control.asylim(p);

  const float g2 =
      (u + (1.0f - xi) * (1.0f - xi) * strain) * t * t + v * t + wv + ggi(k, p) + gs + pp(phase, 34, p) / cos2;
  if (g2 < 0.0f) {
    halfg(k, p) = 1.0e-10f;
    gauss_negative = true;
    negative_width_line(" => Square of FWHM(G) < 0 at 2theta: ", pos, phase, " -> Fixing to HG=1.0e-10");
  } else {
    halfg(k, p) = std::sqrt(g2);
  }
  float hl = (pp(phase, 15, p) + xi * hss(slot)) * t + (pp(phase, 16, p) + size) / costh + cci(k, p) + ls;
  if (hl < 0.0f) {
    hl = 1.0e-10f;
    lorentz_negative = true;
    negative_width_line(" => Lorentzian FWHM < 0 at 2theta: ", pos, phase, " -> Fixing to HL=1.0e-10");
  }
  halfl(k, p) = hl;
  float h = 0.0f, eta = 0.0f;
  tch_fwhm_eta(halfg(k, p), hl, h, eta);
  gam(k, p) = eta;
  refs_at(k, 1, p) = h;

  float c = pv_intensity(p, k, phase, x, hkl, 0.25f * s2);
  ff(k, p) = c;
  preferred_orientation_cw(p, w, k, phase, s2, 0.25f * s2, x, mq, std::sqrt(sin2), c, n_refined != 0 ? 1 : 0);
  if (n_refined == 0) return;

  const float scale = pp(phase, 1, p);
  if (scale != 0.0f) row.slot(1, c / scale);
  if (shift_model(phase) != 0) {
    // Shift1 .. Shift3 (slots 38-40) or the coefficients in 64-84, as the
    // general path writes them.
    for (int j = 1; j <= 3; ++j) row.slot(37 + j, c * shift_d[ix(j)]);
    for (int j = 1; j <= 21; ++j) row.slot(63 + j, c * shift_d[ix(j)]);
  }
  const float pf = 0.25f * lambda * lambda * 114.59155f * c / (std::sqrt(sin2) * costh);
  row.slot(6, pf * x(1) * x(1));
  row.slot(7, pf * x(2) * x(2));
  row.slot(8, pf * x(3) * x(3));
  row.slot(9, pf * x(2) * x(3));
  row.slot(10, pf * x(1) * x(3));
  row.slot(11, pf * x(1) * x(2));
  if (kv >= 1 && kv <= limits::n_eq) {
    const std::array<float, 3> g{2.0f * mq(1, 1) * x(1) + mq(1, 2) * x(2) + mq(1, 3) * x(3),
                                 mq(1, 2) * x(1) + 2.0f * mq(2, 2) * x(2) + mq(2, 3) * x(3),
                                 mq(1, 3) * x(1) + mq(2, 3) * x(2) + 2.0f * mq(3, 3) * x(3)};
    for (int j = 1; j <= 3; ++j) {
      const float sign = propagation_vectors.value(j, kv, phase) < 0.0f ? -1.0f : 1.0f;
      row.number(propagation_vectors.number(j, kv, phase), sign * pf * g[ix(j)]);
    }
  }
  row.slot(su, c * t * t);
  row.slot(su + 1, c * t);
  row.slot(su + 2, c);
  row.slot(34, c / cos2);
  for (int j = 1; j <= 15; ++j) row.slot(17 + j, 0.5f * c * t * strain_d[ix(j)]);
  row.slot(33, c * hss(slot) * t);
  row.slot(15, c);
  row.slot(16, c / costh);
  if (phase_pattern_state.size_model(phase) != 0 || phase_control.str(phase) >= 2)
    for (int j = 1; j <= 9; ++j) row.slot(50 + j, c * size_d[ix(j)] / costh);
  if (asym) {
    row.slot(41, c);
    row.slot(42, c);
    row.slot(14, -c / t);
    row.slot(35, -c / t);
    row.slot(36, -c / tann2(slot));
    row.slot(37, -c / tann2(slot));
  }
  if (special) {
    row.slot(code, c);
    row.slot(code + 1, c);
    row.slot(code + 2, c);
  }
  row.global(1, c);
  row.global(2, c * (reflection_patterns.displacement_model(p) != 0 ? cos2t : costh));
  row.global(3, c * sin2t);
  row.global(9, c * 114.59155f * t / pattern_control.lambda1(p));
  cycle_rows::store_reflection_row(slot, n_refined);
}

void point_profile_pv(int& i, int p, float t) {
  Peak_State& ps = peak_state;
  const int n_refined = run_control.nref_par;
  for (int j = 1; j <= n_refined; ++j) deriv(j) = 0.0f;
  ps.x_point = t;
  ps.hps_on = false;
  float y = 0.0f;
  const int first = sweep_state.sweep_first(p), last = sweep_state.sweep_last(p);
  const bool derivatives = std::abs(pattern_control.job(p)) <= 1 && n_refined > 0;
  const float wdt2 = pattern_control.wdt(p) * pattern_control.wdt(p);
  const float zero = pattern_parameters.value(1, p), sycos = pattern_parameters.value(2, p),
              sysin = pattern_parameters.value(3, p);
  const bool cos2 = reflection_patterns.displacement_model(p) != 0;
  for (int k = (first == 0 ? 1 : first); first != 0 && k <= last; ++k) {
    const int phase = phase_of(irefs(k, p));
    ps.iph = phase;
    const int s = (k % run_dimensions.maxoverl) + 1;
    const float xk = refs_at(k, 2, p), h = refs_at(k, 1, p);
    ps.asym_on = xk <= pattern_control.asylim(p);
    ps.fwhm = h;
    const float c1 = cos2 ? std::cos(xk * rad) : std::cos(0.5f * xk * rad);
    const float peak = xk + zero + sycos * c1 + sysin * std::sin(xk * rad);
    ps.x_peak = peak;
    const float delta = t - peak;
    ps.delta = delta;
    profile_shapes.shape1(phase)(p) = gam(k, p);
    ps.sl = sl_i(k, p) + pp(phase, 41, p);
    ps.dl = dl_i(k, p) + pp(phase, 42, p);
    // A vanishing detector height evaluates this reflection without axial
    // divergence of its own.
    if (ps.dl < 1.0e-5f) ps.dl = 0.0f;
    if (!(delta * delta / (h * h) <= wdt2)) continue;
    float a = 1.0f, fa = 0.0f, fb = 0.0f;
    if (ps.asym_on) {
      asymmetry_functions(delta / h, fa, fb);
      const float psum = (pp(phase, 14, p) * fa + pp(phase, 35, p) * fb) / tann(s) +
                         (pp(phase, 36, p) * fa + pp(phase, 37, p) * fb) / tann2(s);
      a = 1.0f - psum;
      if (a <= 0.0f) a = 1.0e-4f;
    }
    const float prof = profile_function_value(p, 7, delta * delta / (h * h), peak);
    keep_sweep_profile(k, a, prof);
    const float ck = a * prof * pp(phase, 1, p) * refs_at(k, 3, p);
    y += ck * ff(k, p) * corr(k, p);
    if (!derivatives) continue;
    const int code = (spec_ref(k, p) & 1) != 0 ? icod(k, p) : 0;
    const bool size_off = phase_pattern_state.size_model(phase) == 0 && phase_control.str(phase) < 2;
    tch_derivative_rules(p, k, s, code, ck, prof, fa, fb, a, size_off);
  }
  point_tail(i, p, t, y, sweep_cursor());
}

}  // namespace tessaro
