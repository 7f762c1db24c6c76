// Everything the energy-dispersive point sum needs of one reflection:
// position in energy, widths, squared structure factor and the derivative
// row (non-magnetic phase types only).
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/runtime/format.h"
#include "refinement/cycles/derivative_row.h"
#include "refinement/cycles/intensity_refinement.h"
#include "refinement/cycles/microstructure.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/profile_sums_tof_ed.h"
#include "refinement/cycles/pseudo_voigt.h"
#include "refinement/refinable_families.h"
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

std::array<float, 21> strain_buffer{}, size_buffer{}, shift_buffer{};

using cycle_rows::Row;

void negative_width_line(const char* text, float position, int phase, const char* tail) {
  rt::write_formatted(7, "(a,f8.3,a,i4,a)", rt::OutList(text, position, " for phase no. ", phase, tail));
}

}  // namespace

void reflection_quantities_ed(int i, int p, bool& gauss_negative, bool& lorentz_negative) {
  for (int j = 1; j <= deriv.size(); ++j) deriv(j) = 0.0f;
  const std::int32_t word = irefs(i, p);
  const int q = word / 134217728;
  const int phase = q >= 0 ? q : 8 - q;
  const int m = std::abs(word);
  const int w = (m >> 24) & 7;
  const rt::Vec3<std::int32_t> hkl{((m >> 16) & 255) - 128, ((m >> 8) & 255) - 128, (m & 255) - 128};
  if (phase < 1 || phase > limits::npht || phase_control.ph_contr(phase)(p) == 0) return;
  const int n_refined = run_control.nref_par;
  const Row row{phase, p, n_refined};
  const int npr = phase_npr(phase, p);

  const int kv = ihkl(i, p);
  rt::Vec3<float> x{static_cast<float>(hkl(1)), static_cast<float>(hkl(2)), static_cast<float>(hkl(3))};
  if (kv >= 1 && kv <= limits::n_eq)
    for (int c = 1; c <= 3; ++c) x(c) += propagation_vectors.value(c, kv, phase);
  rt::Mat3<float> mq{};
  mq(1, 1) = row.value(6);
  mq(2, 2) = row.value(7);
  mq(3, 3) = row.value(8);
  mq(1, 2) = row.value(11);
  mq(1, 3) = row.value(10);
  mq(2, 3) = row.value(9);
  const float s2 = mq(1, 1) * x(1) * x(1) + mq(2, 2) * x(2) * x(2) + mq(3, 3) * x(3) * x(3) + mq(1, 2) * x(1) * x(2) +
                   mq(1, 3) * x(1) * x(3) + mq(2, 3) * x(2) * x(3);
  if (!(s2 > 0.0f)) return;
  const float ss = s2 / 4.0f;
  const float s = std::sqrt(s2);
  const float dtt1 = pattern_parameters.value(2, p), dtt2 = pattern_parameters.value(3, p);
  const float eb = dtt1 * s;
  const int slot = (i % run_dimensions.maxoverl) + 1;
  tann(slot) = eb;

  float d2 = 0.0f, fs = 0.0f, shift = 0.0f;
  strain_broadening_laue(p, i, x(1), x(2), x(3), phase, d2, s2, mq, rt::View1<float>(strain_buffer.data(), 21));
  anisotropic_size_broadening(p, i, w, x(1), x(2), x(3), phase, fs, s2, mq, rt::View1<float>(size_buffer.data(), 21));
  anisotropic_peak_shift(p, i, w, x(1), x(2), x(3), phase, s, shift, s2, mq, rt::View1<float>(shift_buffer.data(), 21));
  const float xi = row.value(33);
  float dp = d2, xp = 0.0f, yp = 0.0f;
  if (npr == 7) {
    hss(slot) = std::sqrt(std::fabs(d2));
    dp = (1.0f - xi) * (1.0f - xi) * d2;
    xp = xi * std::sqrt(std::fabs(d2)) + row.value(15);
    yp = fs + row.value(16);
  }
  refs_at(i, 2, p) = shift + eb;
  refs_at(i, 4, p) = 1.0f / s;
  const float pos = refs_at(i, 2, p);

  const float u = row.value(3), v = row.value(4), wv = row.value(5), ig = row.value(34);
  const float g2 = ggi(i, p) + wv + ig + v * eb + (u + dp) * eb * eb;
  if (g2 < 0.0f) {
    halfg(i, p) = 1.0e-10f;
    gauss_negative = true;
    negative_width_line(" => Square of FWHM(G) < 0 at 2theta: ", pos, phase, " -> Fixing to HG=1.0e-10");
  } else {
    halfg(i, p) = std::sqrt(g2);
  }
  float h = halfg(i, p);
  if (npr == 7) {
    const float hl = xp * eb + cci(i, p) + yp;
    if (hl < 0.0f) {
      halfl(i, p) = 1.0e-10f;
      lorentz_negative = true;
      negative_width_line(" => Lorentzian FWHM < 0 at Energy: ", pos, phase, " -> Fixing to HL=1.0e-10");
    } else {
      halfl(i, p) = hl;
    }
    float eta = 0.0f;
    tch_fwhm_eta(halfg(i, p), halfl(i, p), h, eta);
    gam(i, p) = eta;
  }
  refs_at(i, 1, p) = h;

  float c = 0.0f;
  switch (phase_control.jbt(phase)) {
    case 0: {
      structure_factor_nuclear(p, i, phase, phase_control.nsym(phase), phase_control.nat(phase), atoms_before(phase),
                               phase_control.cen(phase), x, ss, c);
      break;
    }
    case 4:
    case -4:
      need_routine(intensity_kernel_hooks.structure_factor_rigid_body, "structure_factor_rigid_body")(
          p, i, phase, phase_control.nsym(phase), phase_control.nat(phase), atoms_before(phase),
          phase_control.cen(phase), x, ss, c);
      break;
    case 2:
    case -2:
    case 3:
    case -3: c = ff(i, p); break;
    default: c = 0.0f; break;  // no energy-dispersive kernel for this phase type
  }
  ff(i, p) = c;
  preferred_orientation_ed(p, i, phase, s2, ss, x, mq, c, n_refined != 0 ? 1 : 0);
  if (n_refined == 0) return;

  const float cp = c;
  const float scale = row.value(1);
  if (scale != 0.0f) row.slot(1, cp / scale);
  if (shift_model(phase) != 0) {
    for (int k = 1; k <= 3; ++k) row.slot(37 + k, cp * shift_buffer[ix(k)]);
    for (int k = 1; k <= 21; ++k) row.slot(63 + k, cp * shift_buffer[ix(k)]);
  }
  row.slot(3, cp * eb * eb);
  row.slot(4, cp * eb);
  row.slot(5, cp);
  row.slot(34, cp);
  for (int k = 1; k <= 15; ++k)
    row.slot(17 + k, npr == 7 ? strain_buffer[ix(k)] * eb * 0.5f * cp : strain_buffer[ix(k)] * eb * eb * cp);
  if (npr == 7) {
    row.slot(33, hss(slot) * eb * cp);
    row.slot(15, cp);
    row.slot(16, cp);
    if (phase_pattern_state.size_model(phase) != 0 || phase_control.str(phase) == 2 || phase_control.str(phase) == 3)
      for (int k = 1; k <= 9; ++k) row.slot(50 + k, size_buffer[ix(k)] * cp);
  } else {
    // Y acts on the Lorentzian width of code 7 only.
    row.slot(17, cp);
    row.slot(15, eb * cp);
  }
  row.global(1, cp);
  row.global(2, cp * s);
  row.global(3, cp * s2);
  const float pe = cp * (0.5f * dtt1 / s + dtt2);
  if (kv == 0) {
    row.slot(6, x(1) * x(1) * pe);
    row.slot(7, x(2) * x(2) * pe);
    row.slot(8, x(3) * x(3) * pe);
    row.slot(9, x(2) * x(3) * pe);
    row.slot(10, x(1) * x(3) * pe);
    row.slot(11, x(1) * x(2) * pe);
  } else if (kv >= 1 && kv <= limits::n_eq) {
    const float a = mq(1, 1), b = mq(2, 2), cc = mq(3, 3), dd = mq(2, 3), e = mq(1, 3), f = mq(1, 2);
    const std::array<float, 3> g{e * x(3) + f * x(2) + 2.0f * a * x(1), dd * x(3) + 2.0f * b * x(2) + f * x(1),
                                 2.0f * cc * x(3) + dd * x(2) + e * x(1)};
    for (int k = 1; k <= 3; ++k) {
      const float sigma = propagation_vectors.value(k, kv, phase) < 0.0f ? -1.0f : 1.0f;
      row.number(propagation_vectors.number(k, kv, phase), g[ix(k)] * sigma * pe);
    }
  }
  cycle_rows::store_reflection_row(slot, n_refined);
}

}  // namespace tessaro
