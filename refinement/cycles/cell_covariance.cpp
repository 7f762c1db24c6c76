// Direct cell and its standard deviations from the refined coefficients of
// the reciprocal metric, 1/d^2 = A h^2 + B k^2 + C l^2 + D kl + E hl + F hk.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "refinement/cycles/normal_matrix.h"
#include "refinement/refinement_arrays.h"
#include "refinement/refinement_codes.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {

// q = sum over the upper triangle of V of w_st V(s,t) g_s g_t, the
// off-diagonal terms counted twice.
float variance_sum(rt::View2<float> v, const float (&g)[7]) {
  float q = 0.0f;
  for (int s = 1; s <= 6; ++s)
    for (int t = s; t <= 6; ++t) {
      const float w = s == t ? 1.0f : 2.0f;
      q += w * v(s, t) * g[s] * g[t];
    }
  return q;
}

// The six coefficients A..F of the phase in pattern p, from 1, with their
// parameter numbers (0: not refined) and multipliers.
struct Metric_Coefficients {
  float value[7] = {};
  int number[7] = {};
  float multiplier[7] = {};
};

// Values, numbers and multipliers are copied into 1-based arrays, so formulas can pair coefficient
// s with 3 + s: A with D, B with E, C with F.
Metric_Coefficients metric_coefficients(int p, int phase) {
  Metric_Coefficients m;
  for (int s = 1; s <= 6; ++s) {
    const int slot = slots::cell_a + s - 1;
    m.value[s] = phase_pattern_parameters.value(phase, slot, p);
    m.number[s] = phase_pattern_parameters.number(phase, slot, p);
    m.multiplier[s] = multiplier_of_code(phase_pattern_parameters.code(phase, slot, p));
  }
  return m;
}

}  // namespace

// On return cell holds the three lengths and then the three angles in degrees, and the diagonal of
// v holds their standard deviations in the same order. The off-diagonal elements of v keep the
// covariances of the coefficients A..F.
void cell_covariance_matrix(int p, rt::View2<float> v, rt::View1<float> cell, int phase) {
  constexpr float pi = 3.1415927f;
  constexpr float to_deg = 180.0f / pi;
  const Metric_Coefficients m = metric_coefficients(p, phase);
  const float(&c)[7] = m.value;
  const int(&num)[7] = m.number;
  const float(&mult)[7] = m.multiplier;
  // The covariance of two coefficients is that of their parameters times both multipliers.
  // Coefficients tied to one parameter share its number and come out fully correlated; one that is
  // not refined gets zeros.
  for (int s = 1; s <= 6; ++s)
    for (int t = 1; t <= 6; ++t)
      v(s, t) = (num[s] != 0 && num[t] != 0) ? mult[s] * mult[t] * rjac(num[s], num[t]) : 0.0f;

  // Four times the determinant of the reciprocal metric. With A = B = C = 0.01 and D = E = F = 0
  // it is 4e-6, ni below is 4e-4, and each length is sqrt(100) = 10.
  const float delta =
      4.0f * c[1] * c[2] * c[3] - c[1] * c[4] * c[4] - c[2] * c[5] * c[5] - c[3] * c[6] * c[6] + c[4] * c[5] * c[6];
  const float d2 = delta * delta;
  float length[4] = {}, sig_length[4] = {}, angle[4] = {}, sig_angle[4] = {};
  for (int i = 1; i <= 3; ++i) {
    // Cyclic order: i = 1, 2, 3 gives (j, k) = (2, 3), (3, 1), (1, 2), so one set of formulas
    // serves all three axes.
    const int j = i % 3 + 1;
    const int k = j % 3 + 1;
    const float vi = c[i], vj = c[j], vk = c[k];
    const float bi = c[3 + i], bj = c[3 + j], bk = c[3 + k];
    // Length.
    const float ni = 4.0f * vj * vk - bi * bi;
    const float li = std::sqrt(std::fabs(ni / delta));
    float g[7] = {};
    // g is the gradient of the squared length ni / delta, not of the length; the division by 2 li
    // below converts the deviation.
    g[i] = -(li * li * li * li);
    g[j] = (4.0f * vk * delta + ni * (bj * bj - 4.0f * vi * vk)) / d2;
    g[k] = (4.0f * vj * delta + ni * (bk * bk - 4.0f * vi * vj)) / d2;
    g[3 + i] = -(2.0f * bi * delta + ni * (bj * bk - 2.0f * vi * bi)) / d2;
    g[3 + j] = (2.0f * bj * vj - bk * bi) * ni / d2;
    g[3 + k] = (2.0f * bk * vk - bj * bi) * ni / d2;
    const float q = variance_sum(v, g);
    length[i] = li;
    sig_length[i] = std::sqrt(std::max(0.0f, q)) / (2.0f * li);
    // Angle opposite the length.
    const float ti = bj * bk - 2.0f * vi * bi;
    const float f1 = 4.0f * vk * vi - bj * bj;
    const float f2 = 4.0f * vi * vj - bk * bk;
    const float pi_ = f1 * f2;
    const float p2 = pi_ * pi_;
    const float ci = ti * ti / pi_;
    float h[7] = {};
    h[i] = -4.0f * ti * (bi * pi_ + ti * ((8.0f * vi * vk - bj * bj) * vj - vk * bk * bk)) / p2;
    h[j] = -4.0f * vi * f1 * ti * ti / p2;
    h[k] = -4.0f * vi * f2 * ti * ti / p2;
    h[3 + i] = -4.0f * vi * ti / pi_;
    h[3 + j] = 2.0f * ti * (bk * pi_ + bj * f2 * ti) / p2;
    h[3 + k] = 2.0f * ti * (bj * pi_ + bk * f1 * ti) / p2;
    // A right angle is set directly, because both formulas of the other branch divide by a
    // quantity that vanishes with ci.
    if (std::fabs(ci) <= 1.0e-10f) {
      angle[i] = 90.0f;
      sig_angle[i] = 0.0f;
    } else {
      const float qa = variance_sum(v, h);
      sig_angle[i] = std::sqrt(std::max(0.0f, qa)) / (2.0f * std::sqrt(std::fabs(ci * (1.0f - ci)))) * to_deg;
      const float omega = std::atan(std::sqrt(std::fabs(1.0f - ci) / ci)) * to_deg;
      // For A = B = F and D = E = 0, the third angle has ci = 0.25 and omega = 60; ti is negative,
      // so the result is 120.
      angle[i] = ti >= 0.0f ? omega : 180.0f - omega;
    }
    // This still reads the variance of the coefficient, since v is overwritten only after the loop
    // over the axes.
    if (std::fabs(v(3 + i, 3 + i)) <= 1.0e-30f) sig_angle[i] = 0.0f;
  }
  if (std::fabs(length[1] - length[2]) < 1.0e-9f) sig_length[1] = sig_length[2];
  for (int i = 1; i <= 3; ++i) {
    cell(i) = length[i];
    cell(3 + i) = angle[i];
    v(i, i) = sig_length[i];
    v(3 + i, 3 + i) = sig_angle[i];
  }
}

