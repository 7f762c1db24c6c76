// Symmetric peak shapes and the axial-divergence asymmetry profile.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "library/tables/powder_profiles_finger.h"
#include "tests/library/tables/scatt_oracle.h"

namespace pf = klvr_powderprofiles_finger;

namespace {

struct Out {
  float dt = 0, dg = 0, de = 0, ds = 0, dd = 0, p = 0;
};

Out prof(float eta, float gamma, float a1, float a2, float twoth, float twoth0, bool asym = true, bool hps = false) {
  Out o;
  pf::prof_val(eta, gamma, a1, a2, twoth, twoth0, o.dt, o.dg, o.de, o.ds, o.dd, o.p, asym, hps);
  return o;
}

Out pv(float twoth, float twoth0, float eta, float gamma) {
  Out o;
  pf::psvoigtian(twoth, twoth0, eta, gamma, o.dt, o.dg, o.de, o.p);
  return o;
}

// Trapezoid sum of f over [a, b] in double.
double integrate(const std::function<double(double)>& f, double a, double b, int n) {
  const double h = (b - a) / n;
  double s = 0.5 * (f(a) + f(b));
  for (int i = 1; i < n; ++i) s += f(a + i * h);
  return s * h;
}

// The x > 0 where f falls to half its value at 0 (f decreasing on [0, hi]).
double half_point(const std::function<double(double)>& f, double hi) {
  const double half = f(0.0) / 2.0;
  double lo = 0.0;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2.0;
    (f(mid) > half ? lo : hi) = mid;
  }
  return (lo + hi) / 2.0;
}

class ProfValTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::init_prof_val();
    pf::prof_val_setup = pf::Prof_Val_Setup{};
  }
};

}  // namespace

// ------------------------------------------------------- symmetric shapes

TEST(SymmetricShapes, UnitAreaAndFwhm) {
  const float gamma = 0.15f;
  const float t0 = 40.0f;
  using Shape = std::function<double(double)>;
  const Shape gau = [&](double x) {
    float a, b, g;
    pf::gaussian(static_cast<float>(t0 + x), t0, gamma, a, b, g);
    return double(g);
  };
  const Shape lor = [&](double x) {
    float a, b, l;
    pf::lorentzian(static_cast<float>(t0 + x), t0, gamma, a, b, l);
    return double(l);
  };
  // Gaussian: all of its area lies within its 6 gamma cut-off.
  EXPECT_NEAR(integrate(gau, -6.5 * gamma, 6.5 * gamma, 4000), 1.0, 2e-6);
  // Lorentzian over +-X gamma plus the analytic tails beyond.
  const double X = 400.0;
  const double tails = 1.0 - (2.0 / M_PI) * std::atan(2.0 * X);
  EXPECT_NEAR(integrate(lor, -X * gamma, X * gamma, 400000) + tails, 1.0, 2e-5);
  for (const float eta : {0.0f, 0.3f, 0.7f, 1.0f}) {
    const Shape p = [&](double x) { return double(pv(static_cast<float>(t0 + x), t0, eta, gamma).p); };
    EXPECT_NEAR(integrate(p, -X * gamma, X * gamma, 400000) + eta * tails, 1.0, 2e-5) << "eta " << eta;
    EXPECT_NEAR(2.0 * half_point(p, gamma), gamma, 2e-5 * gamma) << "eta " << eta;
  }
  EXPECT_NEAR(2.0 * half_point(gau, gamma), gamma, 2e-5 * gamma);
  EXPECT_NEAR(2.0 * half_point(lor, gamma), gamma, 2e-5 * gamma);
}

TEST(SymmetricShapes, GaussianCutOffAtSixWidths) {
  const float gamma = 0.1f;
  float dt, dg, g;
  pf::gaussian(10.0f + 0.61f, 10.0f, gamma, dt, dg, g);
  EXPECT_EQ(g, 0.0f);
  EXPECT_EQ(dt, 0.0f);
  EXPECT_EQ(dg, 0.0f);
  pf::gaussian(10.0f + 0.59f, 10.0f, gamma, dt, dg, g);
  EXPECT_GT(g, 0.0f);
  // Beyond the cut-off the pseudo-Voigt keeps its Lorentzian part.
  float lt, lg, l;
  pf::lorentzian(10.61f, 10.0f, gamma, lt, lg, l);
  const Out o = pv(10.61f, 10.0f, 0.4f, gamma);
  EXPECT_FLOAT_EQ(o.p, 0.4f * l);
  EXPECT_FLOAT_EQ(o.dt, 0.4f * lt);
  EXPECT_FLOAT_EQ(o.de, l);
}

