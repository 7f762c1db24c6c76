// Vector and matrix helpers of the general mathematics.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "library/math/math_general.h"
#include "tests/library/math/math_general_test_util.h"

namespace mg = klvr_math_general;
using math_general_test::cv;
using math_general_test::mv;

namespace {

// The mismatch result is compared exactly, so this literal has to round to the smallest normal
// float. It is positive, so a caller that tests for zero or a negative value does not notice it.
constexpr float kMismatch = 1.1754944e-38f;

}  // namespace

TEST(MathGeneralVector, EqualityWithTolerance) {
  // The tolerance is state shared by the whole module, so the test sets it before relying on it.
  mg::set_epsg_default();
  // The two differences, about 0.000009 and 0.00002, lie on either side of the default tolerance.
  std::vector<float> a = {1, 2}, b = {1.000009f, 2}, c = {1.00002f, 2};
  EXPECT_TRUE(mg::equal_vector_r(cv(a), cv(b), 2));
  EXPECT_FALSE(mg::equal_vector_r(cv(a), cv(c), 2));
  // With n = 0 no element is compared, and the vectors count as equal.
  EXPECT_TRUE(mg::equal_vector_r(cv(a), cv(c), 0));
  std::vector<int32_t> ia = {1, 2, 3}, ib = {1, 2, 4};
  EXPECT_TRUE(mg::equal_vector_i(cv(ia), cv(ib), 2));
  EXPECT_FALSE(mg::equal_vector_i(cv(ia), cv(ib), 3));

  // Matrices that differ only outside the leading block.
  rt::Mat3<int32_t> m1 = rt::Mat3<int32_t>::identity(), m2 = m1;
  // Element (3, 1) lies outside the leading 2 x 2 block, so the difference counts only for n = 3.
  m2(3, 1) = 7;
  EXPECT_TRUE(mg::equal_matrix_i(m1, m2, 2));
  EXPECT_FALSE(mg::equal_matrix_i(m1, m2, 3));
  rt::Mat3<float> r1 = rt::Mat3<float>::identity(), r2 = r1;
  r2(2, 2) = 1.000005f;
  EXPECT_TRUE(mg::equal_matrix_r(r1, r2, 3));
  r2(1, 3) = 0.001f;
  EXPECT_FALSE(mg::equal_matrix_r(r1, r2, 3));
}

