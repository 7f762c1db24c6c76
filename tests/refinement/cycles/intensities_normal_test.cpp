// Normal equations of an integrated-intensity pattern: for a small crystal
// with clusters (closed, discarded below the threshold, left open at the
// end of the phase), an uncalculated reflection closing with its companion
// only, half-wavelength companions and Shelx-like extinction, the normal
// matrix and vector against the weighted Jacobian from central differences
// of the observations, and the shifts against numpy's least squares on the
// same Jacobian; a table over the weighting schemes, Rmuc, the pattern
// weight and the twin routine.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/cycles/intensities_test_support.h"
#include "tests/support/oracle.h"

using namespace tessaro;
using namespace intensities_test;

namespace {

// Visiting order, top row first. Observations: {1}, {2,3,4}, {7: code 0,
// its companion only}, {8}, {9} and the singles after it; {5,6} is below
// the threshold, 16 is a member left open at the end of the phase.
const std::vector<Refl> crystal = {
    {1, 0, 0, 1, 1, 120.0f, 3.0f}, {0, 1, 0, 2, 0, -1.0f, 1.0f}, {0, 0, 1, 1, 0, -1.0f, 1.0f},
    {1, 1, 0, 2, 0, 300.0f, 5.0f}, {1, 0, 1, 1, 0, -1.0f, 1.0f}, {0, 1, 1, 2, 0, 2.0f, 5.0f},
    {1, 1, 1, 0, 2, 20.0f, 2.0f},  {2, 0, 0, 2, 0, 80.0f, 2.0f}, {0, 2, 1, 1, 2, 60.0f, 2.0f},
    {2, 1, 0, 1, 0, 90.0f, 3.0f},  {0, 2, 0, 2, 0, 40.0f, 2.0f}, {2, 1, 1, 1, 0, 55.0f, 2.0f},
    {1, 2, 2, 2, 0, 30.0f, 1.5f},  {3, 0, 1, 1, 0, 25.0f, 1.0f}, {1, 3, 0, 2, 0, 45.0f, 2.0f},
    {1, 2, 0, 1, 0, -1.0f, 1.0f},
};
// Observation groups by position in the list (1-based), the last closes.
const std::vector<std::vector<int>> groups = {{1}, {2, 3, 4}, {7}, {8}, {9}, {10}, {11}, {12}, {13}, {14}, {15}};
const std::vector<Kind> kinds = {Kind::scale1, Kind::scale2, Kind::atom_x1,    Kind::atom_z2,
                                 Kind::biso2,  Kind::occ2,   Kind::extinction, Kind::half};

struct Case {
  const char* name;
  int iwg;
  Wght_Type wg;
  float rmuc, chi2, wpat;
  bool twin;
};

void prepare(const Case& c) {
  small_crystal(crystal);
  phase_state.rmub(1)(1) = 1.0f;
  phase_state.rmuc(1)(1) = c.rmuc;
  reflection_phases.correction_factor(1)(1) = c.chi2;
  reflection_phases.stats(1)(1).variance = 7.5f;
  pattern_control.iwg(1) = c.iwg;
  wght(1) = c.wg;
  control_file_head.w_pat(1) = c.wpat;
  phase_pattern_state.ext_model(1) = 1;
  value_of(Kind::extinction) = 0.2f;
  value_of(Kind::half) = 0.1f;
  if (c.twin) phase_control.n_domains(1) = 2;
  refine(kinds);
}

void run(const Case& c, int npar) {
  if (c.twin) twin_intensity_normal_equations(1, npar);
  else
    intensity_normal_equations(1, npar);
}

// Scale of a reflection of code d by the fixture's values.
double scale_of(const Case& c, int d) {
  const double s1 = value_of(Kind::scale1), s2 = value_of(Kind::scale2);
  if (c.twin) return s1 * (d == 1 ? s2 : 1.0 - s2);
  return d == 1 ? s1 : s2;
}

// Calculated value of every observation from FF and CORR of the last
// calculation: each member's S (FF CORR + x FF2 CORR2), its companion taken
// in visiting order below the phase's block. (The extinction factors move
// with the FF that drives them: the normal equations once held them fixed,
// their structural derivatives short by 1 + (FF / y) dy/dFF.)
std::vector<double> observations(const Case& c) {
  const auto y = [&](int j) { return corr(j, 1); };
  const int n = static_cast<int>(crystal.size());
  std::vector<int> companion(static_cast<std::size_t>(n) + 1, 0);
  int count = 0;
  for (int t = 1; t <= n; ++t)
    if (crystal[static_cast<std::size_t>(t - 1)].iww != 0)
      companion[static_cast<std::size_t>(t)] = run_dimensions.maxreflx - n - ++count;
  std::vector<double> out;
  const double x = value_of(Kind::half);
  for (const auto& g : groups) {
    double sum = 0.0;
    for (int t : g) {
      const Refl& r = crystal[static_cast<std::size_t>(t - 1)];
      const int j = row_of(t);
      const double s = scale_of(c, r.icod != 0 ? r.icod : r.iww);
      double v = static_cast<double>(ff(j, 1)) * y(j);
      if (const int j2 = companion[static_cast<std::size_t>(t)]; j2 != 0) v += x * ff(j2, 1) * y(j2);
      sum += s * v;
    }
    out.push_back(sum);
  }
  return out;
}

std::vector<double> weights(const Case& c, const std::vector<double>& ical) {
  std::vector<double> w;
  for (std::size_t o = 0; o < groups.size(); ++o) {
    const Refl& r = crystal[static_cast<std::size_t>(groups[o].back() - 1)];
    const double fo = r.fobs, sg = r.sigm, s = refs_at(row_of(groups[o].back()), 4, 1);
    double v = sg * sg, q = 1.0;
    if (c.iwg == 1) v = 7.5;
    if (c.iwg == 2) v = sg * sg + 0.01 * std::pow((2.0 * ical[o] + fo) / 3.0, 2);
    if (c.iwg == 3) {
      const double p = c.wg.f * fo + (1.0 - c.wg.f) * ical[o];
      v = sg * sg + c.wg.d + c.wg.e * s + std::pow(c.wg.a * p, 2) + c.wg.b * p;
      if (c.wg.c > 0.0001f) q = std::exp(c.wg.c * s * s);
      if (c.wg.c < -0.0001f) q = 1.0 - std::exp(c.wg.c * s * s);
    }
    if (c.rmuc > 0.9f) v *= c.chi2;
    w.push_back(q * c.wpat / std::max(v, 1.0e-10));
  }
  return w;
}

class CyclesIntensityNormal : public ::testing::TestWithParam<Case> {};

TEST_P(CyclesIntensityNormal, MatrixAndShiftsMatchTheWeightedJacobian) {
  const Case& c = GetParam();
  prepare(c);
  const int npar = static_cast<int>(kinds.size());
  clear_normal_equations(npar);
  run(c, npar);
  std::vector<float> vx_r(static_cast<std::size_t>(npar) + 1);
  std::vector<std::vector<float>> rj(static_cast<std::size_t>(npar) + 1, std::vector<float>(vx_r.size()));
  for (int i = 1; i <= npar; ++i) {
    vx_r[static_cast<std::size_t>(i)] = vx(i);
    for (int j = i; j <= npar; ++j) rj[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = rjac(i, j);
  }
  const std::vector<double> ical = observations(c);
  const std::vector<double> w = weights(c, ical);
  const std::size_t m = groups.size();

  // Central differences of the observations.
  std::vector<std::vector<double>> jac(m, std::vector<double>(static_cast<std::size_t>(npar)));
  for (int p = 0; p < npar; ++p) {
    float& v = value_of(kinds[static_cast<std::size_t>(p)]);
    const bool position =
        kinds[static_cast<std::size_t>(p)] == Kind::atom_x1 || kinds[static_cast<std::size_t>(p)] == Kind::atom_z2;
    const bool ext = kinds[static_cast<std::size_t>(p)] == Kind::extinction;
    const float v0 = v, h = ext ? 0.05f : (position ? 1.0e-3f : 1.0e-2f) * std::max(std::fabs(v0), 0.1f);
    v = v0 + h;
    run(c, 0);
    const std::vector<double> up = observations(c);
    v = v0 - h;
    run(c, 0);
    const std::vector<double> down = observations(c);
    v = v0;
    const double step = static_cast<double>(v0 + h) - static_cast<double>(v0 - h);
    for (std::size_t o = 0; o < m; ++o) jac[o][static_cast<std::size_t>(p)] = (up[o] - down[o]) / step;
  }
  run(c, 0);

  for (int i = 0; i < npar; ++i) {
    double b = 0.0, bscale = 0.0;
    for (std::size_t o = 0; o < m; ++o) {
      const Refl& r = crystal[static_cast<std::size_t>(groups[o].back() - 1)];
      b += w[o] * (r.fobs - ical[o]) * jac[o][static_cast<std::size_t>(i)];
      bscale += std::fabs(w[o] * (r.fobs - ical[o]) * jac[o][static_cast<std::size_t>(i)]);
    }
    EXPECT_NEAR(vx_r[static_cast<std::size_t>(i + 1)], b, 2e-3 * bscale + 1e-4) << c.name << " VX(" << i + 1 << ")";
    for (int j = i; j < npar; ++j) {
      double a = 0.0, scale = 0.0;
      for (std::size_t o = 0; o < m; ++o) {
        a += w[o] * jac[o][static_cast<std::size_t>(i)] * jac[o][static_cast<std::size_t>(j)];
        scale += w[o] * std::fabs(jac[o][static_cast<std::size_t>(i)] * jac[o][static_cast<std::size_t>(j)]);
      }
      EXPECT_NEAR(rj[static_cast<std::size_t>(i + 1)][static_cast<std::size_t>(j + 1)], a, 2e-3 * scale + 1e-6)
          << c.name << " RJAC(" << i + 1 << "," << j + 1 << ")";
    }
  }

  // Shifts: the routine's equations solved in double against numpy.
  std::vector<std::vector<double>> a(static_cast<std::size_t>(npar),
                                     std::vector<double>(static_cast<std::size_t>(npar)));
  std::vector<double> x(static_cast<std::size_t>(npar));
  for (int i = 0; i < npar; ++i) {
    x[static_cast<std::size_t>(i)] = vx_r[static_cast<std::size_t>(i + 1)];
    for (int j = 0; j < npar; ++j)
      a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
          rj[static_cast<std::size_t>(std::min(i, j) + 1)][static_cast<std::size_t>(std::max(i, j) + 1)];
  }
  for (int k = 0; k < npar; ++k) {  // Gaussian elimination with partial pivoting
    int piv = k;
    for (int i = k + 1; i < npar; ++i)
      if (std::fabs(a[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]) >
          std::fabs(a[static_cast<std::size_t>(piv)][static_cast<std::size_t>(k)]))
        piv = i;
    std::swap(a[static_cast<std::size_t>(k)], a[static_cast<std::size_t>(piv)]);
    std::swap(x[static_cast<std::size_t>(k)], x[static_cast<std::size_t>(piv)]);
    for (int i = k + 1; i < npar; ++i) {
      const double f = a[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] /
                       a[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)];
      for (int j = k; j < npar; ++j)
        a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] -=
            f * a[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
      x[static_cast<std::size_t>(i)] -= f * x[static_cast<std::size_t>(k)];
    }
  }
  for (int i = npar - 1; i >= 0; --i) {
    for (int j = i + 1; j < npar; ++j)
      x[static_cast<std::size_t>(i)] -=
          a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)];
    x[static_cast<std::size_t>(i)] /= a[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)];
  }
  std::ostringstream in;
  in.precision(17);
  in << m << " " << npar << "\n";
  for (std::size_t o = 0; o < m; ++o)
    for (int p = 0; p < npar; ++p) in << jac[o][static_cast<std::size_t>(p)] << " ";
  for (std::size_t o = 0; o < m; ++o)
    in << crystal[static_cast<std::size_t>(groups[o].back() - 1)].fobs - ical[o] << " ";
  for (std::size_t o = 0; o < m; ++o) in << w[o] << " ";
  const klvr_test::ProcessResult res =
      klvr_test::run_python("tests/refinement/cycles/oracles/weighted_lstsq.py", {}, in.str());
  ASSERT_EQ(res.status, 0) << res.err;
  std::istringstream out(res.out);
  for (int p = 0; p < npar; ++p) {
    double ref = 0.0;
    out >> ref;
    EXPECT_NEAR(x[static_cast<std::size_t>(p)], ref, 1e-2 * std::fabs(ref) + 1e-4) << c.name << " shift " << p + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, CyclesIntensityNormal,
    ::testing::Values(
        Case{"sigma", 0, {}, 0.0f, 1.0f, 1.0f, false}, Case{"mean_variance", 1, {}, 0.0f, 1.0f, 1.0f, false},
        Case{"modified", 2, {}, 0.0f, 1.0f, 1.0f, false},
        Case{"coefficients_dead_band", 3, {0, 0.02f, 0.5f, 0.00005f, 0.3f, 0.2f, 0.4f}, 0.0f, 1.0f, 1.0f, false},
        Case{"coefficients_exp", 3, {0, 0.02f, 0.5f, 0.5f, 0.3f, 0.2f, 0.4f}, 0.0f, 1.0f, 1.0f, false},
        Case{"coefficients_one_minus_exp", 3, {0, 0.01f, 0.2f, -2.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 1.0f, 1.0f, false},
        Case{"rmuc_at_bound", 0, {}, 0.9f, 2.0f, 1.0f, false},
        Case{"rmuc_scales_by_chi2", 0, {}, 0.95f, 2.0f, 1.0f, false},
        Case{"pattern_weight", 0, {}, 0.0f, 1.0f, 2.0f, false},
        Case{"twin_pattern_weight", 2, {}, 0.0f, 1.0f, 2.0f, true}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A flipping-ratio simulation: every calculated reflection observes its
// own value, clusters count once, a phase without observed groups gets 0.
TEST(CyclesIntensitySimulation, FlippingRatioScaleRatio) {
  small_crystal(crystal);
  phase_state.rmub(1)(1) = 1.0f;
  Per_Phase<float> ratio{};
  ratio(2) = 7.0f;  // a phase that does not take part keeps its entry
  simulate_flipping_ratios(1, ratio);
  double obs = 0.0, calc = 0.0;
  const Case plain{"", 0, {}, 0.0f, 1.0f, 1.0f, false};
  value_of(Kind::half) = 0.0f;
  const std::vector<double> ical = observations(plain);
  for (std::size_t o = 0; o < groups.size(); ++o) {
    obs += crystal[static_cast<std::size_t>(groups[o].back() - 1)].fobs;
    calc += ical[o];
  }
  EXPECT_NEAR(ratio(1), obs / calc, 1e-5 * obs / calc);
  EXPECT_EQ(ratio(2), 7.0f);

  for (int t = 1; t <= static_cast<int>(crystal.size()); ++t) fobs(row_of(t), 1) = 0.5f;
  sigm(row_of(1), 1) = 1.0f;
  simulate_flipping_ratios(1, ratio);
  EXPECT_EQ(ratio(1), 0.0f);  // every observation below Rmub sigma
}

}  // namespace
