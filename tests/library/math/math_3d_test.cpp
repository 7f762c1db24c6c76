// Vector products, determinants, inverses, lengths in a basis and the
// coordinate conversions of klvr_math_3d.
#include "library/math/math_3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <string>

using namespace klvr_math_3d;
using rt::Mat3;
using rt::Vec3;

namespace {

constexpr double kPi = 3.141592653589793;

// The documented members of each product family, per element type.
template <class T>
struct Family;
// The primary template is declared but not defined, so an element type with no specialisation here
// stops the build instead of passing untested. A type added to ProductTypes needs its own
// specialisation with all three members.
template <>
struct Family<int32_t> {
  static constexpr auto cross = cross_product_in;
  static constexpr auto tensor = tensor_product_in;
  static constexpr auto mcross = mat_cross_in;
};
template <>
struct Family<float> {
  static constexpr auto cross = cross_product_sp;
  static constexpr auto tensor = tensor_product_sp;
  static constexpr auto mcross = mat_cross_sp;
};
template <>
struct Family<double> {
  static constexpr auto cross = cross_product_dp;
  static constexpr auto tensor = tensor_product_dp;
  static constexpr auto mcross = mat_cross_dp;
};
template <>
struct Family<std::complex<float>> {
  static constexpr auto cross = cross_product_cmpl_sp;
  static constexpr auto tensor = tensor_product_cmpl_sp;
  static constexpr auto mcross = mat_cross_cmpl_sp;
};
template <>
struct Family<std::complex<double>> {
  static constexpr auto cross = cross_product_cmpl_dp;
  static constexpr auto tensor = tensor_product_cmpl_dp;
  static constexpr auto mcross = mat_cross_cmpl_dp;
};

template <class T>
class Math3dProductFamily : public ::testing::Test {};
using ProductTypes = ::testing::Types<int32_t, float, double, std::complex<float>, std::complex<double>>;
TYPED_TEST_SUITE(Math3dProductFamily, ProductTypes);

// Small integers convert exactly to each of the five element types, which is why the product tests
// can compare with EXPECT_EQ rather than a tolerance.
template <class T>
Vec3<T> v3(int a, int b, int c) {
  return Vec3<T>(T(a), T(b), T(c));
}

TYPED_TEST(Math3dProductFamily, SameFormulaInEveryType) {
  using T = TypeParam;
  using F = Family<T>;
  const Vec3<T> u = v3<T>(1, 2, 3), v = v3<T>(4, 5, 6), w = v3<T>(-2, 7, 1);
  // Right-handed basis and a general pair.
  EXPECT_EQ(F::cross(v3<T>(1, 0, 0), v3<T>(0, 1, 0)), v3<T>(0, 0, 1));
  // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3. Swapping the factors on the next
  // line must flip every sign.
  EXPECT_EQ(F::cross(u, v), v3<T>(-3, 6, -3));
  EXPECT_EQ(F::cross(v, u), v3<T>(3, -6, 3));
  // Dyadic product: first row (4, 5, 6), first column (4, 8, 12).
  const Mat3<T> t = F::tensor(u, v);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(t(1, j), v(j));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(t(i, 1), T(4) * u(i));
  // Element (3, 2) is u(3)*v(2) = 3*5 = 15. A transposed result would hold u(2)*v(3) = 12 here, so
  // this also pins the index order.
  EXPECT_EQ(t(3, 2), T(15));
  // The cross-product matrix of v maps w to w x v (not v x w).
  const Mat3<T> m = F::mcross(v);
  // With these numbers both sides are (37, 16, -38). The opposite order would give the negated
  // vector, so a sign slip in the matrix cannot pass.
  EXPECT_EQ(mat3_vec(m, w), F::cross(w, v));
  EXPECT_EQ(mat3_vec(F::mcross(v3<T>(1, 0, 0)), v3<T>(0, 1, 0)), v3<T>(0, 0, -1));
  // A component of a cross product does not depend on the same component of either factor, hence
  // the zero diagonal.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(m(i, i), T(0));
}

TEST(Math3dComplexProducts, NoFactorIsConjugated) {
  using C = std::complex<double>;
  const C i(0.0, 1.0);
  const Vec3<C> r = cross_product_cmpl_dp(Vec3<C>(i, 0.0, 0.0), Vec3<C>(0.0, 1.0, 0.0));
  EXPECT_EQ(r, Vec3<C>(0.0, 0.0, i));
  // (i e1) x (i e2) = i*i e3 = -e3; conjugating a factor would give +e3.
  EXPECT_EQ(cross_product_cmpl_dp(Vec3<C>(i, 0.0, 0.0), Vec3<C>(0.0, i, 0.0)), Vec3<C>(0.0, 0.0, -1.0));
  using Cf = std::complex<float>;
  const Cf fi(0.0f, 1.0f);
  // Element (1, 1) is i*i = -1. Conjugating one factor would turn it into +1.
  EXPECT_EQ(tensor_product_cmpl_sp(Vec3<Cf>(fi, 1.0f, 0.0f), Vec3<Cf>(fi, 2.0f, 0.0f))(1, 1), Cf(-1.0f, 0.0f));
  // The second component of w x v is w(3)*v(1) - w(1)*v(3), so element (2, 3) is v(1) itself.
  // Conjugation would show up as -i.
  EXPECT_EQ(mat_cross_cmpl_sp(Vec3<Cf>(fi, 0.0f, 0.0f))(2, 3), fi);
}

TEST(Math3dDeterminants, FormsAgreeAndSwapsChangeSign) {
  struct Case {
    int a[3], b[3], c[3];
    int det;
  };
  // The second case expands along its first row as 2*(3*4 - 1*1) - 1*(1*4 - 1*0) = 22 - 4 = 18.
  // For the singular case the swapped forms expect -0, which is plain 0 in integers.
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1},     {{2, 1, 0}, {1, 3, 1}, {0, 1, 4}, 18},
      {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, 0},    // singular
      {{0, -1, 0}, {1, -1, 0}, {0, 0, 1}, 1},  // threefold rotation, hexagonal axes
      {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, -1},
  };
  for (const Case& k : cases) {
    const Vec3<int> a(k.a[0], k.a[1], k.a[2]), b(k.b[0], k.b[1], k.b[2]), c(k.c[0], k.c[1], k.c[2]);
    // The three vectors become the rows of m, so the matrix and vector forms must see the same
    // determinant including its sign.
    const Mat3<int> m = Mat3<int>::rows(a(1), a(2), a(3), b(1), b(2), b(3), c(1), c(2), c(3));
    SCOPED_TRACE(k.det);
    EXPECT_EQ(determ_a_i(m), k.det);
    EXPECT_EQ(determ_v_i(a, b, c), k.det);
    EXPECT_EQ(determ_v_i(b, a, c), -k.det);
    EXPECT_EQ(determ_v_i(a, c, b), -k.det);
    Mat3<float> mf;
    // Copying the flat storage element by element keeps the layout, because both matrices come
    // from the same template. The values are small integers, so the single-precision determinants
    // can be compared exactly.
    for (int i = 0; i < 9; ++i) mf.m[i] = static_cast<float>(m.m[i]);
    EXPECT_EQ(determ_a_r(mf), static_cast<float>(k.det));
    EXPECT_EQ(determ_v_r(Vec3<float>(a(1), a(2), a(3)), Vec3<float>(b(1), b(2), b(3)), Vec3<float>(c(1), c(2), c(3))),
              static_cast<float>(k.det));
    // The transpose has the same determinant: the column order of storage is honoured.
    EXPECT_EQ(determ_a_i(mat3_transpose(m)), k.det);
  }
}

