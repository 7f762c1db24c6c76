// Legendre functions, real, density and cubic harmonics, the cubic point
// group lists, spherical Bessel functions and the Slater-Bessel integral of
// klvr_harmonics.
// ctest-labels: oracle
#include "library/math/harmonics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "tests/library/math/math3d_oracle.h"
#include "tests/support/files.h"

using namespace klvr_harmonics;
using rt::Vec3;
using V3 = Vec3<float>;

namespace {

constexpr double kPi = 3.141592653589793;

// ---------------------------------------------------------------------------
// Legendre functions and real harmonics
// ---------------------------------------------------------------------------

TEST(HarmonicsAssocLegendre, PhaseAndDomain) {
  EXPECT_EQ(assoc_legendre(1, 1, 0.0f), -1.0f);  // (-1)^m belongs to P
  EXPECT_EQ(assoc_legendre(0, 0, 0.3f), 1.0f);
  EXPECT_FLOAT_EQ(assoc_legendre(2, 2, 0.5f), 3.0f * 0.75f);
  struct Case {
    int l, m;
    float x;
  };
  const Case zero[] = {{2, 3, 0.5f}, {2, 1, 1.5f}, {2, 1, -1.0001f}, {3, -1, 0.2f}, {0, 1, 0.0f}};
  for (const Case& c : zero) EXPECT_EQ(assoc_legendre(c.l, c.m, c.x), 0.0f) << c.l << " " << c.m << " " << c.x;
}

TEST(HarmonicsAssocLegendre, AgreesWithScipy) {
  const auto run = math3d_test::run_oracle("math3d_harmonics.py", {"legendre"});
  ASSERT_TRUE(run.ok) << run.detail;
  for (const auto& r : run.rows) {
    const int l = static_cast<int>(r[0]), m = static_cast<int>(r[1]);
    // Natural size of P(l, m): sqrt((l+m)!/(l-m)!).
    double scale = 1.0;
    for (int i = l - m + 1; i <= l + m; ++i) scale *= i;
    scale = std::sqrt(scale);
    EXPECT_NEAR(assoc_legendre(l, m, static_cast<float>(r[2])), r[3], 4e-6 * (std::abs(r[3]) + scale))
        << "l " << l << " m " << m << " x " << r[2];
  }
}

TEST(HarmonicsRealHarmonics, AgreeWithScipyComplexHarmonics) {
  const auto run = math3d_test::run_oracle("math3d_harmonics.py", {"harmonic"});
  ASSERT_TRUE(run.ok) << run.detail;
  for (const auto& r : run.rows) {
    const int l = static_cast<int>(r[0]), m = static_cast<int>(r[1]), p = static_cast<int>(r[2]);
    const float theta = static_cast<float>(r[3]), phi = static_cast<float>(r[4]);
    const double tol = 2e-5 * std::sqrt(2.0 * l + 1.0);
    EXPECT_NEAR(real_harmonic_angles(l, m, p, theta, phi), r[5], tol) << l << " " << m << " " << p;
    // The vector form of the same direction.
    const double t = theta * kPi / 180.0, f = phi * kPi / 180.0;
    const V3 u(static_cast<float>(std::sin(t) * std::cos(f)), static_cast<float>(std::sin(t) * std::sin(f)),
               static_cast<float>(std::cos(t)));
    EXPECT_NEAR(real_harmonic_unitvec(l, m, p, u), r[5], 10 * tol) << l << " " << m << " " << p;
  }
}

TEST(HarmonicsRealHarmonics, EdgeValues) {
  for (float theta : {0.0f, 33.0f, 90.0f, 180.0f})
    for (float phi : {0.0f, 45.0f, -120.0f}) {
      EXPECT_FLOAT_EQ(real_harmonic_angles(0, 0, 1, theta, phi), 0.2820948f);
      EXPECT_EQ(real_harmonic_angles(0, 0, -1, theta, phi), 0.0f);  // sine of 0
    }
  // Normalised first: (0, 0, 2) is the +z direction.
  EXPECT_FLOAT_EQ(real_harmonic_unitvec(1, 0, 1, V3(0, 0, 2)), 0.4886025f);
  EXPECT_FLOAT_EQ(real_harmonic_unitvec(1, 1, 1, V3(1, 0, 0)), -0.4886025f);
  EXPECT_EQ(real_harmonic_unitvec(2, 3, 1, V3(1, 0, 0)), 0.0f);
  EXPECT_EQ(real_harmonic_angles(2, 3, 1, 10.0f, 10.0f), 0.0f);
  EXPECT_EQ(real_harmonic_angles(2, -1, 1, 10.0f, 10.0f), 0.0f);
}

TEST(HarmonicsRealHarmonics, ShortVectorsGiveZeroEverywhere) {
  for (const V3& u : {V3(0, 0, 0), V3(0.001f, 0, 0), V3(0, 0.002f, 0.001f)}) {
    EXPECT_EQ(real_harmonic_unitvec(0, 0, 1, u), 0.0f);
    EXPECT_EQ(density_harmonic_unitvec(0, 0, 1, u), 0.0f);
    EXPECT_EQ(cubic_harmonic_unitvec(0, 1, u), 0.0f);
    EXPECT_EQ(cubic_harmonic_unitvec(4, 1, u), 0.0f);
  }
}

TEST(HarmonicsRealHarmonics, AlongTheAxisTheAzimuthIsZero) {
  const V3 a(1e-6f, 1e-6f, 1.0f), b(-1e-6f, 1e-6f, 1.0f), c(3e-6f, -2e-6f, -1.0f);
  EXPECT_EQ(real_harmonic_unitvec(2, 1, -1, a), 0.0f);
  EXPECT_EQ(real_harmonic_unitvec(3, 2, -1, c), 0.0f);
  EXPECT_EQ(real_harmonic_unitvec(4, 2, 1, a), real_harmonic_unitvec(4, 2, 1, b));
  EXPECT_EQ(real_harmonic_unitvec(4, 0, 1, a), real_harmonic_unitvec(4, 0, 1, b));
}

TEST(HarmonicsRealHarmonics, NearUnitVectorBeyondThePoleIsClampedNotZero) {
  // Squared length within 2e-5 of 1: used as given, with z above 1.
  const V3 u(0, 0, 1.000005f);
  EXPECT_FLOAT_EQ(real_harmonic_unitvec(0, 0, 1, u), 0.2820948f);
  EXPECT_NEAR(real_harmonic_unitvec(2, 0, 1, u), 0.6307831f, 1e-6f);
  EXPECT_NEAR(real_harmonic_unitvec(3, 0, 1, V3(0, 0, -1.000005f)), -std::sqrt(7.0f / (4.0f * 3.1415927f)), 1e-6f);
}

// ---------------------------------------------------------------------------
// Density harmonics
// ---------------------------------------------------------------------------

TEST(HarmonicsDensityHarmonics, FactorByDegreeOrderAndPart) {
  const V3 u(0.3f, -0.5f, 0.81f);
  struct Case {
    int l, m, p;
    double factor;
  };
  const Case cases[] = {
      {0, 0, 1, 0.28209481},  {2, 1, -1, 0.68646836}, {2, 1, 1, 0.68646836},   {3, 1, 1, 0.70087814},
      {3, 1, -1, 0.70087820}, {3, 1, 0, 0.70087820},  {10, 10, 1, 0.88188988}, {10, 3, -1, 0.71390396},
      {9, 9, 1, 0.86356682},  {9, 9, -1, 0.86356676},
  };
  for (const Case& c : cases) {
    const float expect = static_cast<float>(static_cast<double>(real_harmonic_unitvec(c.l, c.m, c.p, u)) * c.factor);
    EXPECT_EQ(density_harmonic_unitvec(c.l, c.m, c.p, u), expect) << c.l << " " << c.m << " " << c.p;
  }
  // l = 0: 1/(4 pi), so that the density integrates to 1.
  EXPECT_NEAR(density_harmonic_unitvec(0, 0, 1, u), 1.0 / (4.0 * kPi), 1e-7);
  EXPECT_EQ(density_harmonic_unitvec(11, 0, 1, u), 0.0f);
  EXPECT_EQ(density_harmonic_unitvec(2, 3, 1, u), 0.0f);
  EXPECT_EQ(density_harmonic_unitvec(2, -1, 1, u), 0.0f);
  EXPECT_EQ(density_harmonic_unitvec(5, 0, -1, u), 0.0f);  // sine part of m = 0
}

// A property of the whole factor table, independent of how it was made:
// each density harmonic integrates in absolute value over the unit sphere to
// 2 (1 for l = 0), the normalisation the factors exist for. The azimuthal
// part cos(m phi) or sin(m phi) integrates in absolute value to 4 (2 pi for
// m = 0), so the profile in theta is taken where that part is 1 and
// integrated by the midpoint rule on a fine grid. The published factors were
// integrated in single precision and are off by up to about 1.3e-5 of
// their value; a wrong digit among the first four is not.
TEST(HarmonicsDensityHarmonics, EveryFactorNormalisesTheAbsoluteDensity) {
  const int nt = 20000;
  for (int l = 0; l <= 10; ++l)
    for (int m = 0; m <= l; ++m)
      for (int p : {1, -1}) {
        if (m == 0 && p == -1) continue;
        const double phi = p == 1 ? 0.0 : kPi / (2.0 * m);  // where the azimuthal part is 1
        double sum = 0.0;
        for (int i = 0; i < nt; ++i) {
          const double th = (i + 0.5) * kPi / nt;
          const V3 u(static_cast<float>(std::sin(th) * std::cos(phi)), static_cast<float>(std::sin(th) * std::sin(phi)),
                     static_cast<float>(std::cos(th)));
          sum += std::fabs(static_cast<double>(density_harmonic_unitvec(l, m, p, u))) * std::sin(th);
        }
        sum *= (kPi / nt) * (m == 0 ? 2.0 * kPi : 4.0);
        EXPECT_NEAR(sum, l == 0 ? 1.0 : 2.0, 5e-5) << "l " << l << " m " << m << " p " << p;
      }
}

// ---------------------------------------------------------------------------
// Cubic harmonics
// ---------------------------------------------------------------------------

TEST(HarmonicsCubicHarmonics, KnownValuesAndDegreeLists) {
  EXPECT_FLOAT_EQ(cubic_harmonic_unitvec(4, 1, V3(0, 0, 1)), 0.64636034f);
  EXPECT_FLOAT_EQ(cubic_harmonic_angles(4, 2, 0.0f, 77.0f), 0.64636034f);  // j not read for l = 4
  EXPECT_FLOAT_EQ(cubic_harmonic_unitvec(0, 5, V3(1, 2, 3)), 0.2820948f);
  const V3 u(0.48f, -0.6f, 0.64f);
  // The angle form stops at degree 10, the vector form at 20.
  EXPECT_EQ(cubic_harmonic_angles(12, 1, 50.0f, 20.0f), 0.0f);
  EXPECT_NE(cubic_harmonic_unitvec(12, 1, u), 0.0f);
  for (int l : {12, 14, 16, 18, 20}) EXPECT_NE(cubic_harmonic_unitvec(l, 1, u), 0.0f) << l;
  for (int l : {1, 2, 5, 11, 13, 22, -1}) {
    EXPECT_EQ(cubic_harmonic_unitvec(l, 1, u), 0.0f) << l;
    EXPECT_EQ(cubic_harmonic_angles(l, 1, 50.0f, 20.0f), 0.0f) << l;
  }
  // Any j other than 1 is the second harmonic.
  for (int j : {0, 2, 3, -4}) EXPECT_EQ(cubic_harmonic_unitvec(6, j, u), cubic_harmonic_unitvec(6, 2, u));
  EXPECT_NE(cubic_harmonic_unitvec(6, 1, u), cubic_harmonic_unitvec(6, 2, u));
  // K(6, 1) by its definition.
  EXPECT_FLOAT_EQ(cubic_harmonic_unitvec(6, 1, u),
                  0.35355338f * real_harmonic_unitvec(6, 0, 1, u) - 0.9354144f * real_harmonic_unitvec(6, 4, 1, u));
}

TEST(HarmonicsCubicHarmonics, AngleAndVectorFormsAgree) {
  std::mt19937 gen(9);
  std::uniform_real_distribution<float> th(1.0f, 179.0f), ph(-180.0f, 180.0f);
  const int pairs[][2] = {{0, 1}, {3, 1}, {4, 1}, {6, 1}, {6, 2}, {7, 1}, {8, 1}, {9, 1}, {9, 2}, {10, 1}, {10, 2}};
  for (int trial = 0; trial < 40; ++trial) {
    const float t = th(gen), f = ph(gen);
    const double tr = t * kPi / 180.0, fr = f * kPi / 180.0;
    const V3 u(static_cast<float>(std::sin(tr) * std::cos(fr)), static_cast<float>(std::sin(tr) * std::sin(fr)),
               static_cast<float>(std::cos(tr)));
    for (const auto& p : pairs)
      EXPECT_NEAR(cubic_harmonic_angles(p[0], p[1], t, f), cubic_harmonic_unitvec(p[0], p[1], u), 3e-5f);
  }
}

// Every harmonic a point group allows is invariant under the group.
TEST(HarmonicsCubicHarmonics, AllowedHarmonicsAreInvariantUnderTheirGroup) {
  using Op = V3 (*)(const V3&);
  const Op three = [](const V3& v) { return V3(v(2), v(3), v(1)); };   // 3 along [111]
  const Op two = [](const V3& v) { return V3(-v(1), -v(2), v(3)); };   // 2 along z
  const Op inv = [](const V3& v) { return V3(-v(1), -v(2), -v(3)); };  // -1
  const Op four = [](const V3& v) { return V3(-v(2), v(1), v(3)); };   // 4 along z
  const Op m4 = [](const V3& v) { return V3(v(2), -v(1), -v(3)); };    // -4 along z
  struct Group {
    const char* name;
    std::vector<Op> gens;
  };
  const Group groups[] = {{"23", {three, two}},
                          {"m3", {three, two, inv}},
                          {"432", {three, two, four}},
                          {"-43m", {three, two, m4}},
                          {"m3m", {three, two, four, inv}}};
  std::mt19937 gen(21);
  std::normal_distribution<float> nd;
  for (const Group& g : groups) {
    SCOPED_TRACE(g.name);
    int32_t lj_data[2 * 11] = {};
    rt::View2<int32_t> lj(lj_data, 2, 11);
    int32_t ncoef = 0;
    pikout_lj_cubic(g.name, lj, ncoef);
    ASSERT_FALSE(err_harmonics);
    for (int i = 1; i <= ncoef; ++i) {
      for (int trial = 0; trial < 10; ++trial) {
        V3 u(nd(gen), nd(gen), nd(gen));
        const float k0 = cubic_harmonic_unitvec(lj(1, i), lj(2, i), u);
        for (Op op : g.gens)
          EXPECT_NEAR(cubic_harmonic_unitvec(lj(1, i), lj(2, i), op(u)), k0, 2e-5f) << lj(1, i) << " " << lj(2, i);
      }
    }
  }
  // Degrees beyond the lists: the m3m-type harmonics of 12 to 20 are invariant under Oh.
  for (int l : {12, 14, 16, 18, 20})
    for (int j : {1, 2}) {
      const V3 u(0.2f, -0.7f, 0.4f);
      const float k0 = cubic_harmonic_unitvec(l, j, u);
      for (Op op : {three, two, four, inv})
        EXPECT_NEAR(cubic_harmonic_unitvec(l, j, op(u)), k0, 1e-4f) << l << " " << j;
    }
}

// ---------------------------------------------------------------------------
// Point-group lists
// ---------------------------------------------------------------------------

TEST(HarmonicsPikoutLjCubic, ListsOfTheFiveGroups) {
  struct Case {
    const char* group;
    std::vector<std::pair<int, int>> pairs;
  };
  const Case cases[] = {
      {"23", {{0, 1}, {3, 1}, {4, 1}, {6, 1}, {6, 2}, {7, 1}, {8, 1}, {9, 1}, {9, 2}, {10, 1}, {10, 2}}},
      {"m3", {{0, 1}, {4, 1}, {6, 1}, {6, 2}, {8, 1}, {10, 1}, {10, 2}}},
      {"432", {{0, 1}, {4, 1}, {6, 1}, {8, 1}, {9, 2}, {10, 1}}},
      {"-43m", {{0, 1}, {3, 1}, {4, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}}},
      {"m3m   ", {{0, 1}, {4, 1}, {6, 1}, {8, 1}, {10, 1}}},  // trailing blanks do not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    int32_t lj_data[2 * 12];
    std::fill(std::begin(lj_data), std::end(lj_data), -9);
    rt::View2<int32_t> lj(lj_data, 2, 12);
    int32_t ncoef = -1;
    err_harmonics = true;
    pikout_lj_cubic(c.group, lj, ncoef);
    EXPECT_FALSE(err_harmonics);
    ASSERT_EQ(ncoef, static_cast<int>(c.pairs.size()));
    for (int i = 1; i <= ncoef; ++i) {
      EXPECT_EQ(lj(1, i), c.pairs[i - 1].first);
      EXPECT_EQ(lj(2, i), c.pairs[i - 1].second);
    }
    EXPECT_EQ(lj(1, ncoef + 1), -9);  // nothing written past the list
  }
}

TEST(HarmonicsPikoutLjCubic, CaseAndLeadingBlanksCount) {
  for (const char* g : {"M3M", " m3m", "m-3m", "", "4/mmm"}) {
    SCOPED_TRACE(g);
    int32_t lj_data[22];
    std::fill(std::begin(lj_data), std::end(lj_data), 5);
    int32_t ncoef = 77;
    pikout_lj_cubic(g, rt::View2<int32_t>(lj_data, 2, 11), ncoef, 6);
    EXPECT_TRUE(err_harmonics);
    EXPECT_EQ(err_harmonics_mess.size(), 150u);
    EXPECT_EQ(std::string(rt::sub(err_harmonics_mess, 1, 63)),
              " Wrong cubic point group passed to subroutine: pikout_lj_cubic ");
    EXPECT_EQ(ncoef, 77);
    for (int v : lj_data) EXPECT_EQ(v, 5);
  }
  init_err_harmonics();
  EXPECT_FALSE(err_harmonics);
  EXPECT_EQ(err_harmonics_mess, std::string(150, ' '));
}

std::vector<std::string> report(const char* group, std::optional<int32_t> lun) {
  // One file per call: names built from the group would clash ("m3m" and
  // "M3M") on a file system that ignores case.
  static int calls = 0;
  const std::string file = "pikout_report_" + std::to_string(++calls) + ".txt";
  EXPECT_EQ(rt::open_unit(21, file, {rt::OpenStatus::replace, rt::OpenAction::write}), 0);
  int32_t lj_data[22];
  int32_t ncoef;
  pikout_lj_cubic(group, rt::View2<int32_t>(lj_data, 2, 11), ncoef, lun);
  EXPECT_EQ(rt::close_unit(21), 0);
  return klvr_test::read_lines(file);
}

TEST(HarmonicsPikoutLjCubic, ReportOnTheNamedUnit) {
  const std::vector<std::string> m3m = report("m3m", 21);
  ASSERT_EQ(m3m.size(), 3u);
  EXPECT_EQ(m3m[0], " => Allowed cubic harmonics for point group < Oh, m3m >");
  EXPECT_EQ(m3m[1], " => Five coefficients");
  EXPECT_EQ(m3m[2], "  (  0  1)  (  4  1)  (  6  1)  (  8  1)  ( 10  1)");
  const std::vector<std::string> t = report("23", 21);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0], " => Allowed cubic harmonics for point group < T, 23 >");
  EXPECT_EQ(t[1], " => Eleven coefficients");
  EXPECT_EQ(
      t[2],
      "  (  0  1)  (  3  1)  (  4  1)  (  6  1)  (  6  2)  (  7  1)  (  8  1)  (  9  1)  (  9  2)  ( 10  1)  ( 10  2)");
  const struct {
    const char* g;
    const char* l1;
    const char* l2;
  } heads[] = {{"m3", " => Allowed cubic harmonics for point group < Th, m3 >", " => Seven coefficients"},
               {"432", " => Allowed cubic harmonics for point group < O, 432 >", " => Six coefficients"},
               {"-43m", " => Allowed cubic harmonics for point group < Td, -43m >", " => Eight coefficients"}};
  for (const auto& h : heads) {
    const std::vector<std::string> r = report(h.g, 21);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], h.l1);
    EXPECT_EQ(r[1], h.l2);
  }
  // No unit, unit 0 or a negative unit: nothing is written.
  EXPECT_TRUE(report("m3m", std::nullopt).empty());
  EXPECT_TRUE(report("m3m", 0).empty());
  EXPECT_TRUE(report("m3m", -3).empty());
  // An unknown group writes nothing either.
  EXPECT_TRUE(report("M3M", 21).empty());
}

