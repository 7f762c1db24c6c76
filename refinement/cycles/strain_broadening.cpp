// Anisotropic strain broadening of one reflection and the quadratic form of
// 1/d^2 the microstructure models read.
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <optional>

#include "refinement/cycles/microstructure.h"
#include "refinement/cycles/pseudo_voigt.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {

namespace {

namespace mh = microstructure_harmonics;

constexpr float deg = 0.017453292f;  // pi / 180
// Fifteen consecutive parameter slots are read from here, 18 to 32, and land in
// Strain_Context::p[0] to p[14].
constexpr int first_strain_slot = 18;

// Common scale of the strain terms in the units of the pattern. It grows with the square of dtt1
// in case 1 but linearly in case 2: dtt1 = 1000 gives 2.5e-3 and 1.0e-5. An unlisted unit gives 0,
// which zeroes whatever is multiplied by it.
float strain_unit_factor(int pattern) {
  const float dtt1 = pattern_blocks.dtt1_total(pattern);
  switch (pattern_control.uni(pattern)) {
    case 0: return 1.8203743e-4f;
    case 1: return 2.5e-9f * dtt1 * dtt1;
    case 2: return 1.0e-8f * dtt1;
    default: return 0.0f;
  }
}

// Scratch of the harmonic values of the last reflection, per thread
// (nobody else reads it).
thread_local std::array<float, 21> harmonic_scratch{};

// What a family function needs for one reflection. p counts from 0 while deriv counts from 1, so
// the derivative for p[i] belongs in set(i + 1, ...); a shift between the two would credit a
// derivative to the neighbouring parameter.
struct Strain_Context {
  int pattern, phase;
  float f;
  float p[15];
  std::optional<rt::View1<float>> deriv;
  // Does nothing when the caller wants no derivatives, so the families call it without testing. It
  // is const because it writes through the view and leaves the context itself unchanged.
  void set(int i, float v) const {
    if (deriv) (*deriv)(i) = v;
  }
};

// The refined direct cell of the phase in the pattern (a, b, c, alpha,
// beta, gamma); slots 6 to 11 hold the metric coefficients instead.
float cell_value(int phase, int slot, int pattern) {
  // The subtraction turns a slot number into a zero-based index, so slot must not lie below
  // cell_a: a negative difference would wrap to a huge size_t.
  return phase_pattern_state.cell_parameters(phase)(pattern)[static_cast<std::size_t>(slot - slots::cell_a)];
}

// Family Str = 0.
void strain_model_family(const Strain_Context& c, int model, float h, float k, float l, float m,
                         const rt::Mat3<float>& qf, float& value) {
  const float f = c.f;
  const float a = cell_value(c.phase, slots::cell_a, c.pattern), b = cell_value(c.phase, slots::cell_b, c.pattern),
              cc = cell_value(c.phase, slots::cell_c, c.pattern),
              gamma = cell_value(c.phase, slots::cell_gamma, c.pattern);
  const float* p = c.p;
  const float m2 = m * m;
  switch (model) {
    case 1: {
      // The broadening vanishes for h = k or h = -k. With h = 2, k = 1, a = 4 and m = 5/16, x = 6
      // / (16 * 0.3125) = 1.2; p[0] = 0.5 then gives ex = 0.6, value = 0.36 f and derivative 1.44
      // f.
      const float x = 2.0f * std::fabs(h * h - k * k) / (a * a * m);
      const float ex = p[0] * x;
      value = f * ex * ex;
      c.set(1, 2.0f * f * x * ex);
      break;
    }
    case 2: {
      const float x = 2.0f * h * h / (a * a * m);
      const float ex = p[0] * x;
      value = f * ex * ex;
      c.set(1, 2.0f * f * x * ex);
      break;
    }
    case 3: {
      const float u = std::fabs(h + k) / (a * std::cos(gamma * 0.5f * deg));
      const float x = u * u / (2.0f * m);
      const float ex = p[0] * x;
      value = f * ex * ex;
      c.set(1, 2.0f * f * x * ex);
      break;
    }
    case 4: {
      // u vanishes for h = -k and v for h = k, so p[0] and p[1] each act on their own diagonal
      // direction. No cross term joins them, hence each derivative holds only its own parameter.
      const float u = std::fabs(h + k) / (a * std::cos(gamma * 0.5f * deg));
      const float v = std::fabs(h - k) / (b * std::sin(gamma * 0.5f * deg));
      const float u4 = u * u * u * u, v4 = v * v * v * v;
      value = f * (p[0] * p[0] * u4 + p[1] * p[1] * v4) / (16.0f * m2);
      c.set(1, 2.0f * f * u4 * p[0] / (16.0f * m2));
      c.set(2, 2.0f * f * v4 * p[1] / (16.0f * m2));
      break;
    }
    case 5: {
      const float hp = h / a, kp = k / b;
      const float h2 = hp * hp, k2 = kp * kp, h4 = h2 * h2, k4 = k2 * k2;
      // corr couples the two strains: at 1 the bracket becomes the square (sx * h2 + sy * k2)^2,
      // at 0 the two terms simply add. It is used as refined, not through a sine as in the
      // cell-distribution family.
      const float sx = p[0], sy = p[1], corr = p[2];
      const float g = 4.0f * f / m2;
      value = g * (sx * sx * h4 + 2.0f * corr * sx * sy * h2 * k2 + sy * sy * k4);
      c.set(1, g * (2.0f * sx * h4 + 2.0f * corr * sy * h2 * k2));
      c.set(2, g * (2.0f * corr * sx * h2 * k2 + 2.0f * sy * k4));
      c.set(3, g * 2.0f * sx * sy * h2 * k2);
      break;
    }
    case 6: {
      const float hp = h / a, kp = k / b, lp = l / cc;
      const float h2 = hp * hp, k2 = kp * kp, l2 = lp * lp;
      const float h4 = h2 * h2, k4 = k2 * k2, l4 = l2 * l2;
      const float sx = p[0], sy = p[1], sz = p[2];
      const float g = 4.0f * f / m2;
      value = g * (sx * sx * h4 + sy * sy * k4 + sz * sz * l4 - 2.0f * sx * sy * h2 * k2 + 2.0f * sx * sz * h2 * l2);
      c.set(1, g * (2.0f * sx * h4 - 2.0f * sy * h2 * k2 + 2.0f * sz * h2 * l2));
      c.set(2, g * (2.0f * sy * k4 - 2.0f * sx * h2 * k2));
      c.set(3, g * (2.0f * sz * l4 + 2.0f * sx * h2 * l2));
      break;
    }
    case 7: {
      // s is the bilinear form of hkl and the strain axis. Only the upper triangle of qf is read,
      // and its off-diagonal entries carry the whole hk, hl and kl coefficients, hence the
      // symmetrised product times 0.5. Were the axis equal to hkl, s would be the quadratic form
      // itself. ax[3] is a divisor and must not be zero.
      const auto& ax = phase_pattern_state.strain_axis(c.phase);
      const float hv[3] = {h, k, l};
      float s = 0.0f;
      for (int i = 1; i <= 3; ++i)
        for (int j = i; j <= 3; ++j) s += qf(i, j) * (hv[j - 1] * ax[i - 1] + ax[j - 1] * hv[i - 1]) * 0.5f;
      const float cc7 = s * s / (m * ax[3]);
      const float ec = p[0] * cc7;
      value = f * ec * ec;
      c.set(1, 2.0f * f * cc7 * ec);
      break;
    }
    case 8: {
      // mm is the hexagonal combination of h and k: h = k = 1 gives 3. The bracket is a quadratic
      // form in saa * mm and scc * l2 with cac as their correlation.
      const float mm = h * h + h * k + k * k, mm2 = mm * mm, l2 = l * l, l4 = l2 * l2;
      const float saa = p[0], scc = p[1], cac = p[2];
      value = f * (saa * saa * mm2 + 2.0f * saa * scc * cac * mm * l2 + scc * scc * l4) / m2;
      c.set(1, f * (2.0f * saa * mm2 + 2.0f * scc * cac * mm * l2) / m2);
      c.set(2, f * (2.0f * scc * l4 + 2.0f * saa * cac * mm * l2) / m2);
      c.set(3, 2.0f * f * saa * scc * mm * l2 / m2);
      break;
    }
    case 9: {
      const float s2 = h * h + k * k + l * l, w = s2 * s2;
      const float h2 = h * h, k2 = k * k, l2 = l * l;
      // The terms are ratios of fourth-degree products, so they depend on the direction of hkl and
      // not on its length. For 00l, t2 = 1 and t3 = t4 = 0, leaving p[0] + p[1]. The model is
      // linear, so each derivative is its term.
      const float t2 = l2 * l2 / w, t3 = (h2 * k2 + k2 * l2) / w, t4 = h2 * k2 / w;
      value = p[0] + p[1] * t2 + p[2] * t3 + p[3] * t4;
      c.set(1, 1.0f);
      c.set(2, t2);
      c.set(3, t3);
      c.set(4, t4);
      break;
    }
    case 10:
    case 11: {
      const float h2 = h * h, k2 = k * k, l2 = l * l;
      const float h4 = h2 * h2, k4 = k2 * k2, l4 = l2 * l2;
      const float g = f / m2;
      // The two models order their parameters differently: model 11 puts sdd in p[3], which moves
      // the correlations up by one place. The derivative numbers below must follow the same order.
      if (model == 10) {
        const float saa = p[0], sbb = p[1], scc = p[2], cab = p[3], cac = p[4], cbc = p[5];
        value = g * (saa * saa * h4 + sbb * sbb * k4 + scc * scc * l4 + 2.0f * saa * sbb * cab * h2 * k2 +
                     2.0f * saa * scc * cac * h2 * l2 + 2.0f * sbb * scc * cbc * k2 * l2);
        c.set(1, g * (2.0f * saa * h4 + 2.0f * sbb * cab * h2 * k2 + 2.0f * scc * cac * h2 * l2));
        c.set(2, g * (2.0f * sbb * k4 + 2.0f * saa * cab * h2 * k2 + 2.0f * scc * cbc * k2 * l2));
        c.set(3, g * (2.0f * scc * l4 + 2.0f * saa * cac * h2 * l2 + 2.0f * sbb * cbc * k2 * l2));
        c.set(4, g * 2.0f * saa * sbb * h2 * k2);
        c.set(5, g * 2.0f * saa * scc * h2 * l2);
        c.set(6, g * 2.0f * sbb * scc * k2 * l2);
      } else {
        const float saa = p[0], sbb = p[1], scc = p[2], sdd = p[3], cab = p[4], cac = p[5], cbc = p[6], ccd = p[7];
        // Unlike the other products this one keeps the sign of h * k: h = 1, k = -1, l = 2 gives
        // -4, so the ccd term can raise one reflection and lower another.
        const float hkl2 = h * k * l2;
        value = g * (saa * saa * h4 + sbb * sbb * k4 + scc * scc * l4 + sdd * sdd * h2 * k2 +
                     2.0f * saa * sbb * cab * h2 * k2 + 2.0f * saa * scc * cac * h2 * l2 +
                     2.0f * sbb * scc * cbc * k2 * l2 + 2.0f * scc * sdd * ccd * hkl2);
        c.set(1, g * (2.0f * saa * h4 + 2.0f * sbb * cab * h2 * k2 + 2.0f * scc * cac * h2 * l2));
        c.set(2, g * (2.0f * sbb * k4 + 2.0f * saa * cab * h2 * k2 + 2.0f * scc * cbc * k2 * l2));
        c.set(3, g * (2.0f * scc * l4 + 2.0f * saa * cac * h2 * l2 + 2.0f * sbb * cbc * k2 * l2 +
                      2.0f * sdd * ccd * hkl2));
        c.set(4, g * (2.0f * sdd * h2 * k2 + 2.0f * scc * ccd * hkl2));
        c.set(5, g * 2.0f * saa * sbb * h2 * k2);
        c.set(6, g * 2.0f * saa * scc * h2 * l2);
        c.set(7, g * 2.0f * sbb * scc * k2 * l2);
        c.set(8, g * 2.0f * scc * sdd * hkl2);
      }
      break;
    }
    // An unknown model leaves the zero value and zero derivatives set by strain_broadening_laue.
    default: break;
  }
}

// Family Str = 4.
void harmonic_family(const Strain_Context& c, int laue, float h, float k, float l, float m, float& value) {
  float* y = harmonic_scratch.data();
  const int n = mh::laue_harmonic_values(laue, mh::harmonic_unit_vector(laue, c.phase, h, k, l, m), y);
  // No harmonics for this symmetry: the value and derivatives stay at the caller's zeros.
  if (n == 0) return;
  float s = 0.0f;
  for (int i = 0; i < n; ++i) s += c.p[i] * y[i];
  // The harmonic sum is squared, so the sign of s has no effect on the value but does enter the
  // derivatives through 2 * s.
  value = c.f * s * s;
  for (int i = 0; i < n; ++i) c.set(i + 1, 2.0f * c.f * s * y[i]);
}

// Cell-distribution family.
void cell_distribution_family(const Strain_Context& c, float h, float k, float l, float m, float& value) {
  const float f = c.f, m2 = m * m;
  const float* p = c.p;
  const float a = cell_value(c.phase, slots::cell_a, c.pattern), b = cell_value(c.phase, slots::cell_b, c.pattern),
              cc = cell_value(c.phase, slots::cell_c, c.pattern),
              beta = cell_value(c.phase, slots::cell_beta, c.pattern);
  const int laue = phase_control.laue(c.phase);
  if (laue >= 6 && laue <= 12) {
    // The correlation is refined as an angle in degrees, so its sine stays within -1 to 1 whatever
    // the shifts do; 30 gives rho = 0.5. Its derivative therefore carries cos * deg, and vanishes
    // near 90.
    const float sa = p[0], sc = p[1], rho = std::sin(p[2] * deg);
    // da and dc are the derivatives of 4(h^2 + hk + k^2) / (3a^2) + l^2 / c^2 by a and c.
    const float da = -8.0f * (h * h + h * k + k * k) / (3.0f * a * a * a);
    const float dc = -2.0f * l * l / (cc * cc * cc);
    value = f * (sa * sa * da * da + 2.0f * rho * sa * sc * da * dc + sc * sc * dc * dc) / m2;
    c.set(1, 2.0f * f * da * (sa * da + rho * sc * dc) / m2);
    c.set(2, 2.0f * f * dc * (sc * dc + rho * sa * da) / m2);
    c.set(3, 2.0f * f * sa * sc * std::cos(p[2] * deg) * deg * da * dc / m2);
    return;
  }
  const float sb = std::sin(beta * deg), cb = std::cos(beta * deg), tb = std::tan(beta * deg);
  const float sb2 = sb * sb;
  float d[4];
  d[0] = (-2.0f * h * h / (a * a * a) + 2.0f * h * l * cb / (a * a * cc)) / sb2;
  d[1] = -2.0f * k * k / (b * b * b);
  d[2] = (-2.0f * l * l / (cc * cc * cc) + 2.0f * h * l * cb / (cc * cc * a)) / sb2;
  d[3] = 2.0f * (k * k / (b * b) + h * l / (a * cc) - m) * deg / tb;
  // p[0] to p[3] are the spreads, in the order of d, and p[4] to p[9] the correlation angles, in
  // the order of the pair tables.
  const float* sigma = p;
  // Correlation angles of the pairs (a,b) (a,c) (a,beta) (b,c) (b,beta) (c,beta).
  static constexpr int pair_i[6] = {0, 0, 0, 1, 1, 2};
  static constexpr int pair_j[6] = {1, 2, 3, 2, 3, 3};
  float rho[4][4] = {};
  for (int n = 0; n < 6; ++n) {
    const float r = std::sin(p[4 + n] * deg);
    // Filled on both sides of the diagonal so that the derivative loop can take rho[i][j] with i
    // and j in either order.
    rho[pair_i[n]][pair_j[n]] = rho[pair_j[n]][pair_i[n]] = r;
  }
  float sum = 0.0f;
  for (int i = 0; i < 4; ++i) sum += sigma[i] * sigma[i] * d[i] * d[i];
  for (int n = 0; n < 6; ++n) {
    const int i = pair_i[n], j = pair_j[n];
    sum += 2.0f * rho[i][j] * sigma[i] * sigma[j] * d[i] * d[j];
  }
  value = f * sum / m2;
  for (int i = 0; i < 4; ++i) {
    // t is row i of the quadratic form: its own term plus the correlated ones. Twice d[i] * t is
    // the derivative of sum by sigma[i].
    float t = sigma[i] * d[i];
    for (int j = 0; j < 4; ++j)
      if (j != i) t += rho[i][j] * sigma[j] * d[j];
    c.set(i + 1, 2.0f * f * d[i] * t / m2);
  }
  for (int n = 0; n < 6; ++n) {
    const int i = pair_i[n], j = pair_j[n];
    c.set(5 + n, 2.0f * f * std::cos(p[4 + n] * deg) * deg * sigma[i] * sigma[j] * d[i] * d[j] / m2);
  }
}

}  // namespace