TEST(Math3dInverse, SingularGivesZeroIdentityGivesIdentity) {
  // The flag is raised beforehand so that an inverse that cleared it would be noticed. It is
  // shared state, so it is reset at the end of the test for whatever runs next.
  err_math3d = true;  // the inverses never touch the error state
  // The first two rows are equal, and the determinant 1*7 - 2*5 + 3*1 = 0 comes out exactly,
  // without rounding. The inverse is then expected to be the zero matrix, not infinities.
  const Mat3<double> twin = Mat3<double>::rows(1, 2, 3, 1, 2, 3, 0, 1, 5);
  EXPECT_EQ(invert_dp(twin), Mat3<double>());
  EXPECT_EQ(invert_sp(Mat3<float>::identity()), Mat3<float>::identity());
  EXPECT_EQ(invert_sp(Mat3<float>()), Mat3<float>());
  EXPECT_TRUE(err_math3d);
  init_err_math3d();
}

TEST(Math3dInverse, ThresholdIsTheSmallestNormalOfThePrecision) {
  // det = 1e-60: representable in double, zero in single.
  const Mat3<double> d = Mat3<double>::rows(1e-20, 0, 0, 0, 1e-20, 0, 0, 0, 1e-20);
  const Mat3<double> di = invert_dp(d);
  // A diagonal cofactor is 1e-40 and the determinant 1e-60, giving 1e20.
  EXPECT_DOUBLE_EQ(di(1, 1), 1e20);
  EXPECT_DOUBLE_EQ(di(3, 3), 1e20);
  // The elements themselves are ordinary single-precision numbers. Only their triple product falls
  // below the range, so the matrix is treated as singular although it is not so mathematically.
  const Mat3<float> f = Mat3<float>::rows(1e-20f, 0, 0, 0, 1e-20f, 0, 0, 0, 1e-20f);
  EXPECT_EQ(invert_sp(f), Mat3<float>());
}