// Analytic derivatives against central differences. Tolerance: 2e-3 of the
// largest value the derivative takes over the profile (single precision,
// step 1e-3 of the width).
TEST(SymmetricShapes, DerivativesMatchCentralDifferences) {
  const float t0 = 25.0f, gamma = 0.2f, eta = 0.35f;
  const float h = 1e-3f * gamma;
  float max_t = 0, max_g = 0, max_e = 0, err_t = 0, err_g = 0, err_e = 0;
  for (float x = -1.2f; x <= 1.2f; x += 0.013f) {
    const float tt = t0 + x;
    const Out o = pv(tt, t0, eta, gamma);
    const float tp = t0 + h, tm = t0 - h, xp = tt + h, xm = tt - h;  // the steps as stored
    const float nt = (pv(tt, tp, eta, gamma).p - pv(tt, tm, eta, gamma).p) / (tp - tm);
    const float ng = (pv(tt, t0, eta, gamma + h).p - pv(tt, t0, eta, gamma - h).p) / (2 * h);
    const float ne = (pv(tt, t0, eta + 1e-3f, gamma).p - pv(tt, t0, eta - 1e-3f, gamma).p) / 2e-3f;
    max_t = std::max(max_t, std::fabs(o.dt));
    max_g = std::max(max_g, std::fabs(o.dg));
    max_e = std::max(max_e, std::fabs(o.de));
    err_t = std::max(err_t, std::fabs(nt - o.dt));
    err_g = std::max(err_g, std::fabs(ng - o.dg));
    err_e = std::max(err_e, std::fabs(ne - o.de));
    // the position derivative is minus the derivative with respect to 2theta
    const float nx = (pv(xp, t0, eta, gamma).p - pv(xm, t0, eta, gamma).p) / (xp - xm);
    EXPECT_NEAR(-nx, o.dt, 2e-3f * 60.0f);
  }
  EXPECT_LT(err_t, 2e-3f * max_t);
  EXPECT_LT(err_g, 2e-3f * max_g);
  EXPECT_LT(err_e, 2e-3f * max_e);
}

TEST(IntegralFunctions, EdgeValues) {
  for (const float a : {0.1f, 0.7f, 1.2f, 2.5f}) EXPECT_FLOAT_EQ(pf::dfunc_int(a, a), 1.5707964f);
  EXPECT_FLOAT_EQ(pf::dfunc_int(0.5f, 0.5f + 5e-6f), 1.5707964f);
  EXPECT_EQ(pf::extra_int(0.0f), 0.0f);
  // extra_int is the integral of 1/(2 cos) from 0: artanh(sin a)/2
  EXPECT_NEAR(pf::extra_int(0.6f), 0.5 * std::atanh(std::sin(0.6)), 1e-6);
}

// ---------------------------------------------------------- tables

TEST_F(ProfValTest, QuadratureTablesHoldTheRules) {
  EXPECT_TRUE(pf::prof_val_tables_ready);
  for (std::size_t i = 0; i < 14; ++i) {
    const int n = pf::prof_val_points[i];
    const int off = pf::prof_val_offsets[i];
    if (i + 1 < 14) {
      EXPECT_EQ(pf::prof_val_offsets[i + 1], off + n / 2);
    }
    double sum = 0;
    for (int j = 0; j < n / 2; ++j) {
      sum += pf::prof_val_weights[static_cast<std::size_t>(off + j)];
      EXPECT_GT(pf::prof_val_abscissas[static_cast<std::size_t>(off + j)], 0.0f);
      if (j > 0) {
        EXPECT_GT(pf::prof_val_abscissas[static_cast<std::size_t>(off + j)],
                  pf::prof_val_abscissas[static_cast<std::size_t>(off + j - 1)]);
      }
    }
    EXPECT_NEAR(sum, 1.0, 2e-6) << n << " points";
  }
  EXPECT_EQ(pf::prof_val_offsets[13] + 500, pf::prof_val_table_size);
}

