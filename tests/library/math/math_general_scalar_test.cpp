// Module state, tolerance tests and scalar functions of the general
// mathematics.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <vector>

#include "library/math/math_general.h"

namespace mg = klvr_math_general;

namespace {

// The view does not own its elements. With a braced list, as in iv({3, 5}), the temporary vector
// lives until the end of the full expression, so the view may serve that one call but must not be
// stored.
rt::View1<const int32_t> iv(const std::vector<int32_t>& v) {
  return rt::View1<const int32_t>(v.data(), static_cast<int>(v.size()));
}
rt::View1<const float> fv(const std::vector<float>& v) {
  return rt::View1<const float>(v.data(), static_cast<int>(v.size()));
}

// The tolerance is module state shared by all tests. Resetting it on both sides keeps a changed
// value, such as the 0.01 set below, from reaching another test even when an assertion fails
// midway.
class Tolerance : public ::testing::Test {
 protected:
  void SetUp() override { mg::set_epsg_default(); }
  void TearDown() override { mg::set_epsg_default(); }
};

}  // namespace

TEST(MathGeneralState, ErrorStateStartsClearAndInitClears) {
  EXPECT_EQ(mg::err_mathgen_mess.size(), 150u);
  mg::err_mathgen = true;
  mg::err_mathgen_mess = "junk";
  mg::init_err_mathgen();
  EXPECT_FALSE(mg::err_mathgen);
  // Clearing restores the full width of 150 blanks, not an empty string, even after a shorter text
  // was assigned.
  EXPECT_EQ(mg::err_mathgen_mess, std::string(150, ' '));
}

TEST(MathGeneralState, PrimesTable) {
  EXPECT_EQ(mg::primes.size(), 1000u);
  EXPECT_EQ(mg::primes[0], 2);
  EXPECT_EQ(mg::primes[1], 3);
  EXPECT_EQ(mg::primes[4], 11);
  EXPECT_EQ(mg::primes[998], 7907);
  EXPECT_EQ(mg::primes[999], 7919);
}

TEST_F(Tolerance, ZbelongAndNegligible) {
  EXPECT_FLOAT_EQ(mg::epsg, 1.0e-5f);
  EXPECT_TRUE(mg::zbelongn(2.000009f));
  EXPECT_FALSE(mg::zbelongn(2.5f));
  EXPECT_FALSE(mg::zbelongn(-2.5f));
  EXPECT_TRUE(mg::zbelongn(-3.0f));
  // The nearest integer has to be used here: truncation would give -2 and a difference of almost
  // 1.
  EXPECT_TRUE(mg::zbelongn(-2.999995f));
  EXPECT_TRUE(mg::negligibler(1.0e-5f));  // at the tolerance counts as within
  EXPECT_TRUE(mg::negligibler(-1.0e-5f));
  EXPECT_FALSE(mg::negligibler(1.1e-5f));
  // The modulus decides, not the single parts: 6e-6 and 8e-6 give 1e-5, just within, while 6e-6
  // and 9e-6 give about 1.08e-5, although both parts lie below the tolerance.
  EXPECT_TRUE(mg::negligiblec(mg::cmplx(6.0e-6f, 8.0e-6f)));
  EXPECT_FALSE(mg::negligiblec(mg::cmplx(6.0e-6f, 9.0e-6f)));
  mg::set_epsg(0.01f);
  EXPECT_TRUE(mg::zbelongn(2.005f));
  mg::set_epsg_default();
  EXPECT_FALSE(mg::zbelongn(2.005f));
}

TEST_F(Tolerance, ZbelongBeyondIntegerRangeAndNaN) {
  EXPECT_FALSE(mg::zbelongn(3.0e9f));
  // 2^31 is one more than the largest 32-bit integer, so it is refused although it is whole; -2^31
  // is the smallest one and is accepted.
  EXPECT_FALSE(mg::zbelongn(2147483648.0f));
  EXPECT_TRUE(mg::zbelongn(-2147483648.0f));
  EXPECT_FALSE(mg::zbelongn(std::numeric_limits<float>::infinity()));
  // A NaN difference counts as within the tolerance.
  EXPECT_TRUE(mg::zbelongn(std::nanf("")));
  EXPECT_TRUE(mg::negligibler(std::nanf("")));
}

