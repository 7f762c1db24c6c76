// Symmetric and Hermitian eigenproblems of the general mathematics.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "tests/library/math/math_general_test_util.h"

namespace mg = klvr_math_general;
using math_general_test::mess;
using math_general_test::rows;
using C = mg::cmplx;

namespace {

// |<u, v>| for complex columns: 1 when parallel up to a unit factor.
float overlap(rt::View1<const C> u, std::initializer_list<C> v) {
  C s(0, 0);
  int i = 1;
  for (C x : v) s += std::conj(u(i++)) * x;
  return std::abs(s);
}

}  // namespace

TEST(MathGeneralEigen, DiagonalMatrixSortsColumns) {
  rt::Mat3<float> a = rt::Mat3<float>::rows(1, 0, 0, 0, 3, 0, 0, 0, 2);
  std::vector<float> val(3);
  rt::Mat3<float> vec;
  mg::diagonalize_symm(a, 3, rt::View1<float>(val.data(), 3), vec.view());
  EXPECT_FALSE(mg::err_mathgen);
  EXPECT_EQ(val, (std::vector<float>{3, 2, 1}));
  EXPECT_EQ(vec, rt::Mat3<float>::rows(0, 0, 1, 1, 0, 0, 0, 1, 0));
}

TEST(MathGeneralEigen, TwoByTwoAndLowerTriangleOnly) {
  for (auto a : {rows<float>(2, 2, {2, 1, 1, 2}), rows<float>(2, 2, {2, 5, 1, 2})}) {
    std::vector<float> val(2);
    rt::Array2<float> vec(2, 2);
    mg::diagonalize_symm(a, 2, rt::View1<float>(val.data(), 2), vec.view());
    EXPECT_NEAR(val[0], 3.0f, 1e-6f);
    EXPECT_NEAR(val[1], 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(vec(1, 1)), 1.0f / std::sqrt(2.0f), 1e-6f);
    EXPECT_NEAR(vec(1, 1), vec(2, 1), 1e-6f);
    // Without vectors the same values.
    std::vector<float> v2(2);
    mg::diagonalize_symm(a, 2, rt::View1<float>(v2.data(), 2));
    EXPECT_NEAR(v2[0], 3.0f, 1e-6f);
    EXPECT_NEAR(v2[1], 1.0f, 1e-6f);
  }
}

TEST(MathGeneralEigen, OrderOneAndLongVal) {
  auto a = rows<float>(1, 1, {-4.5f});
  std::vector<float> val(4, 9.0f);
  rt::Array2<float> vec(2, 2, 7.0f);
  mg::diagonalize_symm(a, 1, rt::View1<float>(val.data(), 4), vec.view());
  EXPECT_EQ(val, (std::vector<float>{-4.5f, 0, 0, 0}));
  EXPECT_EQ(vec(1, 1), 1.0f);
  EXPECT_EQ(vec(2, 2), 7.0f);  // only vec(1:n, 1:n) is written
}