// Element n is the derivative of the volume by refined parameter n; element 0 is unused. A delta
// that is not positive, NaN included, leaves the gradient zero, and so the variance too.
std::vector<double> cell_volume_gradient(int p, int phase, int n_refined) {
  std::vector<double> grad(static_cast<std::size_t>(std::max(n_refined, 0)) + 1, 0.0);
  const Metric_Coefficients m = metric_coefficients(p, phase);
  double c[7] = {};
  for (int s = 1; s <= 6; ++s) c[s] = m.value[s];
  // The reciprocal metric's determinant is delta / 4, so V = 2 / sqrt(delta)
  // and dV = -V / (2 delta) d(delta).
  const double delta =
      4.0 * c[1] * c[2] * c[3] - c[1] * c[4] * c[4] - c[2] * c[5] * c[5] - c[3] * c[6] * c[6] + c[4] * c[5] * c[6];
  if (!(delta > 0.0)) return grad;
  const double volume = 2.0 / std::sqrt(delta);
  const double d_delta[7] = {0.0,
                             4.0 * c[2] * c[3] - c[4] * c[4],
                             4.0 * c[1] * c[3] - c[5] * c[5],
                             4.0 * c[1] * c[2] - c[6] * c[6],
                             c[5] * c[6] - 2.0 * c[1] * c[4],
                             c[4] * c[6] - 2.0 * c[2] * c[5],
                             c[4] * c[5] - 2.0 * c[3] * c[6]};
  // Contributions add up where coefficients share a parameter: with A = B = C = 0.01 tied to one
  // parameter with multiplier 1, each gives -50000, together -150000.
  for (int s = 1; s <= 6; ++s) {
    const int n = m.number[s];
    if (n >= 1 && n <= n_refined)
      grad[static_cast<std::size_t>(n)] += -volume / (2.0 * delta) * d_delta[s] * m.multiplier[s];
  }
  return grad;
}

// Both orders of each pair are summed, but min and max direct every read to the upper triangle of
// rjac. The matrix must reach the highest number with a nonzero element in g.
double covariance_form(const std::vector<double>& g) {
  const int n = static_cast<int>(g.size()) - 1;
  double q = 0.0;
  for (int i = 1; i <= n; ++i) {
    if (g[static_cast<std::size_t>(i)] == 0.0) continue;
    for (int j = 1; j <= n; ++j)
      if (g[static_cast<std::size_t>(j)] != 0.0)
        q += g[static_cast<std::size_t>(i)] * double(rjac(std::min(i, j), std::max(i, j))) *
             g[static_cast<std::size_t>(j)];
  }
  // Rounding can leave a tiny negative sum, which would spoil a later square root.
  return std::max(0.0, q);
}

// Terms with the same number add before squaring, so (3, 1) and (3, -1) cancel to zero variance.
// Numbers outside 1..n are ignored.
double linear_combination_variance(const std::vector<std::pair<int, double>>& terms) {
  const int n = std::min(run_control.nref_par, std::min(rjac.rows(), rjac.cols()));
  std::vector<double> g(static_cast<std::size_t>(std::max(n, 0)) + 1, 0.0);
  for (const auto& [number, c] : terms)
    if (number >= 1 && number <= n) g[static_cast<std::size_t>(number)] += c;
  return covariance_form(g);
}

double cell_volume_variance(int p, int phase) {
  const int n = std::min(run_control.nref_par, std::min(rjac.rows(), rjac.cols()));
  return covariance_form(cell_volume_gradient(p, phase, n));
}

}  // namespace tessaro
