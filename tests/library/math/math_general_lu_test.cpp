// LU decomposition, determinants, inversion and linear dependence of the
// general mathematics.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "tests/library/math/math_general_test_util.h"

namespace mg = klvr_math_general;
using math_general_test::cv;
using math_general_test::mess;
using math_general_test::rows;
using C = mg::cmplx;

TEST(MathGeneralLu, ExchangeAtFirstStep) {
  auto a = rows<float>(2, 2, {0, 1, 1, 0});
  float parity = 0;
  bool singular = true;
  std::vector<int32_t> piv(2, -1);
  mg::lu_decomp(a, parity, singular, rt::View1<int32_t>(piv.data(), 2));
  EXPECT_FALSE(singular);
  EXPECT_EQ(parity, -1.0f);
  EXPECT_EQ(piv, (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(a(1, 1), 1.0f);
  EXPECT_EQ(a(1, 2), 0.0f);
  EXPECT_EQ(a(2, 1), 0.0f);
  EXPECT_EQ(a(2, 2), 1.0f);
  float det = 0;
  mg::determinant_r(rows<float>(2, 2, {0, 1, 1, 0}), 2, det);
  EXPECT_EQ(det, -1.0f);
}

TEST(MathGeneralLu, SingularPivotAndZeroRow) {
  auto a = rows<float>(2, 2, {1, 2, 2, 4});
  float parity = 0;
  bool singular = false;
  std::vector<int32_t> piv(2, -1);
  mg::lu_decomp(a, parity, singular, rt::View1<int32_t>(piv.data(), 2));
  EXPECT_TRUE(singular);
  EXPECT_EQ(piv[0], 1);  // equal scaled candidates: the first wins
  EXPECT_EQ(parity, 1.0f);
  EXPECT_EQ(a(2, 2), 1.0e-20f);
  EXPECT_EQ(a(2, 1), 2.0f);  // column 1 fully reduced
  float det = 5;
  mg::determinant_r(rows<float>(2, 2, {1, 2, 2, 4}), 2, det);
  EXPECT_EQ(det, 0.0f);

  // A row of zeros: reported before any elimination, a and piv untouched.
  auto z = rows<float>(3, 3, {2, 1, 0, 0, 0, 0, 1, 3, 4});
  const auto z0 = z;
  std::vector<int32_t> pz(3, -7);
  parity = -1;
  mg::lu_decomp(z, parity, singular, rt::View1<int32_t>(pz.data(), 3));
  EXPECT_TRUE(singular);
  EXPECT_EQ(parity, 1.0f);
  EXPECT_EQ(pz, (std::vector<int32_t>{-7, -7, -7}));
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(z(i, j), z0(i, j));
}

TEST(MathGeneralLu, ExtraColumnsArePermutedNotReduced) {
  // Scales over all columns: the large extra entry of row 1 makes row 2
  // the pivot although |a(1,1)| > |a(2,1)|.
  auto a = rows<float>(2, 3, {2, 1, 1000, 1, 1, 0});
  float parity;
  bool singular;
  mg::lu_decomp(a, parity, singular);
  EXPECT_FALSE(singular);
  EXPECT_EQ(parity, -1.0f);
  EXPECT_EQ(a(1, 3), 0.0f);
  EXPECT_EQ(a(2, 3), 1000.0f);
  EXPECT_EQ(a(2, 1), 2.0f);
  EXPECT_EQ(a(2, 2), -1.0f);
}

TEST(MathGeneralLu, SolveWithPermutationAndLeadingZeros) {
  auto a = rows<float>(3, 3, {1, 2, 3, 2, -1, 1, 3, 0, -1});
  float parity;
  bool singular;
  std::vector<int32_t> piv(3);
  mg::lu_decomp(a, parity, singular, rt::View1<int32_t>(piv.data(), 3));
  ASSERT_FALSE(singular);
  // x = (1, -2, 3): b = A x.
  std::vector<float> b = {6, 7, 0};
  mg::lu_backsub(a, cv(piv), rt::View1<float>(b.data(), 3));
  EXPECT_NEAR(b[0], 1.0f, 1e-6f);
  EXPECT_NEAR(b[1], -2.0f, 1e-6f);
  EXPECT_NEAR(b[2], 3.0f, 1e-6f);
  // A right-hand side whose permuted leading elements are zero.
  std::vector<float> z = {0, 0, 0};
  mg::lu_backsub(a, cv(piv), rt::View1<float>(z.data(), 3));
  for (float v : z) EXPECT_EQ(v, 0.0f);
}

TEST(MathGeneralLu, Determinants) {
  float d = 0;
  mg::determinant_r(rt::View2<const float>(), 0, d);
  EXPECT_EQ(d, 1.0f);
  mg::determinant_c(rt::View2<const C>(), 0, d);
  EXPECT_EQ(d, 1.0f);
  mg::determinant_c(rows<C>(1, 1, {C(0, 1)}), 1, d);
  EXPECT_FLOAT_EQ(d, 1.0f);
  mg::determinant_c(rows<C>(1, 1, {C(3, 4)}), 1, d);
  EXPECT_FLOAT_EQ(d, 25.0f);
  // det [[1, i], [2, 3]] = 3 - 2i, |.|^2 = 13.
  mg::determinant_c(rows<C>(2, 2, {C(1, 0), C(0, 1), C(2, 0), C(3, 0)}), 2, d);
  EXPECT_NEAR(d, 13.0f, 1e-5f);
  // The leading block of a larger array only.
  auto big = rows<float>(3, 3, {2, 0, 9, 0, -3, 9, 9, 9, 9});
  mg::determinant_r(big, 2, d);
  EXPECT_FLOAT_EQ(d, -6.0f);
  // Overflow of the product goes to infinity, not to a wrong finite value.
  rt::Array2<float> h(4, 4, 0.0f);
  for (int i = 1; i <= 4; ++i) h(i, i) = 1.0e10f;
  mg::determinant_r(h, 4, d);
  EXPECT_TRUE(std::isinf(d));
}

TEST(MathGeneralLu, InvertMatrix) {
  rt::Array2<float> b(2, 2);
  bool singular = true;
  std::vector<int32_t> piv(2);
  mg::invert_matrix(rows<float>(2, 2, {4, 7, 2, 6}), b, singular, rt::View1<int32_t>(piv.data(), 2));
  EXPECT_FALSE(singular);
  const float want[2][2] = {{0.6f, -0.7f}, {-0.2f, 0.4f}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) EXPECT_NEAR(b(i, j), want[i - 1][j - 1], 1e-6f);
  EXPECT_EQ(piv, (std::vector<int32_t>{1, 2}));

  // Determinant 1e-32 is not above 1e-30: singular, b = the factors.
  auto tiny = rows<float>(2, 2, {1.0e-16f, 0, 0, 1.0e-16f});
  mg::invert_matrix(tiny, b, singular);
  EXPECT_TRUE(singular);
  EXPECT_EQ(b(1, 1), 1.0e-16f);
  EXPECT_EQ(b(2, 2), 1.0e-16f);
  EXPECT_EQ(b(1, 2), 0.0f);

  // A zero row: singular at once; piv carries "no exchange" entries.
  piv = {-5, -5};
  mg::invert_matrix(rows<float>(2, 2, {0, 0, 1, 2}), b, singular, rt::View1<int32_t>(piv.data(), 2));
  EXPECT_TRUE(singular);
  EXPECT_EQ(piv, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(b(2, 2), 2.0f);
}

TEST(MathGeneralLu, MatinvGaussJordan) {
  auto a = rows<float>(2, 2, {4, 7, 2, 6});
  mg::matinv(a, 2);
  const float want[2][2] = {{0.6f, -0.7f}, {-0.2f, 0.4f}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) EXPECT_NEAR(a(i, j), want[i - 1][j - 1], 1e-6f);

  auto p = rows<float>(2, 2, {0, 1, 1, 0});
  mg::matinv(p, 2);
  EXPECT_EQ(std::fabs(p(1, 1)), 0.0f);
  EXPECT_EQ(p(1, 2), 1.0f);
  EXPECT_EQ(p(2, 1), 1.0f);
  EXPECT_EQ(std::fabs(p(2, 2)), 0.0f);

  // Only the leading n x n block of a larger array.
  auto m = rows<float>(3, 3, {2, 0, 5, 0, 4, 5, 5, 5, 5});
  mg::matinv(m, 2);
  EXPECT_FLOAT_EQ(m(1, 1), 0.5f);
  EXPECT_FLOAT_EQ(m(2, 2), 0.25f);
  EXPECT_EQ(m(3, 3), 5.0f);
  EXPECT_EQ(m(1, 3), 5.0f);
  mg::matinv(m, 0);  // nothing to do

  // A 3 x 3 case needing row and column exchanges.
  auto g = rows<float>(3, 3, {1, 2, 0, 0, 1, 9, 3, 0, 1});
  auto g0 = g;
  mg::matinv(g, 3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      float s = 0;
      for (int k = 1; k <= 3; ++k) s += g0(i, k) * g(k, j);
      EXPECT_NEAR(s, i == j ? 1.0f : 0.0f, 1e-5f) << i << "," << j;
    }
}

TEST(MathGeneralLinearDependence, RealAndInteger) {
  auto b = rows<float>(1, 3, {1, 0, 0});
  bool r = false;
  std::vector<float> x1 = {0, 1, 0}, x2 = {2, 0, 0};
  mg::linear_dependentr(cv(x1), 3, b, 1, 3, r);
  EXPECT_FALSE(r);
  EXPECT_FALSE(mg::err_mathgen);
  mg::linear_dependentr(cv(x2), 3, b, 1, 3, r);
  EXPECT_TRUE(r);

  // Column test: the vector against the columns of a 3 x 2 matrix.
  auto bi = rows<int32_t>(3, 2, {1, 0, 0, 1, 1, 1});
  std::vector<int32_t> in = {2, 3, 5}, out = {1, 1, 0};
  mg::linear_dependenti(cv(in), 3, bi, 3, 2, r);
  EXPECT_TRUE(r);
  mg::linear_dependenti(cv(out), 3, bi, 3, 2, r);
  EXPECT_FALSE(r);
  // Dependent rows make every vector dependent.
  auto dep = rows<float>(2, 3, {1, 2, 3, 2, 4, 6});
  std::vector<float> e3 = {0, 0, 1};
  mg::linear_dependentr(cv(e3), 3, dep, 2, 3, r);
  EXPECT_TRUE(r);
}

TEST(MathGeneralLinearDependence, Complex) {
  auto b = rows<C>(1, 2, {C(1, 0), C(0, 1)});
  bool r = false;
  std::vector<C> times_i = {C(0, 1), C(-1, 0)}, conj = {C(1, 0), C(0, -1)};
  mg::linear_dependentc(cv(times_i), 2, b, 1, 2, r);
  EXPECT_TRUE(r);
  mg::linear_dependentc(cv(conj), 2, b, 1, 2, r);
  EXPECT_FALSE(r);
  // Column test.
  auto bc = rows<C>(2, 1, {C(1, 1), C(0, 2)});
  std::vector<C> mult = {C(0, 2), C(-2, 2)}, other = {C(1, 0), C(1, 0)};  // mult = (1 + i) column
  mg::linear_dependentc(cv(mult), 2, bc, 2, 1, r);
  EXPECT_TRUE(r);
  mg::linear_dependentc(cv(other), 2, bc, 2, 1, r);
  EXPECT_FALSE(r);
}

// A complex multiple of a row whose values were rounded to single precision
// (as a basis function built in double and stored in float is) depends on
// it, whatever the row's size; a row of another direction does not.
TEST(MathGeneralLinearDependence, RoundedComplexMultiplesOfLargeRows) {
  for (const double size : {0.3, 1.0, 4.0, 12.0, 60.0}) {
    for (int t = 0; t < 12; ++t) {
      const int n = 18;
      const std::complex<double> c(std::cos(2 * M_PI * t / 12.0), std::sin(2 * M_PI * t / 12.0));
      std::vector<C> row(n), multiple(n), other(n);
      for (int j = 0; j < n; ++j) {
        const std::complex<double> v(size * std::cos(0.7 * j + t), size * std::sin(1.3 * j * j));
        row[static_cast<std::size_t>(j)] = C(static_cast<float>(v.real()), static_cast<float>(v.imag()));
        const std::complex<double> w = c * v;
        multiple[static_cast<std::size_t>(j)] = C(static_cast<float>(w.real()), static_cast<float>(w.imag()));
        other[static_cast<std::size_t>(j)] = C(static_cast<float>(size * std::sin(0.4 * j)), 0.0f);
      }
      rt::Array2<C> b(1, n);
      for (int j = 1; j <= n; ++j) b(1, j) = row[static_cast<std::size_t>(j - 1)];
      bool r = false;
      mg::linear_dependentc(cv(multiple), n, b, 1, n, r);
      EXPECT_TRUE(r) << "size " << size << ", phase " << t << "/12";
      mg::linear_dependentc(cv(other), n, b, 1, n, r);
      EXPECT_FALSE(r) << "size " << size << ", phase " << t << "/12";
    }
  }
}

TEST(MathGeneralLinearDependence, ShortcutsAndErrors) {
  auto sq = rows<float>(2, 2, {1, 0, 0, 1});
  std::vector<float> x = {1, 1}, x3 = {1, 1, 1};
  bool r = false;
  mg::err_mathgen = true;
  mg::linear_dependentr(cv(x), 2, sq, 2, 2, r);  // nx = nr = nc: true at once
  EXPECT_TRUE(r);
  EXPECT_FALSE(mg::err_mathgen);

  r = false;
  mg::linear_dependentr(cv(x3), 3, sq, 2, 2, r);  // nx equals neither nr nor nc
  EXPECT_TRUE(r);
  EXPECT_TRUE(mg::err_mathgen);
  EXPECT_EQ(mg::err_mathgen_mess, mess(" Linear_DependentR: input dimension of vector incompatible with matrix"));

  struct Bad {
    int nx, nr, nc;
  };
  for (auto c : {Bad{2, 3, 2}, Bad{2, 2, 3}, Bad{3, 2, 2}, Bad{2, -1, 2}}) {
    r = false;
    mg::linear_dependentr(cv(x), c.nx, sq, c.nr, c.nc, r);
    EXPECT_TRUE(r);
    EXPECT_EQ(mg::err_mathgen_mess, mess(" Linear_DependentR: Error in dimension of input matrix or vector"));
  }
  std::vector<int32_t> ix = {1, 2};
  rt::Array2<int32_t> ib(1, 2, 1);
  mg::linear_dependenti(cv(ix), 2, ib, 2, 2, r);
  EXPECT_EQ(mg::err_mathgen_mess, mess(" Linear_DependentI: Error in dimension of input matrix or vector"));
  std::vector<int32_t> ix3 = {1, 2, 3};
  mg::linear_dependenti(cv(ix3), 3, ib, 1, 2, r);
  EXPECT_EQ(mg::err_mathgen_mess, mess(" Linear_DependentI: input dimension of vector incompatible with matrix"));
  std::vector<C> cx = {C(1, 0)};
  rt::Array2<C> cb(1, 1);
  mg::linear_dependentc(cv(cx), 1, cb, 1, 2, r);
  EXPECT_EQ(mg::err_mathgen_mess, mess(" Linear_DependentC: Error in dimension of input matrix or vector"));

  // No rows to compare with: a non-zero vector is independent.
  rt::Array2<float> none(0, 3);
  std::vector<float> v = {0, 0, 2.0e-6f}, zero = {0, 0, 0};
  mg::linear_dependentr(cv(v), 3, none, 0, 3, r);
  EXPECT_FALSE(r);
  mg::linear_dependentr(cv(zero), 3, none, 0, 3, r);
  EXPECT_TRUE(r);
}