TEST(MathGeneralVector, CoLinear) {
  mg::set_epsg_default();
  struct C {
    std::vector<int32_t> a, b;
    bool r;
  };
  // The ratio may be negative, as in {2, 4} and {-1, -2}. Two zero vectors count as co-linear, but
  // a zero vector and a non-zero one do not.
  const std::vector<C> cases = {
      {{2, 4, 6}, {1, 2, 3}, true},  {{2, 4}, {-1, -2}, true},
      {{0, 2, 4}, {0, 1, 2}, true},  {{0, 2, 4}, {1, 2, 4}, false},  // first non-zero elements at different places
      {{1, 2, 3}, {1, 2, 4}, false}, {{0, 0}, {0, 0}, true},         // nothing to take a ratio from
      {{0, 0}, {0, 3}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(mg::co_linear_i(cv(c.a), cv(c.b), static_cast<int>(c.a.size())), c.r);
  std::vector<float> ra = {1, 2, 3}, rb = {2, 4, 6.00001f}, rc = {2, 4, 6.1f};
  EXPECT_TRUE(mg::co_linear_r(cv(ra), cv(rb), 3));
  EXPECT_FALSE(mg::co_linear_r(cv(ra), cv(rc), 3));
  // The third elements, 3 and 6.1, are what breaks the ratio, and n = 2 leaves them out.
  EXPECT_TRUE(mg::co_linear_r(cv(ra), cv(rc), 2));
  using C2 = mg::cmplx;
  std::vector<C2> ca = {C2(1, 1), C2(2, 0)}, cb = {C2(0, 1), C2(1, 1)};  // a = (1 - i) b
  EXPECT_TRUE(mg::co_linear_c(cv(ca), cv(cb), 2));
  // The first elements again give the ratio 1 - i, but (1 - i) * (1 - i) = -2i, not 2. The moduli
  // agree, so a test on absolute values alone would miss the difference.
  std::vector<C2> cc = {C2(0, 1), C2(1, -1)};
  EXPECT_FALSE(mg::co_linear_c(cv(ca), cv(cc), 2));
}

TEST(MathGeneralVector, InLimits) {
  // Each column belongs to one value, with the lower limit in row 1 and the upper in row 2. Both
  // limits are included: -1 fits -2..-1, and 3 fits 3..3. In the second vector 5 is still inside
  // and -3 is the one that fails.
  rt::Array2<int32_t> lim(2, 3);
  lim(1, 1) = 0;
  lim(2, 1) = 5;
  lim(1, 2) = -2;
  lim(2, 2) = -1;
  lim(1, 3) = 3;
  lim(2, 3) = 3;
  std::vector<int32_t> in = {0, -1, 3}, out = {5, -3, 3};
  EXPECT_TRUE(mg::in_limits_int(3, lim, cv(in)));
  EXPECT_FALSE(mg::in_limits_int(3, lim, cv(out)));
  EXPECT_TRUE(mg::in_limits_int(1, lim, cv(out)));  // only the first value tested
  EXPECT_TRUE(mg::in_limits_int(0, lim, cv(out)));
  rt::Array2<double> dl(2, 1);
  dl(1, 1) = -0.5;
  dl(2, 1) = 0.5;
  std::vector<double> x = {0.5}, y = {0.5000001};
  EXPECT_TRUE(mg::in_limits_dp(1, dl, cv(x)));
  EXPECT_FALSE(mg::in_limits_dp(1, dl, cv(y)));
  rt::Array2<float> sl(2, 1);
  sl(1, 1) = -0.5f;
  sl(2, 1) = 0.5f;
  // Comparisons with NaN are false. A check for "below or above" would let it through, so the
  // values have to be tested for being inside.
  std::vector<float> s = {std::nanf("")};
  EXPECT_FALSE(mg::in_limits_sp(1, sl, cv(s)));
}

TEST(MathGeneralVector, ExtremeLocations) {
  // Positions are 1-based and the first of equal extremes wins: 3 occurs at 2 and 3, and the
  // answer is 2.
  std::vector<float> r = {1, 3, 3, 2};
  EXPECT_EQ(mg::imaxloc_r(cv(r)), 2);
  EXPECT_EQ(mg::iminloc_r(cv(r)), 1);
  std::vector<int32_t> i = {5, 1, 1};
  EXPECT_EQ(mg::iminloc_i(cv(i)), 2);
  EXPECT_EQ(mg::imaxloc_i(cv(i)), 1);
  // An empty vector also gives 1, which is no valid position there, so callers must check the size
  // themselves.
  EXPECT_EQ(mg::imaxloc_i(rt::View1<const int32_t>()), 1);
  EXPECT_EQ(mg::iminloc_r(rt::View1<const float>()), 1);
  // If the leading NaN were taken as the first maximum, -1 > NaN would be false and the search
  // would stay at 1. The only real number has to win.
  std::vector<float> nan = {std::nanf(""), -1.0f, std::nanf("")};
  EXPECT_EQ(mg::imaxloc_r(cv(nan)), 2);
  std::vector<int32_t> extreme = {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
  EXPECT_EQ(mg::imaxloc_i(cv(extreme)), 1);
}

TEST(MathGeneralVector, Locate) {
  std::vector<float> xx = {1, 2, 3, 4};
  struct C {
    float x;
    int32_t j;
  };
  // The result j satisfies xx(j) < x <= xx(j + 1), so a value on a knot belongs to the interval
  // below it: 3 gives 2. At or below the first knot the result is 1, at or above the last it is n,
  // which is why 4 gives 4 and not 3.
  for (auto c : {C{0.5f, 1}, C{1, 1}, C{2, 1}, C{2.5f, 2}, C{3, 2}, C{3.5f, 3}, C{4, 4}, C{5, 4}}) {
    EXPECT_EQ(mg::locate_r(cv(xx), 4, c.x), c.j) << c.x;
    EXPECT_EQ(mg::locate_rb(cv(xx), c.x), c.j) << c.x;
  }
  std::vector<int32_t> ix = {-5, 0, 10, 20, 30};
  EXPECT_EQ(mg::locate_i(cv(ix), 5, 11), 3);
  EXPECT_EQ(mg::locate_i(cv(ix), 3, 11), 3);  // n = 3: at or above xx(3)
  EXPECT_EQ(mg::locate_ib(cv(ix), 20), 3);
  EXPECT_EQ(mg::locate_ib(cv(ix), -6), 1);
  // A strided view: every other element of (1, 9, 2, 9, 3, 9).
  std::vector<float> strided = {1, 9, 2, 9, 3, 9};
  EXPECT_EQ(mg::locate_rb(rt::View1<const float>(strided.data(), 3, 2), 2.5f), 2);
  // An empty table gives 0, unlike the extreme locations, which give 1.
  EXPECT_EQ(mg::locate_rb(rt::View1<const float>(), 2.5f), 0);
}

TEST(MathGeneralVector, EuclideanNorm) {
  std::vector<float> a = {3, 4, 0};
  EXPECT_EQ(mg::euclidean_norm(3, cv(a)), 5.0f);
  EXPECT_EQ(mg::euclidean_norm(0, cv(a)), 0.0f);
  EXPECT_EQ(mg::euclidean_norm(1, cv(a)), 3.0f);
  // The squares, 1e60 and 1e-60, overflow and underflow a float, so a plain sum of squares would
  // give infinity and 0. The results are divided by the scale before the comparison, so that the
  // tolerance is relative.
  std::vector<float> big = {1.0e30f, 1.0e30f}, small = {1.0e-30f, 1.0e-30f};
  EXPECT_NEAR(mg::euclidean_norm(2, cv(big)) / 1.0e30f, 1.41421356f, 1e-6f);
  EXPECT_NEAR(mg::euclidean_norm(2, cv(small)) / 1.0e-30f, 1.41421356f, 1e-6f);
  // Mixed classes: large with intermediate, small with intermediate.
  std::vector<float> mixed = {1.0e20f, 1.0f, -1.0e20f};
  EXPECT_NEAR(mg::euclidean_norm(3, cv(mixed)) / 1.0e20f, 1.41421356f, 1e-6f);
  std::vector<float> tiny_mid = {3.0e-21f, 4.0e-21f, 1.0f};
  EXPECT_FLOAT_EQ(mg::euclidean_norm(3, cv(tiny_mid)), 1.0f);
  // The square of 3e-21 is about 9e-42, below the normal range, where a float keeps too few digits
  // for this tolerance. The expected norm follows from 3, 4, 5.
  std::vector<float> only_small = {3.0e-21f, -4.0e-21f, 0.0f};
  EXPECT_NEAR(mg::euclidean_norm(3, cv(only_small)) / 5.0e-21f, 1.0f, 1e-6f);
}

TEST(MathGeneralVector, MetricNormAndScalarProduct) {
  rt::Mat3<float> id = rt::Mat3<float>::identity();
  std::vector<float> x = {1, 0, 0}, y = {0, 2, 0};
  EXPECT_EQ(mg::norm_r(cv(x), id), 1.0f);
  // The off-diagonal 1 makes the metric matter: x and y are orthogonal in plain coordinates, yet
  // their product is 1 * 1 * 2 = 2. For (1, 1, 0) the squared norm is 4 + 1 + 1 + 9 = 15.
  rt::Mat3<float> g = rt::Mat3<float>::rows(4, 1, 0, 1, 9, 0, 0, 0, 1);
  EXPECT_EQ(mg::scalar_r(cv(x), cv(y), g), 2.0f);
  std::vector<int32_t> ix = {1, 1, 0}, iy = {0, 1, 2};
  EXPECT_EQ(mg::norm_i(cv(ix), g), std::sqrt(15.0f));
  EXPECT_EQ(mg::scalar_i(cv(ix), cv(iy), g), 10.0f);
  // Mismatched sizes give the smallest normal number.
  std::vector<float> g8(8, 1.0f), y2 = {1, 2};
  EXPECT_EQ(mg::norm_r(cv(x), rt::View2<const float>(g8.data(), 2, 4)), kMismatch);
  EXPECT_EQ(mg::scalar_r(cv(x), cv(y2), id), kMismatch);
  // Nine elements, but not 3 x 3: refused rather than read out of bounds.
  std::vector<float> g9(9, 1.0f);
  EXPECT_EQ(mg::norm_r(cv(x), rt::View2<const float>(g9.data(), 1, 9)), kMismatch);
  // Here the squared norm is -1. Its root, NaN, is passed on and not turned into the mismatch
  // value.
  rt::Mat3<float> neg = rt::Mat3<float>::rows(-1, 0, 0, 0, 1, 0, 0, 0, 1);
  EXPECT_TRUE(std::isnan(mg::norm_r(cv(x), neg)));
}

TEST(MathGeneralVector, OuterProductAndTrace) {
  std::vector<float> a = {1, 2}, b = {3, 4, 5};
  auto m = mg::outerprod_sp(cv(a), cv(b));
  ASSERT_EQ(m.rows(), 2);
  ASSERT_EQ(m.cols(), 3);
  const float want[2][3] = {{3, 4, 5}, {6, 8, 10}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(m(i, j), want[i - 1][j - 1]);
  std::vector<double> da = {0.5}, db = {2, -4};
  auto d = mg::outerprod_dp(cv(da), cv(db));
  EXPECT_EQ(d(1, 2), -2.0);

  // For a matrix that is not square the diagonal ends at the shorter side: 3 + 4 = 7, without the
  // 100 in column 3.
  rt::Array2<int32_t> t(2, 3);
  t(1, 1) = 3;
  t(2, 2) = 4;
  t(1, 3) = 100;
  EXPECT_EQ(mg::trace_i(t), 7);
  rt::Mat3<float> r = rt::Mat3<float>::rows(1, 9, 9, 9, 2, 9, 9, 9, 3);
  EXPECT_EQ(mg::trace_r(r), 6.0f);
  // The block takes rows 1 to 3 and columns 2 to 3, so its diagonal holds the elements (1, 2) and
  // (2, 3) of the transpose, both 9.
  EXPECT_EQ(mg::trace_r(r.view().transposed().block(1, 3, 2, 3)), 9.0f + 9.0f);
  rt::Array2<mg::cmplx> c(2, 2);
  c(1, 1) = mg::cmplx(1, 2);
  c(2, 2) = mg::cmplx(-3, 1);
  EXPECT_EQ(mg::trace_c(c), mg::cmplx(-2, 3));
}

TEST(MathGeneralVector, PointsInLine2d) {
  struct C {
    std::vector<float> x1, xn;
    int n;
    std::vector<float> want;  // column-major 2 x n
  };
  // The points include both ends and are evenly spaced: from (0, 0) to (3, 4) the length is 5, and
  // six points make five steps of (0.6, 0.8). The vertical segment has no finite slope, so it
  // needs a form that does not divide by the difference in x.
  const std::vector<C> cases = {
      {{0, 0}, {3, 0}, 4, {0, 0, 1, 0, 2, 0, 3, 0}},
      {{0, 0}, {0, -2}, 3, {0, 0, 0, -1, 0, -2}},
      {{3, 0}, {0, 0}, 4, {3, 0, 2, 0, 1, 0, 0, 0}},
      {{0, 0}, {3, 4}, 6, {0, 0, 0.6f, 0.8f, 1.2f, 1.6f, 1.8f, 2.4f, 2.4f, 3.2f, 3, 4}},
      {{3, 4}, {0, 0}, 3, {3, 4, 1.5f, 2, 0, 0}},
      {{1, 1}, {2, 3}, 2, {1, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    // One column more than needed, preset to 7, shows whether the unused part is cleared.
    rt::Array2<float> xp(2, c.n + 1, 7.0f);
    mg::points_in_line2d(cv(c.x1), cv(c.xn), c.n, xp);
    for (int k = 1; k <= c.n; ++k) {
      EXPECT_NEAR(xp(1, k), c.want[2 * (k - 1)], 2e-6f) << "point " << k;
      EXPECT_NEAR(xp(2, k), c.want[2 * (k - 1) + 1], 2e-6f) << "point " << k;
    }
    EXPECT_EQ(xp(1, c.n + 1), 0.0f);  // the rest of xp is zeroed
  }
  // Too short a segment, a single point, or too small an xp: all zero.
  std::vector<float> p = {1, 1}, q = {1.00005f, 1}, r = {5, 5};
  // The first pair is only 0.00005 apart, the second asks for one point, and the third wants four
  // points in three columns.
  for (auto [a, b, n, cols] : {std::tuple{&p, &q, 3, 3}, std::tuple{&p, &r, 1, 3}, std::tuple{&p, &r, 4, 3}}) {
    rt::Array2<float> xp(2, cols, 7.0f);
    mg::points_in_line2d(cv(*a), cv(*b), n, xp);
    for (int j = 1; j <= cols; ++j) {
      EXPECT_EQ(xp(1, j), 0.0f);
      EXPECT_EQ(xp(2, j), 0.0f);
    }
  }
}

TEST(MathGeneralVector, Swaps) {
  int32_t i1 = 1, i2 = 2;
  mg::swap_i(i1, i2);
  EXPECT_EQ(i1, 2);
  EXPECT_EQ(i2, 1);
  mg::cmplx c1(1, 2), c2(3, 4);
  mg::swap_c(c1, c2);
  EXPECT_EQ(c1, mg::cmplx(3, 4));
  float a = 1, b = 2;
  mg::masked_swap_r(a, b, false);
  EXPECT_EQ(a, 1.0f);
  mg::masked_swap_r(a, b, true);
  EXPECT_EQ(a, 2.0f);

  std::vector<float> u = {1, 2, 3}, v = {4, 5, 6};
  bool mask[3] = {true, false, true};
  // The elements 1 and 3 change places and the middle ones stay. The full swap that follows starts
  // from this state, so u ends up with {1, 5, 3}.
  mg::masked_swap_rv(mv(u), mv(v), rt::View1<const bool>(mask, 3));
  EXPECT_EQ(u, (std::vector<float>{4, 2, 6}));
  EXPECT_EQ(v, (std::vector<float>{1, 5, 3}));
  mg::swap_rv(mv(u), mv(v));
  EXPECT_EQ(u, (std::vector<float>{1, 5, 3}));

  // Strided sections: the rows of a 2 x 3 matrix.
  rt::Array2<int32_t> rows(2, 3);
  for (int j = 1; j <= 3; ++j) {
    rows(1, j) = j;
    rows(2, j) = 10 * j;
  }
  // The elements of a row are not adjacent in a column-major matrix, so the swap must follow the
  // step of each view.
  mg::swap_iv(rows.view().row(1), rows.view().row(2));
  EXPECT_EQ(rows(1, 3), 30);
  EXPECT_EQ(rows(2, 1), 1);
  // Shapes that differ: nothing happens.
  std::vector<int32_t> s3 = {1, 2, 3}, s2 = {8, 9};
  mg::swap_iv(mv(s3), mv(s2));
  EXPECT_EQ(s3, (std::vector<int32_t>{1, 2, 3}));

  rt::Array2<float> m1(2, 2, 1.0f), m2(2, 2, 2.0f);
  // The mask is symmetric, so it selects the two diagonal elements whether it is read by rows or
  // by columns.
  bool mm[4] = {true, false, false, true};
  mg::masked_swap_rm(m1, m2, rt::View2<const bool>(mm, 2, 2));
  EXPECT_EQ(m1(1, 1), 2.0f);
  EXPECT_EQ(m1(2, 1), 1.0f);
  EXPECT_EQ(m2(2, 2), 1.0f);
  mg::swap_rm(m1, m2);
  EXPECT_EQ(m1(2, 1), 2.0f);
  rt::Array2<mg::cmplx> z1(1, 2, mg::cmplx(1, 1)), z2(1, 2, mg::cmplx(0, -1));
  mg::swap_cm(z1, z2);
  EXPECT_EQ(z1(1, 2), mg::cmplx(0, -1));
  rt::Mat3<int32_t> k1 = rt::Mat3<int32_t>::identity(), k2;
  mg::swap_im(k1, k2);
  EXPECT_EQ(k2, rt::Mat3<int32_t>::identity());
  // The zero comes from k2, which was constructed without values.
  EXPECT_EQ(k1(1, 1), 0);
  std::vector<mg::cmplx> cva = {mg::cmplx(1, 0)}, cvb = {mg::cmplx(0, 1)};
  mg::swap_cv(mv(cva), mv(cvb));
  EXPECT_EQ(cva[0], mg::cmplx(0, 1));
}