// ---------------------------------------------------------------------------
// Spherical Bessel functions
// ---------------------------------------------------------------------------

TEST(HarmonicsSphericalBessel, AgreesWithScipy) {
  const auto run = math3d_test::run_oracle("math3d_harmonics.py", {"bessel"});
  ASSERT_TRUE(run.ok) << run.detail;
  for (const auto& r : run.rows) {
    const int n = static_cast<int>(r[0]);
    const double x = r[1];
    ASSERT_EQ(r.size(), static_cast<size_t>(2 + 2 * (n + 1)));
    std::vector<double> sj(std::max(n, 1) + 1, 0.0), dj(std::max(n, 1) + 1, 0.0);
    int nm = -7;
    spherical_bessel_series(n, x, nm, sj, dj);
    SCOPED_TRACE("n " + std::to_string(n) + " x " + std::to_string(x));
    EXPECT_EQ(nm, n);
    // Orders 0 and 1 below n = 2, and every derivative, come from the
    // closed forms, which lose digits to cancellation as 1e-16/x and 1e-16/x^2.
    const double ax = std::abs(x);
    for (int k = 0; k <= nm; ++k) {
      const double j = r[2 + k], d = r[2 + n + 1 + k];
      const double direct = n < 2 ? 2e-16 / ax : 0.0;
      EXPECT_NEAR(sj[k], j, 1e-12 * std::abs(j) + direct + 1e-300) << "j_" << k;
      EXPECT_NEAR(dj[k], d, 1e-11 * (std::abs(d) + std::abs(j)) + 4e-16 / (ax * ax) + 1e-300) << "j'_" << k;
    }
  }
}