TEST_F(Tolerance, ZbelongVectorAndMatrix) {
  std::vector<float> good = {1.0f, -2.000004f, 7.0f}, bad = {1.0f, 0.5f};
  EXPECT_TRUE(mg::zbelongv(fv(good)));
  EXPECT_FALSE(mg::zbelongv(fv(bad)));
  // An empty vector has no element that could fail, so the answer is true; the empty matrix below
  // behaves alike.
  EXPECT_TRUE(mg::zbelongv(rt::View1<const float>()));
  rt::Mat3<float> m = rt::Mat3<float>::identity();
  EXPECT_TRUE(mg::zbelongm(m));
  m(3, 2) = 0.25f;
  EXPECT_FALSE(mg::zbelongm(m));
  // A section that skips the bad element.
  EXPECT_TRUE(mg::zbelongm(m.view().block(1, 3, 1, 1)));
  EXPECT_TRUE(mg::zbelongm(rt::View2<const float>()));
}

TEST(MathGeneralTrig, InverseFunctionsClampOutOfRange) {
  // An argument slightly above 1, as rounding of a cosine can produce, must give the end of the
  // range, where std::acos would return NaN. A NaN argument, in contrast, has to stay NaN.
  EXPECT_EQ(mg::acosd_dp(1.0000001), 0.0);
  EXPECT_EQ(mg::acosd_dp(-1.5), 180.0);
  EXPECT_EQ(mg::asind_sp(2.0f), 90.0f);
  EXPECT_EQ(mg::asind_sp(-2.0f), -90.0f);
  EXPECT_FLOAT_EQ(mg::acosd_sp(-1.0f), 180.0f);
  EXPECT_FLOAT_EQ(mg::asind_sp(1.0f), 90.0f);
  EXPECT_TRUE(std::isnan(mg::acosd_sp(std::nanf(""))));
  EXPECT_TRUE(std::isnan(mg::asind_dp(std::nan(""))));
}

TEST(MathGeneralTrig, DirectFunctionsAndAtan) {
  EXPECT_NEAR(mg::atan2d_dp(1.0, -1.0), 135.0, 1e-12);
  // Both signs matter: the quotient y/x is 1 here and alone would give 45 degrees.
  EXPECT_NEAR(mg::atan2d_sp(-1.0f, -1.0f), -135.0f, 1e-4f);
  EXPECT_NEAR(mg::cosd_dp(60.0), 0.5, 1e-15);
  EXPECT_FLOAT_EQ(mg::tand_sp(45.0f), 1.0f);
  EXPECT_NEAR(mg::sind_sp(30.0f), 0.5f, 1e-7f);
  EXPECT_NEAR(mg::atand_dp(1.0), 45.0, 1e-12);
  EXPECT_NEAR(mg::acosd_dp(0.5), 60.0, 1e-12);
  EXPECT_NEAR(mg::asind_dp(0.5), 30.0, 1e-12);
  // The single-precision direct functions evaluate in double precision.
  EXPECT_EQ(mg::cosd_sp(90.0f), static_cast<float>(std::cos(90.0 * 0.017453292519943295)));
}