TEST(MathGeneralEigen, DimensionErrors) {
  auto a = rows<float>(2, 2, {1, 0, 0, 1});
  std::vector<float> val(3, 9.0f);
  rt::Array2<float> vec(3, 3, 7.0f);
  mg::diagonalize_symm(a, 3, rt::View1<float>(val.data(), 3), vec.view());
  EXPECT_TRUE(mg::err_mathgen);
  EXPECT_EQ(mg::err_mathgen_mess, mess(" Diagonalize_SYMM: Error in dimension of input matrix: A(m,m) with m < n "));
  EXPECT_EQ(val, (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(vec(1, 1), 7.0f);
  // A successful call afterwards clears the state.
  mg::diagonalize_symm(a, 2, rt::View1<float>(val.data(), 3));
  EXPECT_FALSE(mg::err_mathgen);
  EXPECT_EQ(mg::err_mathgen_mess, std::string(150, ' '));

  auto h = rows<C>(2, 3, {C(1), C(0), C(0), C(0), C(1), C(0)});
  mg::diagonalize_herm(h, 3, rt::View1<float>(val.data(), 3));
  EXPECT_TRUE(mg::err_mathgen);
  EXPECT_EQ(mg::err_mathgen_mess, mess(" Diagonalize_HERM: Error in dimension of input matrix: A(m,m) with m < n "));
  // n = 0: nothing to do, no error.
  val.assign(3, 5.0f);
  mg::diagonalize_symm(a, 0, rt::View1<float>(val.data(), 3));
  EXPECT_FALSE(mg::err_mathgen);
  EXPECT_EQ(val, (std::vector<float>{0, 0, 0}));
}

TEST(MathGeneralEigen, Hermitian) {
  auto a = rows<C>(2, 2, {C(2, 0), C(0, 1), C(0, -1), C(2, 0)});
  std::vector<float> val(2);
  rt::Array2<C> vec(2, 2);
  mg::diagonalize_herm(a, 2, rt::View1<float>(val.data(), 2), vec.view());
  EXPECT_NEAR(val[0], 3.0f, 1e-6f);
  EXPECT_NEAR(val[1], 1.0f, 1e-6f);
  const float r = 1.0f / std::sqrt(2.0f);
  // A x = 3 x for x = (1, -i)/sqrt 2 up to a unit factor (equivalently (-1, i)/sqrt 2).
  EXPECT_NEAR(overlap(vec.view().col(1), {C(-r, 0), C(0, r)}), 1.0f, 1e-6f);
  EXPECT_NEAR(overlap(vec.view().col(2), {C(r, 0), C(0, r)}), 1.0f, 1e-6f);

  auto d = rows<C>(2, 2, {C(1), C(0), C(0), C(3)});
  mg::diagonalize_herm(d, 2, rt::View1<float>(val.data(), 2), vec.view());
  EXPECT_EQ(val, (std::vector<float>{3, 1}));
  EXPECT_EQ(vec(1, 1), C(0, 0));
  EXPECT_EQ(vec(2, 1), C(0, 1));
  EXPECT_EQ(vec(1, 2), C(1, 0));
  EXPECT_EQ(vec(2, 2), C(0, 0));
}

TEST(MathGeneralEigen, EigsrtTiesAndModes) {
  std::vector<float> d = {1, 2, 2};
  rt::Mat3<float> v = rt::Mat3<float>::rows(1, 2, 3, 1, 2, 3, 1, 2, 3);
  const rt::Mat3<float> v0 = v;
  mg::eigsrt(rt::View1<float>(d.data(), 3), v, 3, 0);
  EXPECT_EQ(d, (std::vector<float>{2, 2, 1}));
  EXPECT_EQ(v, v0);
  d = {1, 2, 2};
  mg::eigsrt(rt::View1<float>(d.data(), 3), v, 3, 1);
  EXPECT_EQ(d, (std::vector<float>{2, 2, 1}));
  EXPECT_EQ(v(1, 1), 3.0f);  // the last of the equal values wins
  EXPECT_EQ(v(1, 3), 1.0f);
}

TEST(MathGeneralEigen, BuildingBlocks) {
  // Already tridiagonal with e all zero: no iteration, d unchanged.
  std::vector<float> d = {4, -1, 2}, e = {0, 0, 0};
  mg::err_mathgen = true;
  mg::tqli1(rt::View1<float>(d.data(), 3), rt::View1<float>(e.data(), 3), 3);
  EXPECT_FALSE(mg::err_mathgen);
  EXPECT_EQ(d, (std::vector<float>{4, -1, 2}));

  // tred2 gives an orthogonal Q with Q^T A Q tridiagonal.
  auto a = rows<float>(4, 4, {4, 1, -2, 2, 1, 2, 0, 1, -2, 0, 3, -2, 2, 1, -2, -1});
  auto q = a;
  std::vector<float> dd(4), ee(4);
  mg::tred2(q, 4, rt::View1<float>(dd.data(), 4), rt::View1<float>(ee.data(), 4));
  EXPECT_EQ(ee[0], 0.0f);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      float t = 0, o = 0;
      for (int k = 1; k <= 4; ++k) {
        o += q(k, i) * q(k, j);
        for (int l = 1; l <= 4; ++l) t += q(k, i) * a(k, l) * q(l, j);
      }
      EXPECT_NEAR(o, i == j ? 1.0f : 0.0f, 1e-6f);
      const float want = i == j ? dd[i - 1] : (std::abs(i - j) == 1 ? ee[std::max(i, j) - 1] : 0.0f);
      EXPECT_NEAR(t, want, 1e-5f) << i << "," << j;
    }
  // tred1 gives the same tridiagonal form and keeps the strict upper triangle.
  auto b = a;
  b(1, 4) = 99.0f;
  std::vector<float> d1(4), e1(4);
  mg::tred1(b, 4, rt::View1<float>(d1.data(), 4), rt::View1<float>(e1.data(), 4));
  EXPECT_EQ(b(1, 4), 99.0f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(d1[i], dd[i], 1e-5f);
    EXPECT_NEAR(e1[i], ee[i], 1e-5f);
  }
  // tqli2 on Q gives the eigenvectors: A z = d z.
  mg::tqli2(rt::View1<float>(dd.data(), 4), rt::View1<float>(ee.data(), 4), 4, q);
  EXPECT_FALSE(mg::err_mathgen);
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) {
      float s = 0;
      for (int k = 1; k <= 4; ++k) s += a(i, k) * q(k, j);
      EXPECT_NEAR(s, dd[j - 1] * q(i, j), 1e-5f);
    }
}