TEST(Math3dInverse, ProductWithTheMatrixIsTheIdentity) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> dist(-3.0, 3.0);
  for (int trial = 0; trial < 50; ++trial) {
    Mat3<double> a;
    for (double& x : a.m) x = dist(gen);
    double det;
    // Only det is wanted here; the returned cofactors are dropped.
    cofactors3(a, det);
    // Rounding errors in the inverse grow as the determinant shrinks, so nearly singular samples
    // would break the fixed tolerances below.
    if (std::abs(det) < 0.1) continue;
    const Mat3<double> p = mat3_mul(invert_dp(a), a);
    Mat3<float> af;
    for (int i = 0; i < 9; ++i) af.m[i] = static_cast<float>(a.m[i]);
    const Mat3<float> pf = mat3_mul(invert_sp(af), af);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        EXPECT_NEAR(p(i, j), i == j ? 1.0 : 0.0, 1e-12);
        EXPECT_NEAR(pf(i, j), i == j ? 1.0f : 0.0f, 2e-4f);
      }
  }
}

TEST(Math3dVecLength, LengthOfComponentsInTheColumnBasis) {
  // Orthorhombic basis 2, 3, 4.
  EXPECT_FLOAT_EQ(veclength(Mat3<float>::rows(2, 0, 0, 0, 3, 0, 0, 0, 4), Vec3<float>(1, 1, 1)), std::sqrt(29.0f));
  // Hexagonal a = b = 1, gamma = 120: a + b has length 1, a - b length sqrt(3).
  const float h = std::sqrt(3.0f) / 2.0f;
  // The columns are a = (1, 0, 0) and b = (-1/2, h, 0). Then a + b = (1/2, h, 0) has squared
  // length 1/4 + 3/4 = 1, and a - b = (3/2, -h, 0) has 9/4 + 3/4 = 3. Reading the rows as basis
  // vectors would give other lengths.
  const Mat3<float> hex = Mat3<float>::rows(1, -0.5f, 0, 0, h, 0, 0, 0, 1);
  EXPECT_NEAR(veclength(hex, Vec3<float>(1, 1, 0)), 1.0f, 1e-6f);
  EXPECT_NEAR(veclength(hex, Vec3<float>(1, -1, 0)), std::sqrt(3.0f), 1e-6f);
  EXPECT_EQ(veclength(hex, Vec3<float>(0, 0, 0)), 0.0f);
}