TEST(MathGeneralBessel, SmallArgumentsAndSymmetry) {
  EXPECT_EQ(mg::bessj0(0.0f), 1.0f);
  EXPECT_EQ(mg::bessj1(0.0f), 0.0f);
  EXPECT_EQ(mg::bessj0(9.9e-6f), 1.0f);
  // J1(x) is close to x/2 for small x, about -5e-6 here, so an exact zero shows that tiny
  // arguments take a shortcut.
  EXPECT_EQ(mg::bessj1(-9.9e-6f), 0.0f);
  EXPECT_EQ(mg::bessj1(-10.0f), -mg::bessj1(10.0f));
  EXPECT_EQ(mg::bessj0(-10.0f), mg::bessj0(10.0f));
  EXPECT_EQ(mg::bessj(2, 0.0f), 0.0f);
  EXPECT_EQ(mg::bessj(0, 2.5f), mg::bessj0(2.5f));
  EXPECT_EQ(mg::bessj(1, 2.5f), mg::bessj1(2.5f));
  for (float x : {5.0f, 12.0f, 2.0f, 3.0f}) {  // upward (x > 3) and downward (x <= 3)
    EXPECT_EQ(mg::bessj(3, -x), -mg::bessj(3, x)) << x;
    EXPECT_EQ(mg::bessj(2, -x), mg::bessj(2, x)) << x;
  }
}

TEST(MathGeneralBessel, AsymptoticFormKeepsItsPrecisions) {
  // For |x| >= 8: z, y, t, sqrt(2/(pi ax)), cos t, sin t and the product
  // z sin t are single precision; only the polynomials and the final sum
  // are double. Forming z sin t exactly in double changes the rounded
  // result of about one argument in a hundred.
  auto poly = [](std::initializer_list<double> c, double y) {
    double s = 0;
    // Horner's scheme from the highest coefficient down: for {1, 2, 3} and y = 2, s becomes 3,
    // then 2 + 2*3 = 8, then 1 + 2*8 = 17.
    for (auto it = std::rbegin(c); it != std::rend(c); ++it) s = *it + y * s;
    return s;
  };
  auto asym = [&](float x, bool one) {
    const float ax = std::fabs(x), z = 8.0f / ax, y = z * z;
    const float t = ax - (one ? 2.3561945f : 0.7853982f);
    const double r = one ? poly({1.0, 1.83105e-3, -3.516396496e-5, 2.457520174e-6, -2.40337019e-7}, y)
                         : poly({1.0, -1.098628627e-3, 2.734510407e-5, -2.073370639e-6, 2.093887211e-7}, y);
    const double s = one ? poly({4.687499995e-2, -2.002690873e-4, 8.449199096e-6, -8.8228987e-7, 1.05787412e-7}, y)
                         : poly({-1.562499995e-2, 1.430488765e-4, -6.911147651e-6, 7.621095161e-7, -9.34945152e-8}, y);
    // Storing the product in a float rounds it before it is widened for the final sum; folding it
    // into the next line in double would break the exact comparisons.
    const float zs = z * std::sin(t);
    double v = double(std::sqrt(0.63661975f / ax)) * (double(std::cos(t)) * r - double(zs) * s);
    // The formula works on |x|, so the sign is put back for J1, which is odd; J0 is even and needs
    // nothing.
    if (one && x < 0.0f) v = -v;
    return static_cast<float>(v);
  };
  // The arguments run from 8 to 58 in steps of 0.0125, each with both signs. ASSERT_EQ stops at
  // the first difference, which avoids thousands of repeated failures.
  for (int k = 0; k <= 4000; ++k) {
    const float x = 8.0f + 0.0125f * static_cast<float>(k);
    for (float sx : {x, -x}) {
      ASSERT_EQ(mg::bessj0(sx), asym(sx, false)) << "J0(" << sx << ")";
      ASSERT_EQ(mg::bessj1(sx), asym(sx, true)) << "J1(" << sx << ")";
    }
  }
}

TEST(MathGeneralBessel, NegativeOrders) {
  // J(-n) = (-1)^n J(n).
  EXPECT_EQ(mg::bessj(-3, 2.0f), -mg::bessj(3, 2.0f));
  EXPECT_EQ(mg::bessj(-2, 7.0f), mg::bessj(2, 7.0f));
  EXPECT_EQ(mg::bessj(-1, 7.0f), -mg::bessj1(7.0f));
}