// The stored rules against numpy's Gauss-Legendre routine.
TEST_F(ProfValTest, QuadratureTablesAgreeWithNumpy) {
  const klvr_test::ProcessResult r = scatt_oracle::run("scatt_gauss_legendre.py");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto lines = scatt_oracle::lines(r.out);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(pf::prof_val_table_size));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::istringstream in(lines[k]);
    double x, w;
    in >> x >> w;
    EXPECT_NEAR(pf::prof_val_abscissas[k], x, 6e-8 * std::max(1.0, x)) << "entry " << k + 1;
    EXPECT_NEAR(pf::prof_val_weights[k], w, 6e-8 * w + 1e-12) << "entry " << k + 1;
  }
}

// ------------------------------------------------------------ prof_val

TEST_F(ProfValTest, WithoutAsymmetryEqualsPseudoVoigt) {
  pf::prof_val_setup.key_twoth0 = 123.0f;  // must stay untouched
  const Out o = prof(0.4f, 0.12f, 0.03f, 0.02f, 30.05f, 30.0f, false);
  const Out v = pv(30.05f, 30.0f, 0.4f, 0.12f);
  EXPECT_EQ(o.p, v.p);
  EXPECT_EQ(o.dt, v.dt);
  EXPECT_EQ(o.dg, v.dg);
  EXPECT_EQ(o.de, v.de);
  EXPECT_EQ(o.ds, 0.0f);
  EXPECT_EQ(o.dd, 0.0f);
  EXPECT_EQ(pf::prof_val_setup.key_twoth0, 123.0f);
}

TEST_F(ProfValTest, SetupAtFortyDegrees) {
  prof(0.3f, 0.1f, 0.02f, 0.02f, 40.0f, 40.0f);
  const auto& st = pf::prof_val_setup;
  EXPECT_NEAR(st.twophi_min, 39.945f, 5e-4f);
  EXPECT_EQ(st.twophi_infl, 40.0f);  // S = D: the whole range takes the first form
  EXPECT_EQ(st.n_points, 60);        // m = 54
  EXPECT_EQ(st.n_half, 30);
  EXPECT_EQ(st.offset, 38);
  EXPECT_NEAR(st.f, 0.0311f, 1e-4f);
}

TEST_F(ProfValTest, SetupAboveNinetyDegreesHasTailOnHighSide) {
  prof(0.3f, 0.1f, 0.03f, 0.02f, 130.0f, 130.0f);
  const auto& st = pf::prof_val_setup;
  EXPECT_NEAR(st.twophi_min, 130.06f, 5e-3f);
  EXPECT_GT(st.twophi_min, 130.0f);
  EXPECT_EQ(st.n_points, 6);
  // more intensity above the peak than below it
  EXPECT_GT(prof(0.3f, 0.1f, 0.03f, 0.02f, 130.06f, 130.0f).p, prof(0.3f, 0.1f, 0.03f, 0.02f, 129.94f, 130.0f).p);
}

// The inflection angle is then 2theta0 exactly as given, also at angles
// (28.67, 28.8) that do not come back unchanged from radians in single
// precision: no sampling angle below 2theta0 may take the second form.
TEST_F(ProfValTest, InflectionAngleIsPeakWhenSEqualsDOrEitherIsZero) {
  struct Case {
    float twoth0, s, d;
    bool at_peak;
  };
  const Case cases[] = {{35.0f, 0.02f, 0.02f, true},  {35.0f, 0.02f, 0.02f + 5e-6f, true}, {35.0f, 0.0f, 0.03f, true},
                        {28.67f, 0.0f, 0.03f, true},  {28.8f, 0.02f, 0.02f, true},         {28.67f, 0.03f, 0.0f, true},
                        {35.0f, 0.03f, 0.02f, false}, {35.0f, 0.01f, 0.03f, false}};
  for (const Case& c : cases) {
    pf::prof_val_setup = pf::Prof_Val_Setup{};
    prof(0.5f, 0.1f, c.s, c.d, c.twoth0, c.twoth0);
    EXPECT_EQ(pf::prof_val_setup.twophi_infl == c.twoth0, c.at_peak) << c.twoth0 << " " << c.s << " " << c.d;
  }
}