TEST(HarmonicsSphericalBessel, EdgeCases) {
  const double sentinel = -99.0;
  {  // x = 0: the limits.
    std::vector<double> sj(6, sentinel), dj(6, sentinel);
    int nm;
    spherical_bessel_series(5, 0.0, nm, sj, dj);
    EXPECT_EQ(nm, 5);
    EXPECT_EQ(sj, (std::vector<double>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dj, (std::vector<double>{0, 0.3333333333333333, 0, 0, 0, 0}));
  }
  {  // n = 0 writes the orders 0 and 1 of sj, order 0 of dj.
    std::vector<double> sj(2, sentinel), dj(2, sentinel);
    int nm;
    spherical_bessel_series(0, 1.0, nm, sj, dj);
    EXPECT_EQ(nm, 0);
    EXPECT_DOUBLE_EQ(sj[0], std::sin(1.0));
    EXPECT_DOUBLE_EQ(sj[1], std::sin(1.0) - std::cos(1.0));
    EXPECT_DOUBLE_EQ(dj[0], std::cos(1.0) - std::sin(1.0));
    EXPECT_EQ(dj[1], sentinel);
  }
  {  // Orders beyond the start order for 1e-200 are neither computed nor written.
    std::vector<double> sj(301, sentinel), dj(301, sentinel);
    int nm;
    spherical_bessel_series(300, 1.0, nm, sj, dj);
    EXPECT_EQ(nm, 105);
    EXPECT_NE(sj[105], sentinel);
    for (int k = 106; k <= 300; ++k) {
      ASSERT_EQ(sj[k], sentinel) << k;
      ASSERT_EQ(dj[k], sentinel) << k;
    }
    EXPECT_GT(sj[105], 0.0);
    EXPECT_LT(sj[105], 1e-190);
  }
  {
    std::vector<double> sj(3), dj(3);
    int nm;
    spherical_bessel_series(2, 2.0, nm, sj, dj);
    EXPECT_NEAR(sj[2], 0.1984479490571466, 1e-14);
  }
  EXPECT_EQ(bessel_start_order(1.0, 200), 105);
  EXPECT_EQ(bessel_start_order(-1.0, 200), 105);
  EXPECT_EQ(bessel_start_order_digits(1.0, 10, 15), 25);
  EXPECT_DOUBLE_EQ(bessel_envelope(10, 2.0), 0.5 * std::log10(62.8) - 10.0 * std::log10(0.272));
}

// ---------------------------------------------------------------------------
// Slater-Bessel integral
// ---------------------------------------------------------------------------

TEST(HarmonicsSlaterBessel, ClosedFormsAndDomain) {
  EXPECT_FLOAT_EQ(slater_bessel_integral(-1, 0, 1.0f, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(slater_bessel_integral(0, 0, 2.0f, 0.0f), 0.25f);
  EXPECT_FLOAT_EQ(slater_bessel_integral(1, 0, 1.0f, 0.0f), 6.0f);    // integral of r^3 exp(-r)
  EXPECT_FLOAT_EQ(slater_bessel_integral(4, 0, 1.0f, 0.0f), 720.0f);  // 6!
  struct Case {
    int n, l;
  };
  for (const Case& c : {Case{-2, 0}, Case{3, -1}, Case{0, 2}, Case{2, 4}})
    EXPECT_EQ(slater_bessel_integral(c.n, c.l, 1.5f, 2.0f), 0.0f) << c.n << " " << c.l;
}

// (2k/g)^l is an integer power formed by squaring and multiplying; a plain
// running product rounds differently from l = 4 on. Expected values: the
// same single-precision steps with b^4 = (b^2)^2 and b^5 = b * (b^2)^2.
TEST(HarmonicsSlaterBessel, IntegerPowerBySquaring) {
  const float k = 2.0f, alpha = 1.5f;
  const float g = k * k + alpha * alpha;
  const float b = 2.0f * k / g;
  const float b2 = b * b;
  const float b4 = b2 * b2;
  const float b5 = b * b4;
  EXPECT_EQ(slater_bessel_integral(3, 4, alpha, k), 24.0f * b4 / g);
  EXPECT_EQ(slater_bessel_integral(4, 5, alpha, k), 120.0f * b5 / g);
  EXPECT_EQ(slater_bessel_integral(3, 4, alpha, k), 0.64424497f);  // not 0.6442451
}

TEST(HarmonicsSlaterBessel, AgreesWithNumericalIntegration) {
  const auto run = math3d_test::run_oracle("math3d_harmonics.py", {"slater"});
  ASSERT_TRUE(run.ok) << run.detail;
  for (const auto& r : run.rows) {
    const int n = static_cast<int>(r[0]), l = static_cast<int>(r[1]);
    EXPECT_NEAR(slater_bessel_integral(n, l, static_cast<float>(r[2]), static_cast<float>(r[3])), r[4],
                2e-5 * std::abs(r[4]))
        << n << " " << l << " " << r[2] << " " << r[3];
  }
}

}  // namespace
