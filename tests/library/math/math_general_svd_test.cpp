// Singular value decomposition and rank of the general mathematics.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "tests/library/math/math_general_test_util.h"

namespace mg = klvr_math_general;
using math_general_test::expect_reconstructs;
using math_general_test::mess;
using math_general_test::rows;

TEST(MathGeneralSvd, OneByOne) {
  struct C {
    double a, u, w, v;
  };
  // The singular value is not negative, so the sign of the input ends up in v: -1 * 3 * -1 = 3 and
  // -1 * 3 * 1 = -3. The matrix argument is overwritten with u.
  for (auto c : {C{3, -1, 3, -1}, C{-3, -1, 3, 1}}) {
    rt::Array2<double> a(1, 1, c.a), v(1, 1);
    rt::Array1<double> w(1);
    mg::svdcmp_dp(a, w, v);
    EXPECT_FALSE(mg::err_mathgen);
    EXPECT_EQ(a(1, 1), c.u);
    EXPECT_EQ(w(1), c.w);
    EXPECT_EQ(v(1, 1), c.v);
    rt::Array2<float> af(1, 1, float(c.a)), vf(1, 1);
    rt::Array1<float> wf(1);
    mg::svdcmp_sp(af, wf, vf);
    EXPECT_EQ(af(1, 1), float(c.u));
    EXPECT_EQ(wf(1), float(c.w));
    EXPECT_EQ(vf(1, 1), float(c.v));
  }
}

TEST(MathGeneralSvd, DiagonalIsNotSorted) {
  // The singular values come back as 1, 2, not in descending order, so callers cannot take w(1) as
  // the largest. Both factors are minus the identity, and the two signs cancel in the product.
  auto a = rows<double>(2, 2, {1, 0, 0, 2});
  rt::Array2<double> v(2, 2);
  rt::Array1<double> w(2);
  mg::svdcmp_dp(a, w, v);
  EXPECT_EQ(w(1), 1.0);
  EXPECT_EQ(w(2), 2.0);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) {
      EXPECT_EQ(a(i, j), i == j ? -1.0 : 0.0);
      EXPECT_EQ(v(i, j), i == j ? -1.0 : 0.0);
    }
  int32_t r = -1;
  mg::rank_dp(rows<double>(2, 2, {1, 0, 0, 2}), 1.0, r);
  EXPECT_EQ(r, 1);  // a singular value equal to the tolerance is not counted
}

TEST(MathGeneralSvd, ZeroMatrixAndRanks) {
  rt::Array2<double> a(3, 2, 0.0), v(2, 2);
  rt::Array1<double> w(2, 9.0);
  // The 9 in w must be replaced by 0. Even without any non-zero singular value, u and v must get
  // orthonormal columns, here those of the identity.
  mg::svdcmp_dp(a, w, v);
  EXPECT_EQ(w(1), 0.0);
  EXPECT_EQ(w(2), 0.0);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) EXPECT_EQ(a(i, j), i == j ? 1.0 : 0.0);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) EXPECT_EQ(v(i, j), i == j ? 1.0 : 0.0);
  int32_t r = -1;
  rt::Array2<double> z(3, 2, 0.0);
  // The rank counts the values strictly above the tolerance. For two zeros, 0 > 0 counts none and
  // 0 > -1 counts both.
  mg::rank_dp(z, 0.0, r);
  EXPECT_EQ(r, 0);
  mg::rank_dp(z, -1.0, r);
  EXPECT_EQ(r, 2);
  // The second row is twice the first, so the singular values are 5 and 0; the tolerance absorbs
  // what rounding leaves of the 0.
  mg::rank_dp(rows<double>(2, 2, {1, 2, 2, 4}), 1e-10, r);
  EXPECT_EQ(r, 1);
  // The third row is twice the second minus the first, which leaves two independent rows.
  mg::rank_sp(rows<float>(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}), 1e-4f, r);
  EXPECT_EQ(r, 2);
  mg::rank_sp(rows<float>(2, 3, {1, 0, 0, 0, 1, 0}), 0.5f, r);
  EXPECT_EQ(r, 2);
}

TEST(MathGeneralSvd, WideMatrix) {
  // With more columns than rows, w and v still follow the number of columns. One row of length
  // sqrt(9 + 16) = 5 gives the values 5 and 0, and because their order is not fixed the test takes
  // the larger and the smaller.
  auto a = rows<double>(1, 2, {3, 4});
  // The decomposition overwrites its input, so the reconstruction needs a copy made beforehand.
  const auto a0 = a;
  rt::Array2<double> v(2, 2);
  rt::Array1<double> w(2);
  mg::svdcmp_dp(a, w, v);
  EXPECT_FALSE(mg::err_mathgen);
  const double big = std::max(w(1), w(2)), small = std::min(w(1), w(2));
  EXPECT_NEAR(big, 5.0, 1e-14);
  EXPECT_NEAR(small, 0.0, 1e-14);
  expect_reconstructs(a0, a, w, v, 1e-14);
  // Also a wide single-precision case.
  auto f = rows<float>(2, 4, {1, -2, 0.5f, 3, 0, 4, -1, 2});
  const auto f0 = f;
  rt::Array2<float> vf(4, 4);
  rt::Array1<float> wf(4);
  mg::svdcmp_sp(f, wf, vf);
  EXPECT_FALSE(mg::err_mathgen);
  expect_reconstructs(f0, f, wf, vf, 1e-5);
}

