// The correction product of one single-crystal observation: extinction
// (isotropic, anisotropic or Becker-Coppens), the incident spectrum at the observation's
// wavelength (Chebyshev series normalised at the reference wavelength, a
// histogram, or a piecewise-linear table) and the detector efficiency,
// with the relative derivatives of their refined coefficients.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/state/chain_multipliers.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/structure_factors/laue_single_crystal.h"

namespace tessaro {

namespace {

namespace mg = klvr_math_general;

constexpr float tiny_factor = 1.0e-10f;

// Adds m v to the derivative of parameter number n (0: nothing): v is the
// derivative by the quantity, m its multiplier. Quantities that share a
// number (the tied diagonal terms of an anisotropic extinction) add up;
// the kernels leave nothing at these numbers.
void set_derivative(int n, float m, float v) {
  if (n >= 1 && deriv.allocated() && n <= deriv.size()) deriv(n) += m * v;
}
// The same for pattern slot s of pattern p and for slot s of a phase.
void set_pattern_derivative(int s, int p, float v) {
  set_derivative(pattern_parameters.number(s, p), global_multiplier(s, p), v);
}
void set_phase_derivative(int phase, int s, int p, float v) {
  set_derivative(phase_pattern_parameters.number(phase, s, p), slot_multiplier(phase, s, p), v);
}

// v / factor, 0 for a factor below 1e-10.
float relative(float v, float factor) { return factor < tiny_factor ? 0.0f : v / factor; }

// T_k(z) = cos(k arccos z); outside -1 .. 1 the same polynomial by its
// recurrence.
float chebyshev(int k, float z) {
  if (z >= -1.0f && z <= 1.0f) return std::cos(static_cast<float>(k) * std::acos(z));
  float t0 = 1.0f, t1 = z;
  if (k == 0) return t0;
  for (int m = 2; m <= k; ++m) {
    const float t2 = 2.0f * z * t1 - t0;
    t0 = t1;
    t1 = t2;
  }
  return t1;
}

void raise_warning(const rt::Vec3<float>& x) {
  rt::assign(reflection_warning_line,
             rt::format_text("(a,3f8.2,a)",
                             rt::OutList(" ----> WARNING!: Extinction correction fixed to 1.0 for reflection: ", x(1),
                                         x(2), x(3), "  Check cell parameters !!!")));
  reflection_warning_pending = true;
}

// z of lambda on the spectrum's range.
float reduced_wavelength(int p, float lambda) {
  const float lmin = pattern_blocks.lambda_min(p), lmax = pattern_blocks.lambda_max(p);
  const float mid = 0.5f * (lmin + lmax);
  const float width = lmax - lmin;
  return width != 0.0f ? 2.0f * (lambda - mid) / width : 0.0f;
}

float incident_spectrum(int p, float lambda) {
  const int inc = pattern_blocks.inc_spect(p);
  auto& pp = pattern_parameters;
  if (inc == 1) {
    int n = 0;
    while (n < 60 && std::abs(pp.value(41 + n, p)) > 1.0e-10f) ++n;
    if (n == 0) return 1.0f;
    const float z = reduced_wavelength(p, lambda), z0 = reduced_wavelength(p, pattern_blocks.lambda_norm(p));
    float s = 0.0f;
    for (int k = 1; k <= n; ++k) {
      const float t = chebyshev(k, z) - chebyshev(k, z0);
      s += pp.value(40 + k, p) * t;
      set_pattern_derivative(40 + k, p, -t);
    }
    return std::exp(-s);
  }
  const auto& wl = pattern_blocks.spectrum_wavelengths(p);
  const int n = static_cast<int>(wl.size());
  if (inc == 2) {
    if (n < 1 || !bk.allocated()) return 1.0f;
    const rt::View1<const float> xs(wl.data(), n);
    if (n == 1 || lambda <= wl.front()) return bk(1, p);
    if (lambda >= wl.back()) return bk(n, p);
    const int j = std::clamp(mg::locate_r(xs, n, lambda), 1, n - 1);
    const float lj = wl[j - 1], lk = wl[j];
    return bk(j, p) + (bk(j + 1, p) - bk(j, p)) * (lambda - lj) / (lk - lj);
  }
  if (inc >= 3) {
    const int m = std::min(inc, n);
    const int j = m >= 2 ? mg::locate_r(rt::View1<const float>(wl.data(), m), m, lambda) : 0;
    if (m < 2 || lambda < wl.front() || lambda > wl[m - 1] || j == 0) {
      rt::write_record(6, "  Error in Incident_Spectrum_Interpolate");
      return 1.0f;
    }
    const int jj = std::min(j, m - 1);
    const float lj = wl[jj - 1], lk = wl[jj];
    const float u = lk != lj ? (lambda - lj) / (lk - lj) : 0.0f;
    const float vj = pp.value(40 + jj, p), vk = pp.value(41 + jj, p);
    const float phi = vj + (vk - vj) * u;
    set_pattern_derivative(40 + jj, p, relative(1.0f - u, phi));
    set_pattern_derivative(41 + jj, p, relative(u, phi));
    return phi;
  }
  return 1.0f;
}

float detector_efficiency(int p, int i, float lambda) {
  const int det = pattern_blocks.det_eff(p);
  float cosnu = std::cos(beti(i, p) * 0.017453292f);
  // A detector at 90 degrees has no defined factor; it is taken at the
  // smallest cosine the arithmetic keeps finite.
  if (std::abs(cosnu) < tiny_factor) cosnu = cosnu < 0.0f ? -tiny_factor : tiny_factor;
  if (det == 0) return 1.0f / cosnu;
  if (det != 1) return 1.0f;
  auto& pp = pattern_parameters;
  const float z = reduced_wavelength(p, lambda), z0 = reduced_wavelength(p, pattern_blocks.lambda_norm(p));
  // The series multiplies the factor of Det_Eff 0, which it is with every
  // coefficient 0: e = (1 + sum e_k dT_k) / cos(nu).
  float t[12];
  float series = 1.0f;
  for (int k = 1; k <= 12; ++k) {
    t[k - 1] = chebyshev(k, z) - chebyshev(k, z0);
    series += pp.value(k, p) * t[k - 1];
  }
  for (int k = 1; k <= 12; ++k) set_pattern_derivative(k, p, relative(t[k - 1], series));
  return series / cosnu;
}

}  // namespace

void laue_intensity_corrections(int p, int i, int phase, const rt::Vec3<float>& x, float s, float lambda, float f2,
                                int m) {
  extinction_intensity_slope = 0.0f;
  const bool models =
      pattern_blocks.inc_spect(p) != 0 || pattern_blocks.abs_model(p) != 0 || pattern_blocks.det_eff(p) != 0;
  auto& cl = laue_correction_list;
  const bool entry = m >= 1 && m <= cl.size();
  float b = models ? refs_at(i, 3, p) : 1.0f;
  if (phase_control.pm_k(phase) == 'Y' && phase_state.eff_moment(phase) && ihkl(i, p) != 0)
    b *= static_cast<float>(phase_control.nvk(phase));
  if (std::abs(x(1)) + std::abs(x(2)) + std::abs(x(3)) <= 1.0e-5f) {
    corr(i, p) = b;
    return;
  }

  auto& ppp = phase_pattern_parameters;
  const int model = phase_pattern_state.ext_model(phase);
  const float sl = s * lambda;
  float by = b;
  if (model == 1) {
    if (std::abs(sl) > 1.0f) {
      raise_warning(x);
    } else {
      float& e = ppp.value(phase, 13, p);
      if (e < 0.0f) e = 1.0e-5f;
      const float th = std::asin(sl);
      const float q = f2 * 0.001f * lambda * lambda * lambda / std::sin(2.0f * th);
      const float y = 1.0f / std::sqrt(1.0f + e * q);
      by = b * y;
      if (entry) cl.extinction(m) = y;
      extinction_intensity_slope = -0.5f * e * q * y * y;
      set_phase_derivative(phase, 13, p, -0.5f * q * y * y);
    }
  } else if (model == 4) {
    if (std::abs(sl) > 1.0f) {
      raise_warning(x);
      corr(i, p) = b;
      return;
    }
    const int jtyp = phase_control.job_phase(phase)(p);
    const float u = (jtyp == 0 || jtyp == 2) ? 1.0e-6f : 1.0e-3f;
    const float th = std::asin(sl);
    const float q = (u * f2 * lambda * lambda * lambda / std::sin(2.0f * th)) * 0.25f / (s * s);
    const float mono[6] = {x(1) * x(1), x(2) * x(2), x(3) * x(3), x(1) * x(2), x(1) * x(3), x(2) * x(3)};
    float e = 0.0f;
    for (int n = 0; n < 6; ++n) e += ppp.value(phase, 13 + n, p) * mono[n];
    // A tensor that is not positive along H: no extinction along H.
    const float y = 1.0f / std::sqrt(1.0f + q * std::max(e, 0.0f));
    by = b * y;
    if (entry) cl.extinction(m) = y;
    extinction_intensity_slope = -0.5f * q * std::max(e, 0.0f) * y * y;
    for (int n = 0; n < 6; ++n) set_phase_derivative(phase, 13 + n, p, -0.5f * q * y * y * mono[n]);
  } else if (model == 2 || model == 3) {
    // Becker-Coppens, Gaussian (2) or Lorentzian (3) mosaic, at the
    // observation's own wavelength and angle: g1 = 2000 lambda^3 / (V^2
    // sin 2theta) on the path lambda / sin 2theta, A and B of cos 2theta,
    // the domain radius in Ext1 and the mosaic parameter in Ext2.
    if (std::abs(sl) > 1.0f) {
      raise_warning(x);
    } else {
      const float th = std::asin(sl);
      const float s2t = std::sin(2.0f * th), c2t = std::cos(2.0f * th);
      const float vol = phase_cells(phase).volume;
      if (s2t > 0.0f && vol > 0.0f) {
        const bool gaussian = model == 2;
        const std::array<float, 4> c = {2000.0f * lambda * lambda * lambda / (vol * vol * s2t), lambda / s2t,
                                        gaussian ? bc_a_gaussian(c2t) : bc_a_lorentzian(c2t),
                                        gaussian ? bc_b_gaussian(c2t) : bc_b_lorentzian(c2t)};
        float y = 1.0f, dq = 0.0f, dr = 0.0f, dp = 0.0f;
        becker_coppens_extinction(f2, c, ppp.value(phase, 13, p), ppp.value(phase, 14, p), gaussian ? 1 : 2, y, &dq,
                                  &dr, &dp);
        by = b * y;
        if (entry) cl.extinction(m) = y;
        extinction_intensity_slope = relative(f2 * dp, y);
        set_phase_derivative(phase, 13, p, relative(dq, y));
        set_phase_derivative(phase, 14, p, relative(dr, y));
      }
    }
  }
  corr(i, p) = by;
  if (entry)
    cl.hkl(m) = rt::Vec3<std::int32_t>(static_cast<std::int32_t>(std::lround(x(1))),
                                       static_cast<std::int32_t>(std::lround(x(2))),
                                       static_cast<std::int32_t>(std::lround(x(3))));
  if (!models) return;

  const float phi = incident_spectrum(p, lambda);
  const float eff = detector_efficiency(p, i, lambda);
  if (entry) {
    cl.flux(m) = phi;
    cl.efficiency(m) = eff;
  }
  corr(i, p) = by * phi * eff;
}

}  // namespace tessaro