// Finds S = D giving a tail of length tail (degrees) below twoth0.
static float s_for_tail(double twoth0, double tail) {
  const double r = M_PI / 180.0;
  const double q = std::cos((twoth0 - tail) * r) / std::cos(twoth0 * r);
  return static_cast<float>(std::sqrt(q * q - 1.0) / 2.0);
}

TEST_F(ProfValTest, RuleBoundaryAtEightHundredPoints) {
  struct Case {
    double tail;
    int points;
  };
  // m = 5, 7, 99, 101, 799, 800, 801, 1500
  const Case cases[] = {{0.0055, 6},   {0.0075, 10},  {0.0995, 100},  {0.1015, 150},
                        {0.7995, 800}, {0.8005, 800}, {0.8015, 1000}, {1.5005, 1000}};
  for (const Case& c : cases) {
    const float s = s_for_tail(20.0, c.tail);
    prof(0.5f, 0.05f, s, s, 20.0f, 20.0f);
    const int m = static_cast<int>(1000.0f * (20.0f - pf::prof_val_setup.twophi_min));
    EXPECT_EQ(pf::prof_val_setup.n_points, c.points) << "tail " << c.tail << " m " << m;
  }
}

// The change of rule at m = 800/801 must not make a step in the profile
// larger than the single-precision scatter of the profile within one rule.
TEST_F(ProfValTest, RuleChangeAtEightHundredIsWithinSinglePrecisionScatter) {
  for (const float gamma : {0.02f, 0.05f, 0.1f}) {
    float peak_800 = 0, peak_1000 = 0, lo = 1e30f, hi = -1e30f;
    for (double tail = 0.7951; tail < 0.8009; tail += 0.0002) {  // 800 points throughout
      const float s = s_for_tail(20.0, tail);
      const float p = prof(0.5f, gamma, s, s, 20.0f, 20.0f).p;
      ASSERT_EQ(pf::prof_val_setup.n_points, 800);
      lo = std::min(lo, p);
      hi = std::max(hi, p);
      peak_800 = p;
    }
    const float s = s_for_tail(20.0, 0.8011);
    peak_1000 = prof(0.5f, gamma, s, s, 20.0f, 20.0f).p;
    ASSERT_EQ(pf::prof_val_setup.n_points, 1000);
    const float scatter = hi - lo;
    EXPECT_LT(std::fabs(peak_1000 - peak_800), 1.5f * scatter + 1e-3f * hi) << "gamma " << gamma;
    EXPECT_LT(std::fabs(peak_1000 - peak_800), 5e-3f * hi) << "gamma " << gamma;
  }
}

TEST_F(ProfValTest, SetupIsKeptWithinOneMillionthAndRenewedBeyond) {
  prof(0.3f, 0.1f, 0.03f, 0.02f, 30.0f, 30.0f);
  const pf::Prof_Val_Setup first = pf::prof_val_setup;
  // within 1e-6 in every key: same set-up, same keys
  prof(0.3f, 0.1f, 0.03f + 9e-7f, 0.02f - 9e-7f, 30.1f, 30.0f + 9e-7f);
  EXPECT_EQ(pf::prof_val_setup.key_twoth0, first.key_twoth0);
  EXPECT_EQ(pf::prof_val_setup.key_asym1, first.key_asym1);
  EXPECT_EQ(pf::prof_val_setup.key_asym2, first.key_asym2);
  // more than 1e-6 in any one key renews it
  struct Case {
    float d0, d1, d2;
  };
  const Case cases[] = {{2e-5f, 0, 0}, {0, 2e-6f, 0}, {0, 0, 2e-6f}};
  for (const Case& c : cases) {
    pf::prof_val_setup = first;
    prof(0.3f, 0.1f, 0.03f + c.d1, 0.02f + c.d2, 30.1f, 30.0f + c.d0);
    EXPECT_EQ(pf::prof_val_setup.key_twoth0, 30.0f + c.d0);
    EXPECT_EQ(pf::prof_val_setup.key_asym1, 0.03f + c.d1);
    EXPECT_EQ(pf::prof_val_setup.key_asym2, 0.02f + c.d2);
  }
  // a kept set-up gives the same profile as a fresh one
  pf::prof_val_setup = pf::Prof_Val_Setup{};
  const float fresh = prof(0.3f, 0.1f, 0.03f, 0.02f, 29.9f, 30.0f).p;
  prof(0.3f, 0.1f, 0.03f, 0.02f, 30.0f, 30.0f);
  EXPECT_EQ(prof(0.3f, 0.1f, 0.03f, 0.02f, 29.9f, 30.0f).p, fresh);
}