// The direction of (3, 4, 12) scaled by powers of ten from the bottom to the
// top of the single-precision range is (3, 4, 12)/13; a zero or non-finite
// vector has none and leaves the result as it was.
TEST(Math3dUnitVector, DirectionAtAnyScaleAndNoneForZeroOrNonFinite) {
  // Squaring the components directly in single precision would overflow at 1e20 and vanish at
  // 1e-38. At 1e-39 the two smaller components are already subnormal, yet the direction must still
  // hold to 2e-6.
  for (const float scale : {1.0f, 1e20f, 1e37f, 1e-20f, 1e-38f, 1e-39f}) {
    Vec3<float> u;
    ASSERT_TRUE(unit_vector(Vec3<float>(3 * scale, -4 * scale, 12 * scale), u)) << scale;
    EXPECT_NEAR(u(1), 3.0f / 13.0f, 2e-6f) << scale;
    EXPECT_NEAR(u(2), -4.0f / 13.0f, 2e-6f) << scale;
    EXPECT_NEAR(u(3), 12.0f / 13.0f, 2e-6f) << scale;
  }
  const float inf = std::numeric_limits<float>::infinity();
  for (const Vec3<float>& v : {Vec3<float>(0, 0, 0), Vec3<float>(inf, 0, 0), Vec3<float>(1, std::nanf(""), 0)}) {
    // The sevens are a marker: they show that a refused vector leaves the output untouched.
    Vec3<float> u(7, 7, 7);
    EXPECT_FALSE(unit_vector(v, u));
    EXPECT_EQ(u(1), 7.0f);
  }
}

// ---------------------------------------------------------------------------
// Coordinate conversions
// ---------------------------------------------------------------------------

