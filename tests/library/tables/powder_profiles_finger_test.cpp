// Symmetric peak shapes and the axial-divergence asymmetry profile.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "library/tables/powder_profiles_finger.h"
#include "tests/library/tables/prof_val_test_util.h"
#include "tests/library/tables/scatt_oracle.h"

namespace pf = klvr_powderprofiles_finger;

namespace {

using prof_val_test::last_setup;
using prof_val_test::Out;
using prof_val_test::prof;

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
    pf::prof_val_clear_cache();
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
  for (std::size_t i = 0; i < pf::prof_val_points.size(); ++i) {
    const int n = pf::prof_val_points[i];
    const int off = pf::prof_val_offsets[i];
    if (i + 1 < pf::prof_val_points.size()) {
      EXPECT_LT(n, pf::prof_val_points[i + 1]);
      EXPECT_LE(pf::prof_val_points[i + 1], n + n / 3) << "a third more points at most";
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
  EXPECT_EQ(pf::prof_val_points.front(), 6);
  EXPECT_EQ(pf::prof_val_points.back(), 1000);
  EXPECT_EQ(pf::prof_val_offsets.back() + 500, pf::prof_val_table_size);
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

TEST(ProfValExp, WithinTwoUlpOfStdExp) {
  // every 97th float from 0 down to -103.9, then the subnormal range
  const std::int32_t lo = std::bit_cast<std::int32_t>(-103.9f);
  std::int32_t worst = 0;
  float worst_x = 0;
  for (std::int32_t b = std::bit_cast<std::int32_t>(-0.0f); b <= lo; b += 97) {
    const float x = std::bit_cast<float>(b);
    const std::int32_t ulp =
        std::abs(std::bit_cast<std::int32_t>(pf::prof_val_exp(x)) - std::bit_cast<std::int32_t>(std::exp(x)));
    if (ulp > worst) {
      worst = ulp;
      worst_x = x;
    }
  }
  EXPECT_LE(worst, 2) << "at " << worst_x;
  EXPECT_EQ(pf::prof_val_exp(0.0f), 1.0f);
  EXPECT_EQ(pf::prof_val_exp(-104.0f), 0.0f);
  EXPECT_EQ(pf::prof_val_exp(-1e30f), 0.0f);
}

TEST_F(ProfValTest, WithoutAsymmetryEqualsPseudoVoigt) {
  const Out o = prof(0.4f, 0.12f, 0.03f, 0.02f, 30.05f, 30.0f, false);
  const Out v = pv(30.05f, 30.0f, 0.4f, 0.12f);
  EXPECT_EQ(o.p, v.p);
  EXPECT_EQ(o.dt, v.dt);
  EXPECT_EQ(o.dg, v.dg);
  EXPECT_EQ(o.de, v.de);
  EXPECT_EQ(o.ds, 0.0f);
  EXPECT_EQ(o.dd, 0.0f);
  EXPECT_EQ(pf::prof_val_last_nodes().n, 0);  // no node record made
}

TEST_F(ProfValTest, SetupAtFortyDegrees) {
  prof(0.3f, 0.1f, 0.02f, 0.02f, 40.0f, 40.0f);
  EXPECT_EQ(last_setup().n_points_outer, 10);  // 0.055 degrees are 0.55 FWHM: 5.5 nodes and 3
  prof(0.3f, 0.001f, 0.02f, 0.02f, 40.0f, 40.0f);
  const auto& st = last_setup();
  EXPECT_NEAR(st.twophi_min, 39.945f, 5e-4f);
  EXPECT_EQ(st.twophi_infl, 40.0f);  // S = D: the whole tail is the ramp S + D - h
  EXPECT_EQ(st.n_points_inner, 0);
  EXPECT_EQ(st.n_points_outer, 600);  // 55 FWHM: 553 nodes
  // the integral of the weight over 2phi in radians, divided by 2D
  EXPECT_NEAR(st.weight_integral / (2.0 * 0.02), 0.0311, 1e-4);
}

// Above 90 degrees the tail lies above 2theta0 and its rule follows its
// extent as below 90 (the 6-point rule was taken there whatever the tail).
TEST_F(ProfValTest, SetupAboveNinetyDegreesHasTailOnHighSide) {
  prof(0.3f, 0.1f, 0.03f, 0.02f, 130.0f, 130.0f);
  const auto& st = last_setup();
  EXPECT_NEAR(st.twophi_min, 130.06f, 5e-3f);
  EXPECT_GT(st.twophi_infl, 130.0f);
  EXPECT_LT(st.twophi_infl, st.twophi_min);
  EXPECT_EQ(st.n_points_inner, 6);   // 0.0024 degrees
  EXPECT_EQ(st.n_points_outer, 10);  // 0.058 degrees, 0.58 FWHM: 8.8 nodes
  EXPECT_GT(prof(0.3f, 0.1f, 0.03f, 0.02f, 130.06f, 130.0f).p, prof(0.3f, 0.1f, 0.03f, 0.02f, 129.94f, 130.0f).p);
  // mirror image of the tail at 50 degrees
  for (const float x : {-0.1f, -0.03f, 0.0f, 0.02f, 0.05f, 0.1f}) {
    EXPECT_NEAR(prof(0.3f, 0.1f, 0.03f, 0.02f, 130.0f + x, 130.0f).p,
                prof(0.3f, 0.1f, 0.03f, 0.02f, 50.0f - x, 50.0f).p, 2e-3f)  // 130 + x and 50 - x round apart
        << x;
  }
}

// The inflection angle splits the tail into the flat piece (W = 2 min(S, D))
// and the ramp (W = S + D - h). S = D: no flat piece; a zero height: no ramp
// (the limit of a vanishing height is flat out to the other height).
TEST_F(ProfValTest, InflectionAngleSplitsTheTail) {
  struct Case {
    float twoth0, s, d;
    bool inner, outer;
  };
  const Case cases[] = {{35.0f, 0.02f, 0.02f, false, true}, {28.8f, 0.02f, 0.02f, false, true},
                        {35.0f, 0.0f, 0.03f, true, false},  {28.67f, 0.03f, 0.0f, true, false},
                        {35.0f, 0.03f, 0.02f, true, true},  {35.0f, 0.01f, 0.03f, true, true}};
  for (const Case& c : cases) {
    prof(0.5f, 0.1f, c.s, c.d, c.twoth0, c.twoth0);
    const auto& st = last_setup();
    EXPECT_EQ(st.n_points_inner > 0, c.inner) << c.twoth0 << " " << c.s << " " << c.d;
    EXPECT_EQ(st.n_points_outer > 0, c.outer) << c.twoth0 << " " << c.s << " " << c.d;
    EXPECT_EQ(st.twophi_infl == c.twoth0, !c.inner);
    EXPECT_EQ(st.twophi_infl == st.twophi_min, !c.outer);
  }
}

// Finds S = D giving a tail of length tail (degrees) below twoth0.
static float s_for_tail(double twoth0, double tail) {
  const double r = M_PI / 180.0;
  const double q = std::cos((twoth0 - tail) * r) / std::cos(twoth0 * r);
  return static_cast<float>(std::sqrt(q * q - 1.0) / 2.0);
}

// A narrow peak (0.001 degrees) has as many nodes per FWHM as a wide one,
// up to the 1000-point rule (it once had one node per millidegree, a
// peak of 0.003 degrees three per FWHM).
TEST_F(ProfValTest, RuleBoundaryAtEightHundredPoints) {
  struct Case {
    double nodes;
    int points;
  };
  const Case cases[] = {{5.9, 6}, {6.1, 8}, {99.9, 100}, {100.1, 120}, {799.5, 800}, {800.5, 1000}, {1500.0, 1000}};
  for (const Case& c : cases) {
    const double tail = (c.nodes - pf::prof_val_nodes_added) * 0.001 / pf::prof_val_nodes_per_fwhm;
    const float s = s_for_tail(20.0, tail);
    prof(0.5f, 0.001f, s, s, 20.0f, 20.0f);
    EXPECT_EQ(last_setup().n_points_outer, c.points) << "tail " << tail << " to " << last_setup().twophi_min;
  }
}

// The rule has prof_val_nodes_per_fwhm nodes per FWHM of the tail and
// prof_val_nodes_added more, taken up to the next rule.
TEST_F(ProfValTest, RuleFollowsTheWidthOfThePeak) {
  struct Case {
    double tail;
    float gamma;
    int points;
  };
  const double c = pf::prof_val_nodes_per_fwhm, added = pf::prof_val_nodes_added;
  // 99.9, 100.1, 499.9 and 500.1 nodes; 1.5 degrees with 8.75 nodes, 13.9 and 14.1
  const auto gamma_for = [&](double tail, double nodes) { return static_cast<float>(c * tail / (nodes - added)); };
  const Case cases[] = {{0.5, gamma_for(0.5, 99.9), 100},  {0.5, gamma_for(0.5, 100.1), 120},
                        {0.5, gamma_for(0.5, 499.9), 500}, {0.5, gamma_for(0.5, 500.1), 600},
                        {1.5, gamma_for(1.5, 8.75), 10},   {1.5, gamma_for(1.5, 13.9), 14},
                        {1.5, gamma_for(1.5, 14.1), 16}};
  for (const Case& k : cases) {
    const float s = s_for_tail(20.0, k.tail);
    prof(0.5f, k.gamma, s, s, 20.0f, 20.0f);
    EXPECT_EQ(last_setup().n_points_outer, k.points) << "tail " << k.tail << " gamma " << k.gamma;
  }
}

// A change of rule makes no step in the profile: the peak value past the
// change follows the line through two before it. Where the nodes pass 800
// (a narrow peak: 800 points, then 1000) and 100 (100 points, then 120).
// (NoStepWhereTheRuleChanges scans every change against the model.)
TEST_F(ProfValTest, RuleChangeMakesNoStep) {
  const double c = pf::prof_val_nodes_per_fwhm;
  for (const float gamma : {0.005f, 0.02f, 0.05f, 0.1f}) {
    const bool narrow = gamma < 0.01f;
    const double at = ((narrow ? 800.0 : 100.0) - pf::prof_val_nodes_added) * gamma / c, step = 2e-4 * at;
    const int rules[3] = {narrow ? 800 : 100, narrow ? 800 : 100, narrow ? 1000 : 120};
    float p[3];
    for (int k = 0; k < 3; ++k) {
      const float s = s_for_tail(20.0, at + step * (k - 1.5));
      p[k] = prof(0.5f, gamma, s, s, 20.0f, 20.0f).p;
      ASSERT_EQ(last_setup().n_points_outer, rules[k]) << "gamma " << gamma;
    }
    EXPECT_NEAR(p[2], 2.0f * p[1] - p[0], 5e-4f * p[1]) << "gamma " << gamma;
  }
}

// Node records are looked up by the three keys and the FWHM within 1e-6
// and the sum-and-difference switch; the cache of a thread keeps 64 of them.
TEST_F(ProfValTest, NodeRecordsAreKeptWithinOneMillionthAndRenewedBeyond) {
  prof(0.3f, 0.1f, 0.03f, 0.02f, 30.0f, 30.0f);
  const pf::Prof_Val_Nodes* first = &pf::prof_val_last_nodes();
  prof(0.3f, 0.1f + 9e-7f, 0.03f + 9e-7f, 0.02f - 9e-7f, 30.1f, 30.0f + 9e-7f);
  EXPECT_EQ(&pf::prof_val_last_nodes(), first);
  EXPECT_EQ(last_setup().key_asym1, 0.03f);
  EXPECT_EQ(last_setup().key_gamma, 0.1f);
  struct Case {
    float d0, d1, d2, dg;
    bool hps;
  };
  const Case cases[] = {{2e-5f, 0, 0, 0, false},
                        {0, 2e-6f, 0, 0, false},
                        {0, 0, 2e-6f, 0, false},
                        {0, 0, 0, 2e-6f, false},
                        {0, 0, 0, 0, true}};
  for (const Case& c : cases) {
    prof(0.3f, 0.1f + c.dg, 0.03f + c.d1, 0.02f + c.d2, 30.1f, 30.0f + c.d0, true, c.hps);
    EXPECT_NE(&pf::prof_val_last_nodes(), first);
    EXPECT_EQ(last_setup().key_twoth0, 30.0f + c.d0);
    EXPECT_EQ(last_setup().key_asym1, 0.03f + c.d1);
    EXPECT_EQ(last_setup().key_asym2, 0.02f + c.d2);
    EXPECT_EQ(last_setup().key_gamma, 0.1f + c.dg);
    EXPECT_EQ(last_setup().key_hps, c.hps);
  }
  // a kept record gives the same profile as a fresh one
  pf::prof_val_clear_cache();
  const float fresh = prof(0.3f, 0.1f, 0.03f, 0.02f, 29.9f, 30.0f).p;
  prof(0.3f, 0.1f, 0.03f, 0.02f, 30.0f, 30.0f);
  EXPECT_EQ(prof(0.3f, 0.1f, 0.03f, 0.02f, 29.9f, 30.0f).p, fresh);
}

TEST_F(ProfValTest, CacheKeepsSixtyFourReflections) {
  const auto visit = [](int i) {
    prof(0.3f, 0.1f, 0.03f, 0.02f, 30.0f, 30.0f + 0.01f * static_cast<float>(i));
    return &pf::prof_val_last_nodes();
  };
  std::vector<const pf::Prof_Val_Nodes*> rec;
  for (int i = 0; i < pf::prof_val_cache_size; ++i) rec.push_back(visit(i));
  for (int i = 0; i < pf::prof_val_cache_size; ++i) {
    const pf::Prof_Val_Nodes* r = visit(i);
    EXPECT_EQ(r, rec[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(r->setup.key_twoth0, 30.0f + 0.01f * static_cast<float>(i)) << i;
  }
  visit(pf::prof_val_cache_size);  // one more replaces the oldest
  EXPECT_EQ(visit(1), rec[1]);
  EXPECT_EQ(pf::prof_val_last_nodes().setup.key_twoth0, 30.01f);
}

// prof_val is the node record and the evaluation from it.
TEST_F(ProfValTest, NodesAndEvaluationAreProfVal) {
  auto nodes = std::make_unique<pf::Prof_Val_Nodes>();
  for (const bool hps : {false, true}) {
    pf::prof_val_nodes(0.1f, 0.05f, 0.01f, 40.0f, hps, *nodes);
    for (const float x : {39.5f, 39.9f, 40.0f, 40.1f}) {
      const Out o = prof(0.4f, 0.1f, 0.05f, 0.01f, x, 40.0f, true, hps);
      Out e;
      pf::prof_val_eval(*nodes, 0.4f, 0.1f, x, e.dt, e.dg, e.de, e.ds, e.dd, e.p);
      EXPECT_EQ(e.p, o.p);
      EXPECT_EQ(e.dt, o.dt);
      EXPECT_EQ(e.dg, o.dg);
      EXPECT_EQ(e.de, o.de);
      EXPECT_EQ(e.ds, o.ds);
      EXPECT_EQ(e.dd, o.dd);
    }
  }
}

// The AVX2 build of the per-point loop gives the bits of the plain one: on
// long and short tails, both sides of 90 degrees, a zero height, narrow and
// wide peaks, points on the peak, in the tail and far out (Lorentzian
// only, Gaussian cut off).
TEST_F(ProfValTest, BuildsOfTheLoopGiveTheSameBits) {
  if (!pf::prof_val_build_available(pf::Prof_Val_Build::avx2)) GTEST_SKIP() << "no AVX2 on this processor";
  struct Reflection {
    float a1, a2, twoth0;
    bool hps;
  };
  const Reflection refl[] = {{0.0725f, 0.0725f, 10.0f, false}, {0.02f, 0.06f, 45.0f, false},
                             {0.0f, 0.05f, 30.0f, false},      {0.1f, 0.08f, 150.0f, true},
                             {0.01f, 0.01f, 89.99f, false},    {0.03f, 0.02f, 175.0f, false}};
  auto nodes = std::make_unique<pf::Prof_Val_Nodes>();
  const auto bits = [](const Out& o) {
    return std::vector<std::uint32_t>{std::bit_cast<std::uint32_t>(o.p),  std::bit_cast<std::uint32_t>(o.dt),
                                      std::bit_cast<std::uint32_t>(o.dg), std::bit_cast<std::uint32_t>(o.de),
                                      std::bit_cast<std::uint32_t>(o.ds), std::bit_cast<std::uint32_t>(o.dd)};
  };
  for (const Reflection& r : refl) {
    pf::prof_val_nodes(0.02f, r.a1, r.a2, r.twoth0, r.hps, *nodes);  // up to 1000 nodes
    ASSERT_GT(nodes->n, 0) << r.twoth0;
    const float lo = std::min(r.twoth0, nodes->setup.twophi_min), hi = std::max(r.twoth0, nodes->setup.twophi_min);
    for (const float gamma : {0.02f, 0.3f, 1.0f}) {
      for (const float eta : {0.0f, 0.4f, 1.0f}) {
        std::vector<float> xs;
        for (int i = -40; i <= 240; ++i) xs.push_back(lo + (hi - lo) * static_cast<float>(i) / 200.0f);
        for (const float k : {-12.0f, -7.0f, -3.0f, 3.0f, 7.0f, 12.0f}) xs.push_back(r.twoth0 + k * gamma);
        for (const float x : xs) {
          Out a, b;
          pf::prof_val_eval_build(pf::Prof_Val_Build::plain, *nodes, eta, gamma, x, a.dt, a.dg, a.de, a.ds, a.dd, a.p);
          pf::prof_val_eval_build(pf::Prof_Val_Build::avx2, *nodes, eta, gamma, x, b.dt, b.dg, b.de, b.ds, b.dd, b.p);
          ASSERT_EQ(bits(a), bits(b)) << "2theta0 " << r.twoth0 << " gamma " << gamma << " eta " << eta << " at " << x;
        }
      }
    }
  }
  // prof_val_eval takes one of the two
  Out e, a;
  pf::prof_val_eval(*nodes, 0.4f, 0.3f, 175.01f, e.dt, e.dg, e.de, e.ds, e.dd, e.p);
  pf::prof_val_eval_build(pf::Prof_Val_Build::plain, *nodes, 0.4f, 0.3f, 175.01f, a.dt, a.dg, a.de, a.ds, a.dd, a.p);
  EXPECT_EQ(bits(e), bits(a));
}

// The profile at a run of points in one call gives, at every point, the
// bits of the call at that point, in each build: runs shorter than, equal
// to and longer than a group of eight points, points on both sides of the
// peak and far out, and a reflection without nodes (the symmetric shape).
TEST_F(ProfValTest, RunOfPointsGivesTheBitsOfEachPoint) {
  auto nodes = std::make_unique<pf::Prof_Val_Nodes>();
  struct Reflection {
    float a1, a2, twoth0;
    bool hps;
  };
  const Reflection refl[] = {{0.0725f, 0.0725f, 10.0f, false},
                             {0.0f, 0.05f, 30.0f, false},
                             {0.1f, 0.08f, 150.0f, true},
                             {0.0f, 0.0f, 40.0f, false}};
  std::vector<pf::Prof_Val_Build> builds{pf::Prof_Val_Build::plain};
  if (pf::prof_val_build_available(pf::Prof_Val_Build::avx2)) builds.push_back(pf::Prof_Val_Build::avx2);
  for (const Reflection& r : refl) {
    pf::prof_val_nodes(0.1f, r.a1, r.a2, r.twoth0, r.hps, *nodes);
    EXPECT_EQ(nodes->n == 0, r.a1 == 0.0f && r.a2 == 0.0f) << r.twoth0;
    for (const int m : {1, 7, 8, 9, 23, 64}) {
      std::vector<float> xs(static_cast<std::size_t>(m));
      for (int j = 0; j < m; ++j)
        xs[static_cast<std::size_t>(j)] = r.twoth0 - 1.5f + 3.0f * static_cast<float>(j) / static_cast<float>(m);
      for (const pf::Prof_Val_Build build : builds) {
        std::vector<float> v(6 * static_cast<std::size_t>(m), -1.0f);
        float* o = v.data();
        const pf::Prof_Val_Points out{o, o + m, o + 2 * m, o + 3 * m, o + 4 * m, o + 5 * m};
        pf::prof_val_eval_points_build(build, *nodes, 0.4f, 0.1f, xs.data(), m, out);
        for (int j = 0; j < m; ++j) {
          Out e;
          pf::prof_val_eval_build(build, *nodes, 0.4f, 0.1f, xs[static_cast<std::size_t>(j)], e.dt, e.dg, e.de, e.ds,
                                  e.dd, e.p);
          const float got[] = {out.profval[j], out.dprdt[j], out.dprdg[j], out.dprde[j], out.dprds[j], out.dprdd[j]};
          const float want[] = {e.p, e.dt, e.dg, e.de, e.ds, e.dd};
          for (int q = 0; q < 6; ++q)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(got[q]), std::bit_cast<std::uint32_t>(want[q]))
                << "2theta0 " << r.twoth0 << " m " << m << " point " << j << " value " << q;
        }
      }
    }
  }
  // The call that takes this processor's build gives the same.
  pf::prof_val_nodes(0.1f, 0.02f, 0.06f, 45.0f, false, *nodes);
  const float xs[] = {44.5f, 44.9f, 45.0f, 45.2f};
  float a[24], b[24];
  pf::prof_val_eval_points(pf::prof_val_view(*nodes), 0.3f, 0.2f, xs, 4, {a, a + 4, a + 8, a + 12, a + 16, a + 20});
  pf::prof_val_eval_points_build(pf::Prof_Val_Build::plain, *nodes, 0.3f, 0.2f, xs, 4,
                                 {b, b + 4, b + 8, b + 12, b + 16, b + 20});
  for (int q = 0; q < 24; ++q) EXPECT_EQ(std::bit_cast<std::uint32_t>(a[q]), std::bit_cast<std::uint32_t>(b[q])) << q;
}

// Several threads at once, each with its own cache, give what one gives.
TEST_F(ProfValTest, ThreadsGiveTheSameProfile) {
  const auto sweep = [] {
    std::vector<float> out;
    for (int k = 0; k < 40; ++k) {
      const float x = 29.0f + 0.05f * static_cast<float>(k);
      for (int r = 0; r < 20; ++r) {
        Out o = prof(0.3f, 0.1f, 0.03f, 0.02f, x, 29.0f + 0.1f * static_cast<float>(r));
        out.insert(out.end(), {o.p, o.dt, o.ds, o.dd});
      }
    }
    return out;
  };
  const std::vector<float> one = sweep();
  std::vector<std::vector<float>> got(4);
  std::vector<std::thread> threads;
  for (auto& g : got) threads.emplace_back([&g, &sweep] { g = sweep(); });
  for (auto& t : threads) t.join();
  for (const auto& g : got) EXPECT_EQ(g, one);
}

TEST_F(ProfValTest, SumAndDifferenceForm) {
  const float s = 0.03f, d = 0.02f;
  for (const float tt : {29.6f, 29.9f, 30.0f, 30.1f}) {
    const Out plain = prof(0.3f, 0.1f, s, d, tt, 30.0f);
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
      const Out o = prof(0.3f, 0.1f, 0.0f, 0.0f, tt, 30.0f, true, hps);
      const Out v = pv(tt, 30.0f, 0.3f, 0.1f);
      EXPECT_EQ(o.p, v.p);
      EXPECT_EQ(o.dt, v.dt);
      EXPECT_EQ(o.ds, 0.0f);
      EXPECT_EQ(o.dd, 0.0f);
    }
  }
}

// The weight function is symmetric in S and D, so a detector height of 0
// mirrors a sample height of 0: P(S = s, D = 0) = P(S = 0, D = s), P_S there
// = P_D here and the reverse; also through the sum-and-difference inputs.
TEST_F(ProfValTest, ZeroDetectorHeightMirrorsZeroSampleHeight) {
  const float s = 0.03f, tt0 = 30.0f, gam = 0.1f, eta = 0.3f;
  for (const float x : {29.75f, 29.85f, 29.95f, 30.0f, 30.05f, 30.2f}) {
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
  const double tmin = last_setup().twophi_min;
  EXPECT_LT(tmin, 29.99);
  const auto p = [&](double x) { return double(prof(0.0f, gam, s, 0.0f, float(x), tt0).p); };
  EXPECT_NEAR(integrate(p, tmin - 8.0 * gam, tt0 + 8.0 * gam, 20000), 1.0, 2e-4);
}

// A zero height is the limit of a vanishing one, value and derivatives: the
// derivative with respect to the vanishing height goes to 0 (the profile
// changes to second order in it), that with respect to the other is the
// move of the end of the flat weight.
TEST_F(ProfValTest, ZeroHeightIsTheLimitOfAVanishingOne) {
  float maxp = 0, maxd = 0;
  std::vector<std::pair<Out, Out>> pairs;
  for (float x = 29.0f; x <= 30.3f; x += 0.02f) {
    const Out z = prof(0.3f, 0.05f, 0.0f, 0.04f, x, 30.0f);
    const Out e = prof(0.3f, 0.05f, 1e-5f, 0.04f, x, 30.0f);
    pairs.emplace_back(z, e);
    maxp = std::max(maxp, z.p);
    maxd = std::max(maxd, std::fabs(z.dd));
  }
  ASSERT_GT(maxd, 0.0f);
  for (const auto& [z, e] : pairs) {
    EXPECT_EQ(z.ds, 0.0f);
    EXPECT_NEAR(z.p, e.p, 1e-4f * maxp);
    EXPECT_NEAR(z.dd, e.dd, 2e-3f * maxd);
    EXPECT_NEAR(e.ds, 0.0f, 2e-2f * maxd);
  }
}

// Heights count by their size: a negative one gives the profile of its
// size and the derivative of opposite sign.
TEST_F(ProfValTest, NegativeHeightsCountByTheirSize) {
  for (const float x : {29.8f, 29.95f, 30.0f, 30.1f}) {
    const Out p = prof(0.3f, 0.1f, 0.03f, 0.02f, x, 30.0f);
    const Out n = prof(0.3f, 0.1f, -0.03f, 0.02f, x, 30.0f);
    EXPECT_EQ(n.p, p.p);
    EXPECT_EQ(n.ds, -p.ds);
    EXPECT_EQ(n.dd, p.dd);
  }
}

// Near 90 degrees the tail shrinks to nothing and moves from the low to the
// high side: value and derivatives are finite and continuous through 90;
// at 90 the profile is the symmetric one with zero asymmetry derivatives.
TEST_F(ProfValTest, ContinuousThroughNinetyDegrees) {
  const float gam = 0.05f, eta = 0.0f, s = 0.07f;
  std::vector<float> xs;
  for (int i = -10; i <= 6; ++i) xs.push_back(0.005f * static_cast<float>(i));
  for (const float x : xs) {
    const Out at = prof(eta, gam, s, s, 90.0f + x, 90.0f);
    const Out v = pv(90.0f + x, 90.0f, eta, gam);
    EXPECT_EQ(at.p, v.p);
    EXPECT_EQ(at.ds, 0.0f);
    EXPECT_EQ(at.dd, 0.0f);
  }
  // The tail is about |c0| (S + D)^2 / 2 radians long; the profile departs
  // from the symmetric one, and the S derivative grows, in proportion to
  // c0, changing sign with it.
  std::vector<std::vector<float>> ds_per_c0;
  for (const float t0 : {89.99f, 90.004f, 90.011f}) {
    const double c0 = std::cos(static_cast<double>(t0) * M_PI / 180.0);
    const double tail = std::fabs(c0) * 2.0 * s * s * 180.0 / M_PI;
    std::vector<float> row;
    for (const float x : xs) {
      const Out o = prof(eta, gam, s, s, t0 + x, t0);
      ASSERT_TRUE(std::isfinite(o.p) && std::isfinite(o.ds) && std::isfinite(o.dd)) << t0;
      EXPECT_NEAR(o.p, pv(t0 + x, t0, eta, gam).p, tail * 600.0) << t0 << " " << x;  // 600: largest slope of pV
      EXPECT_EQ(o.ds, o.dd);
      row.push_back(o.ds / static_cast<float>(c0));
    }
    ds_per_c0.push_back(row);
  }
  float big = 0;
  for (const float v : ds_per_c0[0]) big = std::max(big, std::fabs(v));
  ASSERT_GT(big, 0.0f);
  for (std::size_t k = 1; k < ds_per_c0.size(); ++k) {
    for (std::size_t i = 0; i < xs.size(); ++i)
      EXPECT_NEAR(ds_per_c0[k][i], ds_per_c0[0][i], 0.03f * big) << k << " " << xs[i];
  }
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
    const double tmin = last_setup().twophi_min;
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