TEST_F(ProfValTest, SumAndDifferenceForm) {
  const float s = 0.03f, d = 0.02f;
  for (const float tt : {29.6f, 29.9f, 30.0f, 30.1f}) {
    pf::prof_val_setup = pf::Prof_Val_Setup{};
    const Out plain = prof(0.3f, 0.1f, s, d, tt, 30.0f);
    pf::prof_val_setup = pf::Prof_Val_Setup{};
    const Out hps = prof(0.3f, 0.1f, s + d, d - s, tt, 30.0f, true, true);
    EXPECT_NEAR(hps.p, plain.p, 1e-5f * std::max(1.0f, plain.p));
    const float tol = 1e-4f * (std::fabs(plain.ds) + std::fabs(plain.dd)) + 1e-5f;
    EXPECT_NEAR(hps.ds, (plain.ds + plain.dd) / 2, tol);
    EXPECT_NEAR(hps.dd, (plain.dd - plain.ds) / 2, tol);
  }
}

// With neither sample nor detector height there is no tail: the profile is
// the symmetric one; it changes only to second order in S and D, so the
// asymmetry derivatives are zero.
TEST_F(ProfValTest, NoSampleAndNoDetectorHeightGivesSymmetricProfile) {
  for (const bool hps : {false, true}) {
    for (const float tt : {29.8f, 30.0f, 30.2f}) {
      pf::prof_val_setup = pf::Prof_Val_Setup{};
      const Out o = prof(0.3f, 0.1f, 0.0f, 0.0f, tt, 30.0f, true, hps);
      const Out v = pv(tt, 30.0f, 0.3f, 0.1f);
      EXPECT_EQ(o.p, v.p);
      EXPECT_EQ(o.dt, v.dt);
      EXPECT_EQ(o.ds, 0.0f);
      EXPECT_EQ(o.dd, 0.0f);
    }
  }
}

// A detector height of 0 leaves the sample's tail. The weight function is
// the one the profile has for a sample height of 0 with the roles swapped
// (S = 0 and D = 0 both take the first weight form over the whole tail),
// and the normalisation's 1/D cancels, so value and derivatives mirror the
// S = 0 case: P(S = s, D = 0) = P(S = 0, D = s), P_S there = P_D here and
// the reverse; also through the sum-and-difference inputs.
TEST_F(ProfValTest, ZeroDetectorHeightMirrorsZeroSampleHeight) {
  const float s = 0.03f, tt0 = 30.0f, gam = 0.1f, eta = 0.3f;
  for (const float x : {29.75f, 29.85f, 29.95f, 30.0f, 30.05f, 30.2f}) {
    pf::prof_val_setup = pf::Prof_Val_Setup{};
    const Out o = prof(eta, gam, s, 0.0f, x, tt0);
    const Out m = prof(eta, gam, 0.0f, s, x, tt0);
    ASSERT_TRUE(std::isfinite(o.p) && std::isfinite(o.ds) && std::isfinite(o.dd)) << x;
    EXPECT_FLOAT_EQ(o.p, m.p) << x;
    EXPECT_FLOAT_EQ(o.dt, m.dt) << x;
    const float tol = 1e-4f * (std::fabs(m.ds) + std::fabs(m.dd)) + 1e-5f;
    EXPECT_NEAR(o.ds, m.dd, tol) << x;
    EXPECT_NEAR(o.dd, m.ds, tol) << x;
    const Out q = prof(eta, gam, s, -s, x, tt0, true, true);
    EXPECT_FLOAT_EQ(q.p, o.p) << x;
    EXPECT_NEAR(q.ds, (o.ds + o.dd) / 2.0f, tol) << x;
    EXPECT_NEAR(q.dd, (o.dd - o.ds) / 2.0f, tol) << x;
  }
  // asymmetric, with the tail on the low-angle side, and of unit area
  EXPECT_GT(prof(eta, gam, s, 0.0f, 29.9f, tt0).p, prof(eta, gam, s, 0.0f, 30.1f, tt0).p);
  const double tmin = pf::prof_val_setup.twophi_min;
  EXPECT_LT(tmin, 29.99);
  const auto p = [&](double x) { return double(prof(0.0f, gam, s, 0.0f, float(x), tt0).p); };
  EXPECT_NEAR(integrate(p, tmin - 8.0 * gam, tt0 + 8.0 * gam, 20000), 1.0, 2e-4);
}

