// Everything the time-of-flight point sum needs of one reflection: position
// in time of flight, Gaussian variance and Lorentzian width, the rise and
// decay constants of the peak, the squared structure factor and the
// derivative row.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "library/tables/tof_profiles.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "refinement/cycles/derivative_row.h"
#include "refinement/cycles/microstructure.h"
#include "refinement/cycles/phase_kernels.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/profile_sums_tof_ed.h"
#include "refinement/cycles/pseudo_voigt.h"
#include "refinement/cycles/reflection_start.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/structure_factors/structure_factors.h"

namespace tessaro {

namespace {

// Work vectors kept between calls, per thread (the quantities of a
// pattern's reflections run in blocks on the threads).
thread_local rt::Fixed1<float, 21> strain_buffer{}, size_buffer{}, shift_buffer{};

using cycle_rows::Row;

// Inside a block of the threads the line goes to the calling thread, which
// writes it after the blocks, in reflection order.
void negative_width_line(const char* text, float value, int phase, float position, const char* tail) {
  rt::write_fitted(7, "(a,f8.3,a,i4,a,f14.4,a)",
                      rt::OutList(text, value, " for phase no. ", phase, " at TOF:", position, tail));
}

// Squared structure factor by phase type; the modulated type and the types
// above 10 have no time-of-flight kernel and give 0.
float kernel_value(int p, int i, int phase, const rt::Vec3<float>& x, const rt::Vec3<std::int32_t>& hkl, float ss) {
  float c = 0.0f;
  phase_kernel_value(p, i, phase, x, hkl, ss, false, c);
  return c;
}

}  // namespace

// A back-to-back exponential or moderator peak with a rise or decay
// constant that is not a positive number has no profile: the run stops at
// the first such reflection instead of filling the pattern with NaN.
void stop_on_unsound_constants(int npr, int phase, const rt::Vec3<std::int32_t>& hkl, float position, float alpha,
                               float beta) {
  if (npr != 9 && npr != 10 && npr != 13) return;
  if (alpha > 0.0f && beta > 0.0f && std::isfinite(alpha) && std::isfinite(beta)) return;
  rt::write_formatted(7, "(a,2(1pe12.4),a,i4,a,3i4,a,0pf14.4)",
                      rt::OutList(" => Rise and decay constants of the peak (alpha, beta):", alpha, beta,
                                  " for phase no. ", phase, ", reflection", hkl(1), hkl(2), hkl(3), " at TOF:",
                                  position));
  stop_warning_box(" The rise or decay constant of reflection" + rt::fmt("(3i4)", hkl(1), hkl(2), hkl(3)) +
                       " of phase" + rt::fmt("(i3)", phase) +
                       " is not above zero: check alph0, beta0, alph1, beta1 and the resolution file (see *.OUT)",
                   1);
}

Tof_Cross_Over_Branches tof_cross_over_branches(int phase, int p, float d) {
  const auto& rt_ = resolution_tables;
  const auto& pb = pattern_blocks;
  const auto value = [&](int slot) { return phase_pattern_parameters.value(phase, slot, p); };
  Tof_Cross_Over_Branches b;
  b.tof_e = pattern_parameters.value(1, p) + pb.zero_i(p) + pb.dtt1_total(p) * d;
  b.tof_t = pattern_parameters.value(4, p) + pb.zerot_i(p) + pb.dtt1t_total(p) * d - pb.dtt2t_total(p) / d;
  b.alpha_e = value(14) + rt_.alpha0_i(p) + (value(36) + rt_.alpha1_i(p)) * d;
  b.alpha_t = value(60) + rt_.alpha0t_i(p) - (value(62) + rt_.alpha1t_i(p)) / d;
  b.beta_e = value(35) + rt_.beta0_i(p) + (value(37) + rt_.beta1_i(p)) * d;
  b.beta_t = value(61) + rt_.beta0t_i(p) - (value(63) + rt_.beta1t_i(p)) / d;
  return b;
}

void reflection_quantities_tof(int i, int p, bool& gauss_negative, bool& lorentz_negative) {
  Reflection_Start r;
  if (!start_reflection(i, p, {}, r)) return;
  const int phase = r.phase, npr = r.npr, n_refined = r.n_refined, slot = r.slot;
  const Row& row = r.row;
  const rt::Vec3<float>& x = r.x;
  const float s2 = r.s2;
  const auto& rt_ = resolution_tables;
  const auto& pb = pattern_blocks;

  // The position relation of time of flight: t = zero + dtt1 d (+ the
  // epithermal and thermal terms of code 10).
  if (!(s2 > 0.0f)) return;
  const float d = 1.0f / std::sqrt(s2);
  const float tof_2theta = pattern_parameters.value(9, p);
  const float lambda_d = tof_2theta * d;
  follow_instrumental_values(p, 1, i, 0.0f, 0.0f, 0.0f, 1.0f, d);

  const float dtt1 = pb.dtt1_total(p), dtt2 = pb.dtt2_total(p);
  const float dtt1t = pb.dtt1t_total(p), dtt2t = pb.dtt2t_total(p);
  const float tl = dtt1 * d * d * layer_fraction(phase, x, s2);

  float d2 = 0.0f, fs = 0.0f, shift = 0.0f;
  strain_broadening_laue(p, i, x(1), x(2), x(3), phase, d2, s2, r.mq, rt::View1<float>(strain_buffer.data(), 21));
  anisotropic_size_broadening(p, i, 1, x(1), x(2), x(3), phase, fs, s2, r.mq, rt::View1<float>(size_buffer.data(), 21));
  anisotropic_peak_shift(p, i, 1, x(1), x(2), x(3), phase, d, shift, s2, r.mq, rt::View1<float>(shift_buffer.data(), 21));
  hss(slot) = 2.35482f * std::sqrt(std::fabs(d2));

  // Rise and decay constants: phase value plus the instrument's.
  const bool alfbe = npr >= 8;
  const float alpha0 = alfbe ? row.value(14) + rt_.alpha0_i(p) : 0.0f;
  const float alpha1 = alfbe ? row.value(36) + rt_.alpha1_i(p) : 0.0f;
  const float beta0 = alfbe ? row.value(35) + rt_.beta0_i(p) : 0.0f;
  const float beta1 = alfbe ? row.value(37) + rt_.beta1_i(p) : 0.0f;
  const float xcross = pattern_parameters.value(7, p) + pb.xcross_i(p);
  const float wcross = pattern_parameters.value(8, p) + pb.wcross_i(p);

  float alpha = 0.0f, beta = 0.0f, n = 0.0f, dn_du = 0.0f;
  Tof_Cross_Over_Branches branches{};
  switch (npr) {
    case 10: {
      // The hkl-dependent shift moves the peak as it does when the
      // reflections are generated.
      const double u = static_cast<double>(wcross) * (xcross - 1.0 / d);
      n = static_cast<float>(0.5 * klvr_tof_profiles::derfcc(u));
      dn_du = static_cast<float>(0.5 * klvr_tof_profiles::derfccp(u));
      branches = tof_cross_over_branches(phase, p, d);
      const Tof_Cross_Over_Branches& b = branches;
      refs_at(i, 2, p) = shift + r.dpos + n * b.tof_e + (1.0f - n) * b.tof_t;
      alpha = 1.0f / (b.alpha_t * (1.0f - n) + b.alpha_e * n);
      beta = 1.0f / (b.beta_t * (1.0f - n) + b.beta_e * n);
      break;
    }
    case 9:
      alpha = alpha0 + alpha1 / d + alfi(i, p);
      beta = beta0 + beta1 / (d * d * d * d) + beti(i, p);
      refs_at(i, 2, p) = shift + sl_i(i, p) + r.dpos + dtt1 * d;
      break;
    case 13:
      alpha = 1.0f / (alpha0 + alpha1 * lambda_d) + alfi(i, p);
      beta = 1.0f / beta0 + beti(i, p);
      refs_at(i, 2, p) = shift + sl_i(i, p) + r.dpos + dtt1 * d;
      break;
    case 7: refs_at(i, 2, p) = shift + sl_i(i, p) + r.dpos + dtt1 * d; break;
    default: break;
  }
  refs_at(i, 4, p) = d;
  refs_at(i, 5, p) = alpha;
  refs_at(i, 6, p) = beta;
  const float pos = refs_at(i, 2, p);
  stop_on_unsound_constants(npr, phase, r.hkl, pos, alpha, beta);
  follow_lorentz_factor(i, p, r, d, 0.0f, 0.0f, pos);

  const float sig2 = row.value(3) + rt_.sig2_i(p), sig1 = row.value(4) + rt_.sig1_i(p),
              sig0 = row.value(5) + rt_.sig0_i(p);
  const float gam2 = row.value(46) + rt_.gamma2_i(p), gam1 = row.value(47) + rt_.gamma1_i(p),
              gam0 = row.value(48) + rt_.gamma0_i(p);
  const float ig = row.value(34), xi = row.value(33), lstr = row.value(49);
  const float d_2 = d * d;
  const float var =
      r.dg + ggi(i, p) + sig0 + tl * tl / 5.5451775f + (sig1 + (sig2 + ig) * d_2 + (1.0f - xi) * (1.0f - xi) * d2) * d_2;
  const float gamma = r.dlw + gam0 + (fs + gam2) * d_2 + (gam1 + lstr + xi * hss(slot)) * d + cci(i, p);
  if (var < 0.0f) {
    halfg(i, p) = 1.0e-10f;
    gauss_negative = true;
    negative_width_line(" => Square of Gaussian-FWHM <0 :", var, phase, pos, " Fixing to HG=1.0e-10");
  } else {
    halfg(i, p) = var;
  }
  if (gamma < 0.0f) {
    halfl(i, p) = 1.0e-10f;
    lorentz_negative = true;
    negative_width_line(" => Lorentzian-FWHM <0 :", gamma, phase, pos, " Fixing to HL=1.0e-10");
  } else {
    halfl(i, p) = gamma;
  }
  const float hg = 2.35482f * std::sqrt(halfg(i, p));
  float h = hg, eta = 0.0f;
  if (klvr_tof_profiles::tof_takes_lorentzian(halfl(i, p))) tch_fwhm_eta(hg, halfl(i, p), h, eta);
  gam(i, p) = eta;
  refs_at(i, 1, p) = h;

  float c = kernel_value(p, i, phase, x, r.hkl, r.ss);
  ff(i, p) = c;
  preferred_orientation_tof(p, i, phase, s2, r.ss, x, r.mq, c, n_refined != 0 ? 1 : 0);
  if (n_refined == 0) return;

  const float cp = c;
  const float d3 = d * d_2, d4 = d_2 * d_2;
  float pc = 0.0f;
  switch (npr) {
    case 10: {
      row.global(1, -cp * n);
      row.global(2, -cp * n * d);
      row.global(4, -cp * (1.0f - n));
      row.global(5, -cp * (1.0f - n) * d);
      row.global(6, cp * (1.0f - n) / d);
      // Xcross and Wcross move the blend n of the two branches, through the
      // argument W (Xcross - 1/d): the position, alpha and beta all follow
      // it, so their rows hold c dn/dXcross and c dn/dWcross, and the point
      // sum takes the derivative of the peak by n.
      row.global(7, cp * dn_du * wcross);
      row.global(8, cp * dn_du * (xcross - 1.0f / d));
      const float e_term = (branches.tof_e - branches.tof_t) * dn_du;
      pc = 0.5f * cp * d3 * (n * dtt1 + (dtt2t / d_2 + dtt1t) * (1.0f - n) + wcross * e_term / d_2);
      row.slot(14, -alpha * alpha * n * cp);
      row.slot(35, -beta * beta * n * cp);
      row.slot(36, -alpha * alpha * n * cp * d);
      row.slot(37, -beta * beta * n * cp * d);
      // alpha = 1 / [(Alph0t - Alph1t/d)(1 - n) + ...]: the thermal
      // constants enter the denominator with the signs shown.
      row.slot(60, -alpha * alpha * (1.0f - n) * cp);
      row.slot(61, -beta * beta * (1.0f - n) * cp);
      row.slot(62, alpha * alpha * (1.0f - n) * cp / d);
      row.slot(63, beta * beta * (1.0f - n) * cp / d);
      break;
    }
    case 9:
    case 13:
      row.global(1, -cp);
      row.global(2, -cp * d);
      row.global(3, -cp * d_2);
      pc = cp * d3 * (0.5f * dtt1 + dtt2 * d);
      if (npr == 9) {
        row.slot(14, cp);
        row.slot(35, cp);
        row.slot(36, cp / d);
        row.slot(37, cp / d4);
      } else {
        row.slot(14, -alpha * alpha * cp);
        row.slot(35, -beta * beta * cp);
        row.slot(36, -lambda_d * alpha * alpha * cp);
        row.slot(37, cp);
      }
      break;
    case 7:
      row.global(1, cp);
      row.global(2, cp * d);
      row.global(3, cp * d_2);
      pc = -cp * d3 * (0.5f * dtt1 + dtt2 * d);
      break;
    default: break;
  }
  cell_rows(r, pc);
  propagation_rows(r, pc);

  const float scale = row.value(1);
  if (scale != 0.0f) row.slot(1, cp / scale);
  // The position factor of code 7 is taken along the position itself,
  // that of the exponential shapes along the time difference: every term
  // that moves the position (the special reflection's shift and the
  // hkl-dependent shifts, as Zero and Dtt1) takes the factor of its code.
  const float position_factor = npr == 7 ? cp : -cp;
  if (r.special) {
    row.slot(r.code, cp);
    row.slot(r.code + 1, cp);
    row.slot(r.code + 2, position_factor);
  }
  add_peak_shift_rows(row, position_factor, shift_buffer.data());
  row.slot(3, cp * d4);
  row.slot(4, cp * d_2);
  row.slot(5, cp);
  row.slot(34, cp * d4);
  for (int k = 1; k <= 15; ++k) row.slot(17 + k, strain_buffer(k) * d * cp);
  row.slot(46, cp * d_2);
  row.slot(47, cp * d);
  row.slot(48, cp);
  row.slot(49, d * cp);
  row.slot(33, d * cp);
  for (int k = 1; k <= 9; ++k) row.slot(50 + k, size_buffer(k) * d_2 * cp);
  cycle_rows::store_reflection_row(slot, n_refined);
}

}  // namespace tessaro