TEST(Math3dConversions, ModeTextSelectsDegreesByItsFirstCharacter) {
  struct Case {
    const char* mode;
    bool degrees;
  };
  // The entry with a leading blank counts as radians, since the text is not trimmed before its
  // first character is examined.
  const Case cases[] = {{"D", true},  {"d", true},        {"Degrees", true}, {"deg", true}, {"", false},
                        {"R", false}, {"radians", false}, {" D", false},     {"x", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    float rho, phi, zeta;
    get_cylindr_coord_sp(Vec3<float>(0, 2, 0), rho, phi, zeta, c.mode);
    EXPECT_FLOAT_EQ(phi, c.degrees ? 90.0f : static_cast<float>(kPi / 2));
    Vec3<double> xo;
    // A half turn must land on x = -1 in either unit. If 180 were taken as radians, x would be
    // about -0.6.
    get_cart_from_cylin_dp(1.0, c.degrees ? 180.0 : kPi, 0.0, xo, c.mode);
    EXPECT_NEAR(xo(1), -1.0, 1e-15);
  }
  float rho, phi, zeta;
  get_cylindr_coord_sp(Vec3<float>(0, 2, 0), rho, phi, zeta);  // mode absent
  EXPECT_FLOAT_EQ(phi, static_cast<float>(kPi / 2));
}

TEST(Math3dConversions, CylindricalEdgeCases) {
  float rho, phi, zeta;
  get_cylindr_coord_sp(Vec3<float>(0, 0, 5), rho, phi, zeta);
  EXPECT_EQ(rho, 0.0f);
  EXPECT_EQ(phi, 0.0f);
  EXPECT_EQ(zeta, 5.0f);
  // On the negative x axis the angle is +180, not -180.
  get_cylindr_coord_sp(Vec3<float>(-1, 0, 0), rho, phi, zeta, "D");
  EXPECT_FLOAT_EQ(phi, 180.0f);
  EXPECT_EQ(rho, 1.0f);
  double r, p, z;
  get_cylindr_coord_dp(Vec3<double>(3, -4, -1), r, p, z);
  EXPECT_DOUBLE_EQ(r, 5.0);
  // A negative y gives a negative angle, about -0.927 here; it is not shifted into the range 0 to
  // 2 pi.
  EXPECT_DOUBLE_EQ(p, std::atan2(-4.0, 3.0));
  EXPECT_DOUBLE_EQ(z, -1.0);
}

TEST(Math3dConversions, SphericalEdgeCases) {
  double r, theta, phi;
  get_spheric_coord_dp(Vec3<double>(0, 0, -2), r, theta, phi);
  EXPECT_EQ(r, 2.0);
  EXPECT_DOUBLE_EQ(theta, kPi);
  EXPECT_EQ(phi, 0.0);
  // At the origin z/r would be 0/0, so both angles are expected to be 0 by convention.
  get_spheric_coord_dp(Vec3<double>(0, 0, 0), r, theta, phi, "D");
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(theta, 0.0);
  EXPECT_EQ(phi, 0.0);
  get_spheric_coord_dp(Vec3<double>(0, 1, 0), r, theta, phi, "d");
  EXPECT_DOUBLE_EQ(theta, 90.0);
  EXPECT_DOUBLE_EQ(phi, 90.0);
  float rs, ts, ps;
  // Here r squared is 1 + 1 + 2 = 4 and z/r = sqrt(2)/2, which gives 45 degrees for theta.
  get_spheric_coord_sp(Vec3<float>(1, 1, std::sqrt(2.0f)), rs, ts, ps, "D");
  EXPECT_FLOAT_EQ(rs, 2.0f);
  EXPECT_FLOAT_EQ(ts, 45.0f);
  EXPECT_FLOAT_EQ(ps, 45.0f);
  // Close to the z axis (theta below eps) the azimuth is 0.
  get_spheric_coord_sp(Vec3<float>(1e-6f, 1e-6f, 1.0f), rs, ts, ps);
  EXPECT_EQ(ps, 0.0f);
  get_spheric_coord_sp(Vec3<float>(1e-6f, 1e-6f, -1.0f), rs, ts, ps);
  EXPECT_EQ(ps, 0.0f);
  EXPECT_NEAR(ts, static_cast<float>(kPi), 1e-6f);
}

TEST(Math3dConversions, PointsNearTheAxisGetAnAngleInRange) {
  // z/r may not leave [-1, 1]: theta is always a number from 0 to pi.
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> tiny(-1e-4f, 1e-4f), big(-1e4f, 1e4f);
  for (int trial = 0; trial < 2000; ++trial) {
    const float z = big(gen);
    float r, theta, phi;
    get_spheric_coord_sp(Vec3<float>(tiny(gen), tiny(gen), z), r, theta, phi);
    // A z/r slightly beyond 1 in size would make the arc cosine NaN, and NaN fails both
    // comparisons. The upper bound is pi rounded to single, since that is the largest angle the
    // function can return.
    ASSERT_TRUE(theta >= 0.0f && theta <= static_cast<float>(kPi)) << theta;
    double rd, td, pd;
    get_spheric_coord_dp(Vec3<double>(tiny(gen) * 1e-3, 0.0, z), rd, td, pd);
    ASSERT_TRUE(td >= 0.0 && td <= kPi) << td;
    // The x drawn above can be negative, where an arc tangent alone would give pi. At no more than
    // about 1e-7 from the axis, the azimuth must be 0 instead.
    EXPECT_EQ(pd, 0.0);
  }
}

TEST(Math3dConversions, CartesianFromSphericalInBothModes) {
  Vec3<float> xo;
  get_cart_from_spher_sp(1.0f, 90.0f, 0.0f, xo, "D");
  EXPECT_FLOAT_EQ(xo(1), 1.0f);
  EXPECT_EQ(xo(2), 0.0f);
  EXPECT_NEAR(xo(3), 0.0f, 1e-7f);  // cos 90 degrees is not exactly 0 in single
  // Without mode the same numbers are radians.
  get_cart_from_spher_sp(1.0f, 90.0f, 0.0f, xo);
  EXPECT_FLOAT_EQ(xo(1), std::sin(90.0f));
  EXPECT_FLOAT_EQ(xo(3), std::cos(90.0f));
  Vec3<double> xd;
  get_cart_from_spher_dp(2.0, 60.0, 30.0, xd, "D");
  EXPECT_NEAR(xd(1), 2.0 * std::sin(kPi / 3) * std::cos(kPi / 6), 1e-15);
  EXPECT_NEAR(xd(2), 2.0 * std::sin(kPi / 3) * std::sin(kPi / 6), 1e-15);
  EXPECT_NEAR(xd(3), 1.0, 1e-15);
}

TEST(Math3dConversions, RoundTripsRecoverThePoint) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> dist(-5.0, 5.0);
  for (int trial = 0; trial < 200; ++trial) {
    const Vec3<double> x(dist(gen), dist(gen), dist(gen));
    // Both directions must receive the same mode, or the angles would be read in the wrong unit.
    for (const char* mode : {"", "D"}) {
      double r, theta, phi;
      Vec3<double> back;
      get_spheric_coord_dp(x, r, theta, phi, mode);
      get_cart_from_spher_dp(r, theta, phi, back, mode);
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(back(i), x(i), 1e-12);
      double rho, ph, zeta;
      get_cylindr_coord_dp(x, rho, ph, zeta, mode);
      get_cart_from_cylin_dp(rho, ph, zeta, back, mode);
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(back(i), x(i), 1e-12);
      EXPECT_GE(theta, 0.0);
      // An empty mode starts with the terminating zero, so this picks pi for radians and 180 for
      // degrees.
      EXPECT_LE(theta, *mode ? 180.0 : kPi);
    }
    const Vec3<float> xf(static_cast<float>(x(1)), static_cast<float>(x(2)), static_cast<float>(x(3)));
    float r, theta, phi;
    Vec3<float> back;
    get_spheric_coord_sp(xf, r, theta, phi, "D");
    get_cart_from_spher_sp(r, theta, phi, back, "D");
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(back(i), xf(i), 5e-6f * 10.0f);
  }
}