struct AsymCase {
  float twoth0, s, d, gamma, eta;
};
const AsymCase asym_cases[] = {{30.0f, 0.03f, 0.02f, 0.1f, 0.3f},
                               {15.0f, 0.01f, 0.03f, 0.05f, 0.6f},
                               {60.0f, 0.05f, 0.01f, 0.2f, 0.0f},
                               {10.0f, 0.02f, 0.02f, 0.05f, 0.5f},
                               {150.0f, 0.03f, 0.02f, 0.1f, 0.3f}};

TEST_F(ProfValTest, UnitArea) {
  for (const AsymCase& c : asym_cases) {
    prof(c.eta, c.gamma, c.s, c.d, c.twoth0, c.twoth0);
    const double tmin = pf::prof_val_setup.twophi_min;
    const double a = std::min<double>(tmin, c.twoth0) - 8.0 * c.gamma;
    const double b = std::max<double>(tmin, c.twoth0) + 8.0 * c.gamma;
    const auto p = [&](double x) { return double(prof(0.0f, c.gamma, c.s, c.d, float(x), c.twoth0).p); };
    EXPECT_NEAR(integrate(p, a, b, 20000), 1.0, 2e-4) << "2theta0 " << c.twoth0;
    // with a Lorentzian part, over +-300 widths plus the Lorentzian tails
    const double X = 300.0;
    const double tails = c.eta * (1.0 - (2.0 / M_PI) * std::atan(2.0 * X));
    const auto q = [&](double x) { return double(prof(c.eta, c.gamma, c.s, c.d, float(x), c.twoth0).p); };
    EXPECT_NEAR(integrate(q, a - X * c.gamma, b + X * c.gamma, 200000) + tails, 1.0, 5e-4) << c.twoth0;
  }
}

TEST_F(ProfValTest, SmallAsymmetryKeepsTheWidth) {
  const float gamma = 0.2f;
  const auto p = [&](double x) { return double(prof(0.5f, gamma, 0.002f, 0.001f, float(60.0 + x), 60.0f).p); };
  // half-maximum points either side of the maximum
  double top = 0, xtop = 0;
  for (double x = -0.05; x <= 0.05; x += 1e-4) {
    if (p(x) > top) {
      top = p(x);
      xtop = x;
    }
  }
  const auto right = [&](double x) { return p(xtop + x); };
  const auto left = [&](double x) { return p(xtop - x); };
  EXPECT_NEAR(half_point(right, gamma) + half_point(left, gamma), gamma, 2e-3 * gamma);
}

// Position, width and mixing derivatives are exact for the quadrature:
// the position derivative is minus the derivative with respect to 2theta
// (the weight function is held fixed), and the weight function depends on
// neither the width nor eta. Tolerance 3e-3 of the largest derivative.
TEST_F(ProfValTest, PositionWidthAndMixingDerivatives) {
  for (const AsymCase& c : asym_cases) {
    float mt = 0, mg = 0, me = 0, et = 0, eg = 0, ee = 0;
    const float h = 1e-3f;
    for (float tt = c.twoth0 - 1.5f; tt <= c.twoth0 + 1.0f; tt += 0.011f) {
      const Out o = prof(c.eta, c.gamma, c.s, c.d, tt, c.twoth0);
      const float tp = tt + h, tm = tt - h;  // the steps as stored
      const float nt =
          -(prof(c.eta, c.gamma, c.s, c.d, tp, c.twoth0).p - prof(c.eta, c.gamma, c.s, c.d, tm, c.twoth0).p) /
          (tp - tm);
      const float hg = 1e-3f * c.gamma;
      const float ng =
          (prof(c.eta, c.gamma + hg, c.s, c.d, tt, c.twoth0).p - prof(c.eta, c.gamma - hg, c.s, c.d, tt, c.twoth0).p) /
          (2 * hg);
      const float ne = (prof(c.eta + 1e-3f, c.gamma, c.s, c.d, tt, c.twoth0).p -
                        prof(c.eta - 1e-3f, c.gamma, c.s, c.d, tt, c.twoth0).p) /
                       2e-3f;
      mt = std::max(mt, std::fabs(o.dt));
      mg = std::max(mg, std::fabs(o.dg));
      me = std::max(me, std::fabs(o.de));
      et = std::max(et, std::fabs(nt - o.dt));
      eg = std::max(eg, std::fabs(ng - o.dg));
      ee = std::max(ee, std::fabs(ne - o.de));
    }
    EXPECT_LT(et, 3e-3f * mt) << c.twoth0;
    EXPECT_LT(eg, 3e-3f * mg) << c.twoth0;
    EXPECT_LT(ee, 3e-3f * me) << c.twoth0;
  }
}