// Entry point: clears the outputs, loads the parameters, then lets the strain family of the phase
// pick the formula. q reaches the families as m and is mostly a divisor, so it must not be zero.
// reflection serves only the limit check.
void strain_broadening_laue(int pattern, int reflection, float h, float k, float l, int phase, float& value, float q,
                            const rt::Mat3<float>& qf, std::optional<rt::View1<float>> deriv) {
  Strain_Context c{pattern, phase, strain_unit_factor(pattern), {}, deriv};
  if (reflection > run_dimensions.maxreflx) stop_warning_box("  Too many reflections passed to STRAIN!", 1);
  if (deriv) {
    assert(deriv->size() >= 21);
    // All 21 entries are cleared first because a family sets only those of its own parameters;
    // otherwise values of an earlier reflection would remain.
    for (int i = 1; i <= 21; ++i) (*deriv)(i) = 0.0f;
  }
  value = 0.0f;
  for (int i = 0; i < 15; ++i) c.p[i] = phase_pattern_parameters.value(phase, first_strain_slot + i, pattern);
  const int model = phase_pattern_state.strain_model(phase);
  switch (phase_control.str(phase)) {
    case 0: strain_model_family(c, model, h, k, l, q, qf, value); break;
    case 1: {
      float t[15];
      // Only models -2 and 1 to 14 ask for quartic monomials. Any other model, or a count of zero,
      // falls back to the cell-distribution family.
      const int n =
          (model >= -2 && model <= 14 && model != 0 && model != -1) ? laue_quartic_monomials(model, h, k, l, t) : 0;
      if (n == 0) {
        cell_distribution_family(c, h, k, l, q, value);
        break;
      }
      const float fp = c.f / (q * q);
      float s = 0.0f;
      // The sum is linear in the coefficients and is not squared, so coefficients of mixed sign
      // can make the value negative.
      for (int i = 0; i < n; ++i) s += c.p[i] * t[i];
      value = fp * s;
      for (int i = 0; i < n; ++i) c.set(i + 1, fp * t[i]);
      break;
    }
    // Here the strain model number is passed on as the Laue index of the harmonics.
    case 4: harmonic_family(c, model, h, k, l, q, value); break;
    default: cell_distribution_family(c, h, k, l, q, value); break;
  }
}

// Fills only the upper triangle, which is all that strain model 7 reads. Slots 9, 10 and 11 go to
// (2,3), (1,3) and (1,2), in that order.
rt::Mat3<float> reciprocal_quadratic_form(int phase, int pattern) {
  auto v = [&](int s) { return phase_pattern_parameters.value(phase, s, pattern); };
  rt::Mat3<float> qf;
  qf(1, 1) = v(6);
  qf(2, 2) = v(7);
  qf(3, 3) = v(8);
  qf(2, 3) = v(9);
  qf(1, 3) = v(10);
  qf(1, 2) = v(11);
  return qf;
}

}  // namespace tessaro