TEST(Math3dTolerance, SetEpsMovesTheAxisTestAndDefaultRestoresIt) {
  EXPECT_EQ(eps, 1.0e-5f);
  // The tolerance is shared by the whole namespace, so each change in this test is undone with
  // set_eps_default before other tests can depend on it.
  set_eps(0.1f);
  float rho, phi, zeta;
  get_cylindr_coord_sp(Vec3<float>(0.05f, 0.05f, 1.0f), rho, phi, zeta);
  EXPECT_EQ(phi, 0.0f);
  set_eps_default();
  EXPECT_EQ(eps, 1.0e-5f);
  get_cylindr_coord_sp(Vec3<float>(0.05f, 0.05f, 1.0f), rho, phi, zeta);
  EXPECT_FLOAT_EQ(phi, static_cast<float>(kPi / 4));
  // The test is "at most eps is zero": a coordinate equal to eps is zero.
  set_eps(0.5f);
  // 0.5 is exact in binary, so the coordinates equal eps precisely and rounding cannot decide the
  // outcome.
  get_cylindr_coord_sp(Vec3<float>(0.5f, 0.5f, 0.0f), rho, phi, zeta);
  EXPECT_EQ(phi, 0.0f);
  set_eps_default();
}

TEST(Math3dErrorState, InitClearsFlagAndBlanksMessage) {
  err_math3d = true;
  // The message is filled first so that blanking is visible. The cleared state is 150 blanks, not
  // an empty string.
  err_math3d_mess = std::string(150, 'x');
  init_err_math3d();
  EXPECT_FALSE(err_math3d);
  EXPECT_EQ(err_math3d_mess, std::string(150, ' '));
}

}  // namespace