// The profile and its S and D derivatives against the convolution integral
// evaluated by adaptive quadrature in double precision (derivatives of the
// reference by central differences). Below 90 degrees: values within 2% of
// the maximum, S and D derivatives within 5% of the largest of them (the
// error of the Gauss-Legendre rules on the square-root singularity of the
// weight function at the peak position is about 1% of the maximum). Central
// differences of prof_val itself cannot serve: its single-precision
// quadrature scatters by some 1e-3 of the maximum from one S to the next.
TEST_F(ProfValTest, AgreesWithDoublePrecisionConvolution) {
  for (const AsymCase& c : asym_cases) {
    if (c.twoth0 > 90.0f) continue;  // the fixed 6-point rule there: see below
    std::vector<float> pts;
    for (float tt = c.twoth0 - 1.2f; tt <= c.twoth0 + 0.4f; tt += 0.05f) pts.push_back(tt);
    std::ostringstream args;
    args.precision(9);
    args << c.eta << ' ' << c.gamma << ' ' << c.s << ' ' << c.d << ' ' << c.twoth0;
    for (float t : pts) args << ' ' << t;
    const klvr_test::ProcessResult r = scatt_oracle::run("scatt_fcj_reference.py", args.str());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const auto lines = scatt_oracle::lines(r.out);
    ASSERT_EQ(lines.size(), pts.size()) << r.out << r.err;
    std::vector<Out> ours;
    std::vector<double> rp, rs, rd;
    double maxp = 0, maxsd = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      std::istringstream in(lines[i]);
      double p, s, d;
      in >> p >> s >> d;
      rp.push_back(p);
      rs.push_back(s);
      rd.push_back(d);
      ours.push_back(prof(c.eta, c.gamma, c.s, c.d, pts[i], c.twoth0));
      maxp = std::max(maxp, p);
      maxsd = std::max({maxsd, std::fabs(s), std::fabs(d)});
    }
    for (std::size_t i = 0; i < pts.size(); ++i) {
      EXPECT_NEAR(ours[i].p, rp[i], 0.02 * maxp) << c.twoth0 << " at " << pts[i];
      EXPECT_NEAR(ours[i].ds, rs[i], 0.05 * maxsd) << c.twoth0 << " at " << pts[i];
      EXPECT_NEAR(ours[i].dd, rd[i], 0.05 * maxsd) << c.twoth0 << " at " << pts[i];
    }
  }
}

// Above 90 degrees the rule is always the 6-point one, whatever the tail:
// the profile keeps unit area (see UnitArea) but follows the convolution only
// roughly. This pins that behaviour: within 10% of the maximum.
TEST_F(ProfValTest, AboveNinetyDegreesSixPointRuleIsCoarse) {
  const AsymCase& c = asym_cases[4];
  const std::vector<float> pts = {149.9f, 150.0f, 150.05f, 150.1f, 150.2f};
  std::ostringstream args;
  args << c.eta << ' ' << c.gamma << ' ' << c.s << ' ' << c.d << ' ' << c.twoth0;
  for (float t : pts) args << ' ' << t;
  const klvr_test::ProcessResult r = scatt_oracle::run("scatt_fcj_reference.py", args.str());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto lines = scatt_oracle::lines(r.out);
  ASSERT_EQ(lines.size(), pts.size());
  for (std::size_t i = 0; i < pts.size(); ++i) {
    double p;
    std::istringstream(lines[i]) >> p;
    EXPECT_NEAR(prof(c.eta, c.gamma, c.s, c.d, pts[i], c.twoth0).p, p, 0.1 * 7.0) << pts[i];
  }
  EXPECT_EQ(pf::prof_val_setup.n_points, 6);
}
