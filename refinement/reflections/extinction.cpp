// The extinction factor of an integrated-intensity reflection and the
// angular coefficients and cluster factor of the integrated-intensity data.
//
// The derivatives are those of the corrected value FF CORR by each refined
// extinction parameter. The Becker-Coppens derivatives are taken without
// dividing by the mosaic parameters, so that zero parameters give their
// limits instead of a division by zero.
#include <algorithm>
#include <cmath>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/state/chain_multipliers.h"

namespace tessaro {

float bc_a_gaussian(float x) { return 0.58f + 0.48f * x + 0.24f * x * x; }
float bc_b_gaussian(float x) { return 0.02f - 0.025f * x; }
float bc_a_lorentzian(float x) { return 0.025f + 0.285f * x; }
float bc_b_lorentzian(float x) {
  if (x > 0.0f) return 0.15f - 0.2f * (0.75f - x) * (0.75f - x);
  return -0.45f * x;
}

void cluster_lp_absorption(int job, float c1, float c2, float mur, float s2, float costh, float& l) {
  const float t = std::exp(((0.375f * s2 + 0.0927f) * mur - (1.7133f - 0.0368f * s2)) * mur);
  l = t / (2.0f * s2 * costh);
  if (job == 0 || job == 2) {
    const float c = (1.0f - 2.0f * s2) * (1.0f - 2.0f * s2);
    l *= c1 > 0.0f ? 1.0f - c1 + c1 * c : 1.0f + c2 * c;
  }
}

namespace {

// The derivative by the extinction parameter in slot s of the phase, times
// that quantity's multiplier, added to the row of its parameter: terms that
// share a number (the tied diagonal terms of the anisotropic model) add up;
// the kernels leave nothing at these numbers.
void set_derivative(int phase, int slot, int pattern, float value) {
  const int number = phase_pattern_parameters.number(phase, slot, pattern);
  if (number > 0 && number <= deriv.size()) deriv(number) += slot_multiplier(phase, slot, pattern) * value;
}

void impossible_angle(const rt::Vec3<float>& hkl) {
  rt::assign(reflection_warning_line,
             rt::fmt("(a,3f8.2,a)", " ----> WARNING!: Extinction correction fixed to 1.0 for reflection: ", hkl(1),
                     hkl(2), hkl(3), "  Check cell parameters !!!"));
  reflection_warning_pending = true;
}

}  // namespace

void extinction_correction(int pattern, int i, int phase, const rt::Vec3<float>& hkl, float s2, float lambda) {
  const int ip = pattern - 1, ph = phase - 1;
  extinction_intensity_slope = 0.0f;
  const int jtyp = phase_control.job_phase(ph + 1)(ip + 1);
  float y0 = 1.0f;
  if (phase_control.pm_k(ph + 1) == 'Y' && phase_state.eff_moment(ph + 1) && ihkl(i, pattern) != 0)
    y0 = static_cast<float>(phase_control.nvk(ph + 1));
  if (jtyp == -1 && refs_at(i, 6, pattern) > 0.0f) y0 *= refs_at(i, 6, pattern);
  if (std::fabs(hkl(1)) + std::fabs(hkl(2)) + std::fabs(hkl(3)) <= 1.0e-5f) {
    corr(i, pattern) = y0;
    return;
  }
  if (std::abs(reflection_phases.ipow(ph + 1)(ip + 1)) > 1) {
    corr(i, pattern) = refs_at(i, 1, pattern);
    return;
  }
  auto& pp = phase_pattern_parameters;
  const float f = ff(i, pattern);
  const float sinth = lambda * std::sqrt(s2);
  const int model = phase_pattern_state.ext_model(ph + 1);
  if (model == 1 || model == 4) {
    if (std::fabs(sinth) > 1.0f) {
      impossible_angle(hkl);
      corr(i, pattern) = y0;
      return;
    }
    const float sin2t = 2.0f * sinth * std::sqrt(1.0f - sinth * sinth);
    if (model == 1) {
      const float u = 0.001f * lambda * lambda * lambda * f / sin2t;
      if (pp.value(phase, 13, pattern) < 0.0f) pp.value(phase, 13, pattern) = 1.0e-5f;
      const float x1 = pp.value(phase, 13, pattern);
      const float t = 1.0f / std::sqrt(1.0f + x1 * u);
      corr(i, pattern) = y0 * t;
      extinction_intensity_slope = -0.5f * x1 * u * t * t;
      set_derivative(phase, 13, pattern, f * y0 * (-0.5f * u * t * t * t));
      return;
    }
    const float c = (jtyp == 0 || jtyp == 2) ? 1.0e-6f : 0.001f;
    const float u = c * lambda * lambda * lambda * f / (4.0f * s2 * sin2t);
    const float h = hkl(1), k = hkl(2), l = hkl(3);
    const float g[6] = {h * h, k * k, l * l, h * k, h * l, k * l};
    float q = 0.0f;
    for (int e = 0; e < 6; ++e) q += pp.value(phase, 13 + e, pattern) * g[e];
    const float t = 1.0f / std::sqrt(1.0f + q * u);
    corr(i, pattern) = y0 * t;
    extinction_intensity_slope = -0.5f * q * u * t * t;
    const float d = -0.5f * u * t * t * t;
    for (int e = 0; e < 6; ++e) set_derivative(phase, 13 + e, pattern, f * y0 * g[e] * d);
    return;
  }
  if (model == 2 || model == 3) {
    if (std::fabs(sinth) > 1.0f) {
      impossible_angle(hkl);
      corr(i, pattern) = y0;
      return;
    }
    const float qf = refs_at(i, 1, pattern), a_c = refs_at(i, 2, pattern), b_c = refs_at(i, 3, pattern);
    const float sin2t = 2.0f * sinth * std::sqrt(1.0f - sinth * sinth);
    const float v = jtyp == -1 ? (lambda / sinth) * (lambda / sinth) : lambda / sin2t;
    const float r = pp.value(phase, 13, pattern), gm = pp.value(phase, 14, pattern);
    const float a = 1.5f * r / v;
    const float pre = qf * f / 1.5f;
    float phi = 1.0f, dphi_dg = 0.0f;  // phi and the derivative of a phi by g
    if (a != 0.0f) {
      if (gm == 0.0f) {
        phi = 0.0f;
        dphi_dg = model == 2 ? std::sqrt(2.0f) : 1.5f;  // limits of d(a phi)/dg at g = 0
      } else if (model == 2) {
        phi = 1.0f / std::sqrt(1.0f + a * a / (2.0f * gm * gm));
        dphi_dg = a * a * a * phi * phi * phi / (2.0f * gm * gm * gm);
      } else {
        phi = 1.0f / (1.0f + a / (1.5f * gm));
        dphi_dg = a * a * phi * phi / (1.5f * gm * gm);
      }
    }
    const float x = a * pre * phi;
    const float tau = 1.0f + b_c * x;
    const float y = 1.0f / std::sqrt(1.0f + 2.0f * x + a_c * x * x / tau);
    corr(i, pattern) = y0 * y;
    const float dy_dx = -y * y * y * (1.0f + a_c * x * (1.0f - 0.5f * b_c * x / tau) / tau);
    // x is proportional to FF.
    extinction_intensity_slope = x * dy_dx / y;
    const int n1 = pp.number(phase, 13, pattern), n2 = pp.number(phase, 14, pattern);
    if (n1 <= 0 && n2 <= 0) return;
    // d(a phi)/da: phi (1 - a phi T) for both mosaics.
    float t_term = 0.0f;
    if (a != 0.0f && gm != 0.0f) t_term = model == 2 ? a * phi / (2.0f * gm * gm) : 1.0f / (1.5f * gm);
    const float daphi_da = gm == 0.0f && a != 0.0f ? 0.0f : phi * (1.0f - a * phi * t_term);
    const float dx_dr = pre * daphi_da * 1.5f / v;
    const float dx_dg = pre * dphi_dg;
    set_derivative(phase, 13, pattern, f * y0 * dy_dx * dx_dr);
    set_derivative(phase, 14, pattern, f * y0 * dy_dx * dx_dg);
    return;
  }
  corr(i, pattern) = y0;
}

}  // namespace tessaro
