// Lorentz, polarisation and absorption factor of a reflection, the
// cylinder absorption coefficients, the Becker-Coppens extinction factor
// and the pattern's intensity correction.
#include <algorithm>
#include <cmath>

#include "library/math/math_general.h"
#include "refinement/reflections/reflection_lists.h"

namespace tessaro {

namespace {

using klvr_math_general::cosd_sp;
using klvr_math_general::sind_sp;

bool is_xray(int job) { return job == 0 || job == 2; }

// The correction of the pattern at x: the table when Cor is 1, else the
// polynomial when its flag is 1, else 1. Beyond the table's ends the first
// or the last interval is used.
float correction_factor(int pattern, float x) {
  auto& rp = reflection_patterns;
  if (pattern_control.cor(pattern) == 1) {
    const int n = rp.correction_points(pattern);
    if (n <= 0) return 1.0f;
    const float* xs = rp.correction_x(pattern).data();
    const float* ys = rp.correction_y(pattern).data();
    if (n == 1) return ys[0];
    int j = klvr_math_general::locate_r(rt::View1<const float>(xs, n), n, x);
    j = std::clamp(j, 1, n - 1);
    const float x1 = xs[j - 1], x2 = xs[j];
    const float y1 = ys[j - 1], y2 = ys[j];
    if (x2 == x1) return y1;
    return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
  }
  if (rp.correction_poly_flag(pattern) == 1) {
    const int n = std::clamp(rp.correction_poly_count(pattern), 1, limits::nprc);
    const float* c = rp.correction_poly(pattern).data();
    float v = c[0];
    float xk = 1.0f;
    for (int k = 1; k <= n - 1; ++k) {
      xk *= x;
      v += c[k] * xk;
    }
    return v;
  }
  return 1.0f;
}

}  // namespace

std::array<float, 10> cylinder_coefficients_at(float s) {
  // k1, k2 (the two-term form) are written in sin theta; k3..k10 were fitted
  // as functions of u = sin^2 theta and are evaluated there: taken at sin
  // theta they give transmissions up to 17 % too high at muR 1.5.
  std::array<float, 10> k{};
  const float s2 = s * s;
  const float u = s2, u2 = u * u, u15 = u * std::sqrt(u);
  k[0] = 1.71133f - 0.0368f * s2;
  k[1] = -0.0927f - 0.375f * s2;
  k[2] = 1.697653f;
  k[3] = (25.99978f - 0.01911f * std::pow(u, 0.25f)) * std::exp(-0.024514f * u) - 26.0456f + 0.109561f * std::sqrt(u);
  k[4] = (0.871081f * u15 - 0.2327f * u2 - 0.39499f) * u + 1.219077f * u15 - 0.02489f - 1.31268f * u2;
  k[5] = 0.018167f * u + 0.003045f - 0.03305f * u2;
  k[6] = (((0.1002088f - 0.0336778f * u) * u - 0.0877629f) * u + 0.11075504f) * u + 0.01433902f;
  k[7] = (0.013869f - 0.01249f * u) * std::exp(3.27094f * u) +
         (13.77317f * u + 0.337894f) / std::pow(1.0f + 11.53544f * u, 1.55503905f);
  k[8] = 1.163198f - 0.13576f * std::sqrt(u) + 1.933433f / std::pow(1.0f + 23.12967f * u, 1.68671501f);
  k[9] = 0.00044365f - 0.004259f / std::pow(1.0f + 0.41051f * u, 148.420197f);
  return k;
}

void cylinder_absorption_coefficients(float s) { cylinder_coefficients = cylinder_coefficients_at(s); }

void lorentz_absorption_factor(int phase, int pattern, float x, float sinth, float costh, float position, float& l,
                               int component) {
  const int uni = pattern_control.uni(pattern);
  if (uni == 1) {
    const float t = pattern_parameters.value(9, pattern);
    l = 0.5f * x * x * x * x * t;
    l *= correction_factor(pattern, position);
    return;
  }
  if (uni == 2) {
    l = x * x;
    return;
  }
  const int ilo = pattern_control.ilo(pattern);
  const int job = pattern_control.job(pattern);
  const bool xray = is_xray(job);
  const float s2 = x;
  float f = 1.0f, a = 1.0f;
  const float sent0 = pattern_control.sent0(pattern);
  const float psi = sent0 / 2.0f;
  if (sent0 > 0.0f && (ilo == 0 || ilo == 3 || ilo == -1) && xray) {
    const float spsi = sind_sp(psi);
    if (spsi >= sinth) a = sinth / spsi;
  }
  const float omega = control_file_head.psd(pattern);
  if (ilo == 1) {
    // The beam comes in at omega and leaves at 2theta - omega above the
    // plate's surface: at or below it nothing leaves the sample.
    const float exit = sind_sp(position - omega);
    if (!(exit > 0.0f)) {
      l = 0.0f;
      return;
    }
    f = 1.0f + sind_sp(omega) / exit;
  }

  const float mu = component == 2 ? control_file_head.mur2(pattern) : pattern_control.mur(pattern);
  const float base = 2.0f * s2 * costh;
  if (ilo == 5 || ilo == 6) {
    float abs_f = 1.0f;
    if (xray) {
      for (int i = 1; i <= phase - 1; ++i)
        abs_f *= std::exp(-2.0f * reflection_phases.layer_thickness(i)(pattern) / sinth);
      const float tp = reflection_phases.layer_thickness(phase)(pattern);
      if (tp > 1.0e-5f) abs_f *= 0.5f * (1.0f - std::exp(-2.0f * tp / sinth)) / tp;
    }
    l = abs_f / (base * f);
  } else if (mu >= 1.0e-6f && (ilo == 0 || ilo == 3 || ilo == -2)) {
    float abs_f = 1.0f;
    const int iab = pattern_control.iabscor(pattern);
    if (iab == 2) {
      abs_f = std::exp((-1.7133f + 0.0368f * s2) * mu + (0.0927f + 0.375f * s2) * mu * mu);
    } else if (iab == 4) {
      const auto k = cylinder_coefficients_at(sinth);
      if (mu < 3.0f) abs_f = std::exp(-mu * (k[2] + k[3] * mu + k[4] * mu * mu + k[5] * mu * mu * mu));
      else
        abs_f = k[9] + (k[6] - k[9]) / std::pow(1.0f + k[7] * (mu - 3.0f), k[8]);
    }
    l = abs_f / (base * f);
  } else if (mu >= 1.0e-6f && ilo == 2) {
    const float abs_f = std::exp(-mu / costh) / costh;
    l = abs_f / base;
  } else if (mu >= 1.0e-6f && ilo == 4) {
    const float s2tw = sind_sp(position + omega);
    const float sw = sind_sp(omega);
    const float abs_f = (std::exp(-mu / s2tw) - std::exp(-mu / sw)) / (1.0f - sw / s2tw);
    l = abs_f / base;
  } else if (ilo == -1) {
    l = 1.0f;
  } else if (ilo == 2 || ilo == 4) {
    l = 1.0f / base;
  } else {
    l = 1.0f / (base * f);
  }

  // Polarisation.
  if (job == 0 || (job == 2 && ilo != -1)) {
    const float c = (1.0f - 2.0f * s2) * (1.0f - 2.0f * s2);
    const float pz = pattern_control.rpolarz(pattern);
    const float kk = pattern_control.cthm(pattern);
    if (control_file_head.ins(pattern) == 4) {
      l *= 1.0f - pz + c * pz;
    } else if (ilo == 0 || ilo == 1 || ilo == 6) {
      l *= a * (1.0f + kk * c);
    } else if (ilo == 2 || ilo == 4) {
      const float rk = std::sqrt(kk);
      l *= a * ((1.0f + kk * c) / (1.0f + kk) * pz + (1.0f + rk * c) / (1.0f + rk) * (1.0f - pz));
    } else if (ilo == 3 || ilo == -2) {
      l *= 1.0f - pz + c * pz;
    }
  }
  if (ilo == 6) {
    const float th = position / 2.0f;
    const float tau = klvr_math_general::tand_sp(psi);
    const float sth = sind_sp(th), cth = cosd_sp(th);
    l *= (2.0f * sth * tau / (s2 - tau * tau * cth * cth)) /
         ((1.0f / sind_sp(th + psi) + 1.0f / sind_sp(th - psi)) * sind_sp(psi));
  }
  l *= correction_factor(pattern, position);
}

void tof_lorentz_factor(int pattern, float d, float position, float& l) {
  const float t = pattern_parameters.value(9, pattern);
  l = 0.5f * d * d * d * d * t * correction_factor(pattern, position);
}

void pattern_intensity_correction(int pattern, float x, float& result) { result = correction_factor(pattern, x); }

void becker_coppens_extinction(float p, const std::array<float, 4>& c, float q, float r, int model, float& y,
                               float* dydq, float* dydr, float* dydp) {
  const float c0 = c[0], c1 = c[1], ca = c[2], cb = c[3];
  const float f = 1.5f * q / c1;
  const float g = 1.5f * r;
  float h = 0.0f;
  // A zero mosaic parameter r has no extinction: y = 1 in the limit; the
  // derivatives take their limits too, so a refinement started there moves.
  if (model != 1 && model != 2) {
    y = 1.0f;
    if (dydq) *dydq = 0.0f;
    if (dydr) *dydr = 0.0f;
    if (dydp) *dydp = 0.0f;
    return;
  }
  if (r == 0.0f) {
    y = 1.0f;
    if (dydp) *dydp = 0.0f;
    if (dydq) *dydq = 0.0f;
    if (dydr) *dydr = model == 1 ? -c0 * p * std::sqrt(2.0f) / 1.5f : -c0 * p;
    return;
  }
  if (model == 1) h = 1.0f / std::sqrt(1.0f + f * f / (2.0f * r * r));
  else
    h = 1.0f / (1.0f + f / g);
  const float x = (c0 * p / 1.5f) * f * h;
  const float t = 1.0f + cb * x;
  const float u = 1.0f / (1.0f + 2.0f * x + ca * x * x / t);
  y = std::sqrt(u);
  if (!dydq && !dydr && !dydp) return;
  const float w = model == 1 ? f * h / (2.0f * r * r) : 1.0f / g;
  const float dd = -u * std::sqrt(u) * (1.0f + ca * x * (1.0f - 0.5f * cb * x / t) / t);
  // x is proportional to p.
  if (dydp) *dydp = dd * (c0 / 1.5f) * f * h;
  if (dydq) {
    // x / q is C0 p H / C1: the limit at q = 0 needs no division.
    const float x_over_q = q != 0.0f ? x / q : c0 * p * h / c1;
    *dydq = x_over_q * dd * (1.0f - f * h * w);
  }
  if (dydr) *dydr = 1.5f * dd * w * x * h * f / g;
}

}  // namespace tessaro