TEST(MathGeneralSvd, EmptyShapes) {
  rt::Array2<double> a(3, 0), v(0, 0);
  rt::Array1<double> w;
  mg::svdcmp_dp(a, w, v);
  EXPECT_FALSE(mg::err_mathgen);
  int32_t r = -1;
  mg::rank_dp(a, 0.0, r);
  EXPECT_EQ(r, 0);

  // Without rows there is nothing to decompose, but w and v still have two columns to fill: zeros
  // and the identity must replace the preset 5.
  rt::Array2<double> m0(0, 2), v2(2, 2, 5.0);
  rt::Array1<double> w2(2, 5.0);
  mg::svdcmp_dp(m0, w2, v2);
  EXPECT_FALSE(mg::err_mathgen);
  EXPECT_EQ(w2(1), 0.0);
  EXPECT_EQ(w2(2), 0.0);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) EXPECT_EQ(v2(i, j), i == j ? 1.0 : 0.0);
  mg::rank_dp(m0, 0.0, r);
  EXPECT_EQ(r, 0);
}

// For two columns, w needs length 2 and v the shape 2 x 2. The preset 7 and the unchanged a(1, 2)
// show that the shapes are checked before anything is written.
TEST(MathGeneralSvd, DimensionErrorsLeaveArraysAlone) {
  auto a = rows<double>(2, 2, {1, 2, 3, 4});
  rt::Array2<double> v(2, 2, 7.0), v3(2, 3, 7.0);
  rt::Array1<double> w3(3, 7.0), w(2, 7.0);
  mg::svdcmp_dp(a, w3, v);
  EXPECT_TRUE(mg::err_mathgen);
  EXPECT_EQ(mg::err_mathgen_mess, mess(" => Physical dimensions of arguments in SVDcmp_dp are not compatible "));
  mg::svdcmp_dp(a, w, v3);
  EXPECT_TRUE(mg::err_mathgen);
  EXPECT_EQ(a(1, 2), 2.0);
  EXPECT_EQ(w(1), 7.0);
  EXPECT_EQ(v3(2, 3), 7.0);
  rt::Array2<float> af(2, 2, 1.0f), vf(3, 3);
  rt::Array1<float> wf(2);
  mg::svdcmp_sp(af, wf, vf);
  EXPECT_EQ(mg::err_mathgen_mess, mess(" => Physical dimensions of arguments in SVDcmp_sp are not compatible "));
  // A successful call clears the state again.
  mg::svdcmp_dp(a, w, v);
  EXPECT_FALSE(mg::err_mathgen);
  EXPECT_EQ(mg::err_mathgen_mess, std::string(150, ' '));
}

// Comparisons with NaN are false, so a convergence test may never be met and the iteration needs a
// limit. Both outcomes are accepted, but a reported failure must carry the convergence text and
// leave the rank at 0.
TEST(MathGeneralSvd, NonFiniteInputFailsCleanly) {
  auto a = rows<double>(2, 2, {1, std::nan(""), 3, 4});
  rt::Array2<double> v(2, 2);
  rt::Array1<double> w(2);
  mg::svdcmp_dp(a, w, v);  // must return, whatever it reports
  int32_t r = -1;
  mg::rank_dp(rows<double>(2, 2, {1, std::nan(""), 3, 4}), 0.0, r);
  if (mg::err_mathgen) {
    EXPECT_EQ(mg::err_mathgen_mess, mess(" => SVDcmp_dp: convergence not reached ! "));
    EXPECT_EQ(r, 0);
  }
  auto inf = rows<float>(2, 2, {1, INFINITY, 3, 4});
  rt::Array2<float> vf(2, 2);
  rt::Array1<float> wf(2);
  // For infinity no result is checked; the call has to come back.
  mg::svdcmp_sp(inf, wf, vf);
}

TEST(MathGeneralSvd, StridedViews) {
  // Decompose the transpose of a stored matrix, through a view.
  auto s = rows<double>(2, 3, {1, 2, 0, -1, 1, 3});
  // This plain copy of the transpose is made before the call, because the call writes u through
  // the view into s.
  rt::Array2<double> t(3, 2);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) t(i, j) = s(j, i);
  rt::Array2<double> v(2, 2);
  rt::Array1<double> w(2);
  mg::svdcmp_dp(s.view().transposed(), w, v);
  EXPECT_FALSE(mg::err_mathgen);
  rt::Array2<double> u(3, 2);
  // Through the transposed view, element (i, j) of u lies in s(j, i), so it is read back with the
  // indices exchanged.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) u(i, j) = s(j, i);
  expect_reconstructs(t, u, w, v, 1e-13);
}