TEST(MathGeneralEigen, NonConvergenceIsReportedAndTheLoopCompletes) {
  // A NaN element never lets the off-diagonal test succeed.
  std::vector<float> d = {1, std::nanf(""), 3}, e = {0, 1, 1};
  mg::tqli1(rt::View1<float>(d.data(), 3), rt::View1<float>(e.data(), 3), 3);
  EXPECT_TRUE(mg::err_mathgen);
  EXPECT_EQ(mg::err_mathgen_mess, mess(" Too many iterations in TQLI1"));
  std::vector<float> d2 = {1, std::nanf(""), 3}, e2 = {0, 1, 1};
  rt::Mat3<float> z = rt::Mat3<float>::identity();
  mg::tqli2(rt::View1<float>(d2.data(), 3), rt::View1<float>(e2.data(), 3), 3, z);
  EXPECT_EQ(mg::err_mathgen_mess, mess(" Too many iterations in TQLI2"));
  // The driver keeps the message and still returns sorted values.
  auto a = rows<float>(2, 2, {1, 0, std::nanf(""), 1});
  std::vector<float> val(2);
  mg::diagonalize_symm(a, 2, rt::View1<float>(val.data(), 2));
  EXPECT_TRUE(mg::err_mathgen);
  EXPECT_EQ(mg::err_mathgen_mess, mess(" Too many iterations in TQLI1"));
}

TEST(MathGeneralEigen, HermitianRepeatedEigenvaluesGiveABasis) {
  // 2 I, and A = U diag(5, 5, 1) U^H with a unitary U that mixes real and
  // imaginary parts: the eigenvectors must be orthonormal (not one direction
  // returned twice) and satisfy A x = val x.
  const float s = 1.0f / std::sqrt(3.0f);
  // Columns of U: unitary (a scaled complex Fourier matrix).
  const C w(-0.5f, std::sqrt(3.0f) / 2.0f), w2 = w * w;
  rt::Array2<C> u(3, 3);
  const C entries[3][3] = {{C(1), C(1), C(1)}, {C(1), w, w2}, {C(1), w2, w2 * w2}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) u(i, j) = entries[i - 1][j - 1] * s;
  const float lam[3] = {5, 5, 1};
  rt::Array2<C> a3(3, 3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      C t(0, 0);
      for (int k = 1; k <= 3; ++k) t += u(i, k) * lam[k - 1] * std::conj(u(j, k));
      a3(i, j) = t;
    }
  rt::Array2<C> a2(2, 2, C(0, 0));
  a2(1, 1) = a2(2, 2) = C(2, 0);
  for (auto* a : {&a2, &a3}) {
    const int n = a->rows();
    std::vector<float> val(n);
    rt::Array2<C> vec(n, n);
    mg::diagonalize_herm(*a, n, rt::View1<float>(val.data(), n), vec.view());
    EXPECT_FALSE(mg::err_mathgen);
    for (int p = 1; p <= n; ++p) {
      for (int q = 1; q <= n; ++q) {
        C dot(0, 0);
        for (int r = 1; r <= n; ++r) dot += std::conj(vec(r, p)) * vec(r, q);
        EXPECT_NEAR(std::abs(dot), p == q ? 1.0f : 0.0f, 1e-5f) << "n=" << n << " " << p << "," << q;
      }
      for (int r = 1; r <= n; ++r) {
        C ax(0, 0);
        for (int k = 1; k <= n; ++k) ax += (*a)(r, k) * vec(k, p);
        EXPECT_NEAR(std::abs(ax - val[p - 1] * vec(r, p)), 0.0f, 1e-5f);
      }
    }
  }
}