TEST(MathGeneralInteger, FactorialGcdLcm) {
  struct F {
    int32_t n, f;
  };
  // The sign of the argument is ignored, so -4 gives 24. 12! = 479001600 is the last factorial
  // that fits 32 bits.
  for (auto c : {F{0, 1}, F{1, 1}, F{-4, 24}, F{5, 120}, F{12, 479001600}}) EXPECT_EQ(mg::factorial(c.n), c.f) << c.n;
  // Beyond 12! the 32-bit product wraps; huge arguments return at once.
  EXPECT_EQ(mg::factorial(13), static_cast<int32_t>(6227020800LL & 0xffffffffLL));
  // The smallest integer has no positive counterpart in 32 bits. Zero agrees with the wrapped
  // product, since 34! and every later factorial is divisible by 2^32.
  EXPECT_EQ(mg::factorial(std::numeric_limits<int32_t>::min()), 0);

  struct G {
    int32_t a, b, r;
  };
  // The remainder takes the sign of the dividend, so (4, -6) passes through -6 % 4 = -2 and ends
  // at -2; callers cannot count on a positive divisor.
  for (auto c : {G{12, 8, 4}, G{5, 3, 1}, G{7, 7, 7}, G{8, 12, 4}, G{4, -6, -2}})
    EXPECT_EQ(mg::pgcd(c.a, c.b), c.r) << c.a << "," << c.b;
  // A zero divisor ends Euclid's loop at once (no division by zero).
  EXPECT_EQ(mg::pgcd(5, 0), 5);
  EXPECT_EQ(mg::pgcd(0, 0), 0);
  // The quotient of these two does not fit 32 bits, which makes the plain % undefined in C++; the
  // expected result is the divisor -1.
  EXPECT_EQ(mg::pgcd(std::numeric_limits<int32_t>::min(), -1), -1);

  // A zero or negative first argument yields the other one here: (0, 5) gives 5 and (-3, 4) gives
  // 4.
  for (auto c : {G{1, 7, 7}, G{0, 5, 5}, G{2, 3, 6}, G{5, 7, 35}, G{4, 6, 12}, G{7, 14, 14}, G{-3, 4, 4}})
    EXPECT_EQ(mg::ppcm(c.a, c.b), c.r) << c.a << "," << c.b;
  // The product 2147441940 still just fits 32 bits, so the expected value itself does not
  // overflow.
  EXPECT_EQ(mg::ppcm(46340, 46341), 46340 * 46341 / mg::pgcd(46340, 46341));
}

TEST(MathGeneralInteger, CoPrime) {
  EXPECT_FALSE(mg::co_prime(iv({2, 4, 6})));
  EXPECT_TRUE(mg::co_prime(iv({3, 5})));
  // Every prime divides 0, so it is the 1 that makes this pair coprime; with two zeros the answer
  // is false.
  EXPECT_TRUE(mg::co_prime(iv({1, 0})));
  EXPECT_FALSE(mg::co_prime(iv({0, 0})));
  EXPECT_FALSE(mg::co_prime(iv({14, 21})));
  EXPECT_TRUE(mg::co_prime(iv({14, 21}), 5));  // only 2, 3 and 5 are tried
  EXPECT_FALSE(mg::co_prime(rt::View1<const int32_t>()));
  EXPECT_FALSE(mg::co_prime(iv({-6, 9})));
}

TEST(MathGeneralInteger, CoPrimeVector) {
  struct C {
    std::vector<int32_t> v, cv;
    int32_t f;
  };
  const std::vector<C> cases = {
      {{4, 6, 8}, {2, 3, 4}, 2},
      {{0, 0, 6}, {0, 0, 1}, 6},
      {{1, 5}, {1, 5}, 1},
      {{-12, 18}, {-2, 3}, 6},
      {{0, 0}, {0, 0}, 1},
      // Beyond the last tabulated prime all 1000 primes are still tried.
      {{8000, 16000}, {1, 2}, 8000},
  };
  for (const auto& c : cases) {
    // The filler values cannot be valid results, so an element or factor left unwritten shows up
    // as a mismatch.
    std::vector<int32_t> cv(c.v.size(), -99);
    int32_t f = -1;
    mg::co_prime_vector(iv(c.v), rt::View1<int32_t>(cv.data(), static_cast<int>(cv.size())), &f);
    EXPECT_EQ(cv, c.cv);
    EXPECT_EQ(f, c.f);
  }
  std::vector<int32_t> v = {9, 27}, cv(2);
  mg::co_prime_vector(iv(v), rt::View1<int32_t>(cv.data(), 2));  // f absent
  EXPECT_EQ(cv, (std::vector<int32_t>{1, 3}));
}

TEST(MathGeneralAngle, Rtan) {
  const double pi = 3.141592653589793;
  struct C {
    double y, x, rad;
  };
  // For (-1, 5e-6) a plain arctangent would differ from -pi/2 by 5e-6, far beyond 1e-14, so a tiny
  // x has to be treated as zero.
  for (auto c : {C{0, 0, 0}, C{1, 0, pi / 2}, C{-1, 5.0e-6, -pi / 2}, C{0, -1, pi}, C{-1, -1, -3 * pi / 4},
                 C{1, 2, std::atan2(1.0, 2.0)}, C{2, 1, std::atan2(2.0, 1.0)}}) {
    double a = 99;
    mg::rtan_dp(c.y, c.x, a);
    EXPECT_NEAR(a, c.rad, 1e-14) << c.y << "," << c.x;
    mg::rtan_dp(c.y, c.x, a, "D");
    EXPECT_NEAR(a, c.rad * 57.29577951308232, 1e-12);
    float af = 99;
    mg::rtan_sp(static_cast<float>(c.y), static_cast<float>(c.x), af, "deg");
    EXPECT_NEAR(af, c.rad * 57.29577951308232, 1e-4);
  }
  double a = 99;
  mg::rtan_dp(-1, -1, a, "anything");  // any text selects degrees
  EXPECT_NEAR(a, -135.0, 1e-12);
  // Both coordinates are within 1e-5 of zero, so the angle is 0 and not the 135 degrees of their
  // direction.
  mg::rtan_dp(9.0e-6, -9.0e-6, a, "D");
  EXPECT_EQ(a, 0.0);
}

TEST(MathGeneralAngle, PythagAndModuloLat) {
  EXPECT_EQ(mg::pythag_dp(3.0, 4.0), 5.0);
  EXPECT_EQ(mg::pythag_sp(-4.0f, 3.0f), 5.0f);
  EXPECT_EQ(mg::pythag_sp(0.0f, 0.0f), 0.0f);
  // Squaring 1e200 would overflow double, so the result stays finite only if the larger side is
  // factored out. The float cases below do the same for squares that underflow (1e-60) or overflow
  // (9e60).
  const double big = mg::pythag_dp(1.0e200, 1.0e200);
  EXPECT_TRUE(std::isfinite(big));
  EXPECT_NEAR(big / 1.0e200, std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(mg::pythag_sp(1.0e-30f, 1.0e-30f) / 1.0e-30f, std::sqrt(2.0f), 1e-6f);
  EXPECT_NEAR(mg::pythag_sp(3.0e30f, 4.0e30f), 5.0e30f, 1e24f);

  // The expected values equal the truncated remainder by 1 after adding 10: -0.25 becomes 9.75 and
  // leaves 0.75, while -11.25 becomes -1.25 and leaves -0.25.
  std::vector<float> u = {-0.25f, 1.5f, 3.0f, 0.0f, -11.25f};
  auto r = mg::modulo_lat(fv(u));
  ASSERT_EQ(r.size(), 5);
  EXPECT_FLOAT_EQ(r(1), 0.75f);
  EXPECT_FLOAT_EQ(r(2), 0.5f);
  EXPECT_EQ(r(3), 0.0f);
  EXPECT_EQ(r(4), 0.0f);
  EXPECT_FLOAT_EQ(r(5), -0.25f);  // below -10 the result lies in (-1, 0]
}
