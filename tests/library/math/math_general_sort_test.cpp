// Sorting, cubic splines and smoothing of the general mathematics.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "tests/library/math/math_general_test_util.h"

namespace mg = klvr_math_general;
using math_general_test::cv;
using math_general_test::mv;

namespace {

// indx is a permutation of 1..n and orders arr ascending.
template <class T>
void expect_sorted_permutation(const std::vector<T>& arr, const std::vector<int32_t>& indx) {
  // Sorting a copy of indx and comparing it with 1..n finds a missing or repeated position: {2, 2,
  // 1} sorts to {1, 2, 2} and fails at i = 2. It has to come first, because the next loop uses the
  // entries of indx as subscripts into arr.
  std::vector<int32_t> sorted = indx;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], static_cast<int32_t>(i + 1));
  // Less-or-equal leaves the order of equal keys open. An ASSERT here returns from this helper
  // alone, so the calling test carries on after a failure.
  for (std::size_t i = 1; i < indx.size(); ++i) ASSERT_LE(arr[indx[i - 1] - 1], arr[indx[i] - 1]) << i;
}

}  // namespace

// The sorts leave the keys in place and deliver 1-based positions. For {3, 1, 2} the smallest key
// stands at position 2, the next at 3 and the largest at 1, hence {2, 3, 1}.
TEST(MathGeneralSort, SmallCasesExactOrder) {
  std::vector<float> r = {3.0f, 1.0f, 2.0f};
  std::vector<int32_t> ix(3);
  mg::sort_r(cv(r), 3, mv(ix));
  EXPECT_EQ(ix, (std::vector<int32_t>{2, 3, 1}));
  std::vector<int32_t> desc = {5, 4, 3, 2, 1, 0, -1, -2}, id(8);
  mg::sort_i(cv(desc), 8, mv(id));
  EXPECT_EQ(id, (std::vector<int32_t>{8, 7, 6, 5, 4, 3, 2, 1}));
  std::vector<float> up = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::vector<int32_t> iu(12);
  mg::sort_r(cv(up), 12, mv(iu));
  std::vector<int32_t> ident(12);
  std::iota(ident.begin(), ident.end(), 1);
  EXPECT_EQ(iu, ident);
}

// The flag is raised before each call, so a size that returns early without resetting it is
// noticed. The 42 must give way to 1, the only valid position for a single key.
TEST(MathGeneralSort, TrivialSizesClearTheErrorState) {
  std::vector<float> r = {7.0f};
  std::vector<int32_t> ix = {42};
  for (int n : {0, 1}) {
    mg::err_mathgen = true;
    mg::sort_r(cv(r), n, mv(ix));
    EXPECT_FALSE(mg::err_mathgen);
  }
  EXPECT_EQ(ix[0], 1);
}

TEST(MathGeneralSort, LargeInputs) {
  // With all keys equal, any permutation is a correct answer, so the helper checks the result
  // instead of a fixed list.
  std::vector<int32_t> equal(1000, 4), ie(1000);
  mg::sort_i(cv(equal), 1000, mv(ie));
  EXPECT_FALSE(mg::err_mathgen);
  expect_sorted_permutation(equal, ie);

  // The seed fixes the generator's sequence, but the standard leaves the algorithm of the
  // distributions to each library. The keys may therefore differ between platforms, which is why
  // properties are tested and not stored results.
  std::mt19937 gen(12345);
  std::uniform_real_distribution<float> u(-1000.0f, 1000.0f);
  std::vector<float> r(100000);
  for (auto& x : r) x = u(gen);
  std::vector<int32_t> ir(r.size());
  mg::sort_r(cv(r), static_cast<int>(r.size()), mv(ir));
  EXPECT_FALSE(mg::err_mathgen);
  expect_sorted_permutation(r, ir);

  // Few distinct keys, and a sort of only the first n keys of a longer array.
  std::uniform_int_distribution<int32_t> k(0, 3);
  std::vector<int32_t> few(5000);
  for (auto& x : few) x = k(gen);
  // The index array is longer than the 4000 keys sorted, and -1 cannot be a position. The entry
  // just past the end must still hold it afterwards.
  std::vector<int32_t> ifew(6000, -1);
  mg::sort_i(cv(few), 4000, mv(ifew));
  // The -1 entries behind the first 4000 would fail the permutation check, so they are cut off,
  // and the keys are cut to match.
  std::vector<int32_t> head(ifew.begin(), ifew.begin() + 4000);
  expect_sorted_permutation(std::vector<int32_t>(few.begin(), few.begin() + 4000), head);
  EXPECT_EQ(ifew[4000], -1);
}

// The third argument lists 1-based positions in the key array, and the result is that list
// reordered by key. Key 10 stands at positions 2 and 4, key 20 at 3 and key 30 at 1, which gives
// {2, 4, 3, 1}.
TEST(MathGeneralSort, CountingSortIsStable) {
  std::vector<int32_t> id = {30, 10, 20, 10}, p = {1, 2, 3, 4}, q(4);
  mg::in_sort(cv(id), 4, cv(p), mv(q));
  EXPECT_EQ(q, (std::vector<int32_t>{2, 4, 3, 1}));
  // A subset of the entries, in a given order.
  std::vector<int32_t> p2 = {4, 1, 2}, q2(3);
  // The listed positions 4, 1, 2 have the keys 10, 30, 10. Position 4 precedes 2 in the result
  // because stability follows the given list, not the position in the key array. The count is that
  // of the list.
  mg::in_sort(cv(id), 3, cv(p2), mv(q2));
  EXPECT_EQ(q2, (std::vector<int32_t>{4, 2, 1}));
  // Keys spanning the whole 32-bit range: same stable order, no huge table.
  std::vector<int32_t> wide = {2000000000, -2000000000, 5, -2000000000}, q3(4);
  // The keys span 4000000000, more than a 32-bit signed integer holds, so a range computed as max
  // - min in that type would overflow.
  mg::in_sort(cv(wide), 4, cv(p), mv(q3));
  EXPECT_EQ(q3, (std::vector<int32_t>{2, 4, 3, 1}));
}

TEST(MathGeneralSort, Strings) {
  std::vector<std::string> a = {"pear", "fig ", "kiwi", "date"};
  mg::sort_strings(mv(a));
  EXPECT_EQ(a, (std::vector<std::string>{"date", "fig ", "kiwi", "pear"}));
  std::vector<std::string> b = {"ab", "Ab", "a ", "a1", "AA", "b ", "  "};
  // The order is that of the character codes: blank, digits, capitals, small letters. So "a "
  // comes before "a1" and "a1" before "ab", while "Ab" precedes every text that starts with a
  // small letter.
  mg::sort_strings(mv(b));
  EXPECT_EQ(b, (std::vector<std::string>{"  ", "AA", "Ab", "a ", "a1", "ab", "b "}));
  // Character codes above 127 sort after ASCII.
  std::vector<std::string> c = {"\xe9t", "zz"};
  // Where plain char is signed, the byte 0xe9 reads as -23 and would sort first. Taken as unsigned
  // it is 233, above 'z' at 122.
  mg::sort_strings(mv(c));
  EXPECT_EQ(c[0], "zz");
  std::vector<std::string> one = {"x"};
  mg::sort_strings(mv(one));
  // An empty view has no element to compare, so the call only has to return.
  mg::sort_strings(rt::View1<std::string>());
}

// Ordered and reversed inputs are the worst case for a quicksort with a badly chosen pivot: if
// each split took off one text, the recursion would go 200000 levels deep.
TEST(MathGeneralSort, LongRunsOfOrderedAndReversedTexts) {
  std::vector<std::string> a(200000);
  for (std::size_t i = 0; i < a.size(); ++i) {
    char buf[16];
    // Padding with zeros to eight digits makes text order equal to numeric order, so the texts are
    // created in the order expected of the sort.
    std::snprintf(buf, sizeof buf, "%08zu", i);
    a[i] = buf;
  }
  std::vector<std::string> want = a;
  mg::sort_strings(mv(a));
  EXPECT_EQ(a, want);
  std::reverse(a.begin(), a.end());
  mg::sort_strings(mv(a));
  EXPECT_EQ(a, want);
  // A strided section: every other text of a longer array.
  std::vector<std::string> mixed = {"d", "x", "b", "x", "c", "x", "a"};
  // Four elements with a step of 2 are "d", "b", "c" and "a". The "x" entries between them must
  // stay where they are.
  mg::sort_strings(rt::View1<std::string>(mixed.data(), 4, 2));
  EXPECT_EQ(mixed, (std::vector<std::string>{"a", "x", "b", "x", "c", "x", "d"}));
}

// The split is the 1-based position where the right part starts. With split = 3, the elements 0
// and 1 must not exceed the elements 2 to 4.
TEST(MathGeneralSort, Partition) {
  std::vector<std::string> a = {"m", "z", "a", "q", "b"};
  int32_t split = 0;
  mg::partition(mv(a), split);
  // The bounds 2 and 5 keep both parts non-empty. A sort that recurses on them needs this, since
  // an empty part would leave the other as long as the whole.
  ASSERT_GE(split, 2);
  ASSERT_LE(split, 5);
  for (int i = 0; i < split - 1; ++i)
    for (int j = split - 1; j < 5; ++j) EXPECT_LE(a[i], a[j]);
}

TEST(MathGeneralSpline, NaturalAndClampedEnds) {
  std::vector<float> x = {0, 1, 2.5f, 3, 5}, y = {1, 0, 2, 1, -1}, y2(5);
  // A slope above 1.0e30 asks for a natural end, where the second derivative is zero. Here both
  // ends do.
  mg::spline(cv(x), cv(y), 5, 1.0e31f, 1.0e31f, mv(y2));
  EXPECT_EQ(y2[0], 0.0f);
  EXPECT_EQ(y2[4], 0.0f);
  // The marker itself is a slope: 1.0e30 exactly is imposed.
  mg::spline(cv(x), cv(y), 5, 1.0e30f, 0.0f, mv(y2));
  EXPECT_NE(y2[0], 0.0f);
  // The first interval has length 1 and slope -1, so the end condition reads 2 * y2[0] + y2[1] = 6
  // * (-1 - 1.0e30). The result is negative and of the order of 3e30, hence the absolute value and
  // the loose bound.
  EXPECT_GT(std::fabs(y2[0]), 1.0e29f);
}

TEST(MathGeneralSpline, StraightLineAndKnots) {
  // The 9 in y2 shows that the zeros expected below were really written.
  std::vector<float> x = {-1, 0, 2, 3, 7}, y(5), y2(5, 9.0f);
  for (int i = 0; i < 5; ++i) y[i] = 2.0f * x[i] - 1.0f;
  mg::second_derivative(cv(x), cv(y), 5, mv(y2));
  for (float v : y2) EXPECT_NEAR(v, 0.0f, 1e-6f);
  // The table runs from -1 to 7, so -3 and 9 lie outside it and test the continuation of the end
  // intervals; -1 and 2 fall on knots.
  for (float t : {-3.0f, -1.0f, 0.5f, 2.0f, 6.5f, 9.0f}) {
    float s = 0;
    mg::splint(cv(x), cv(y), cv(y2), 5, t, s);
    EXPECT_NEAR(s, 2.0f * t - 1.0f, 1e-5f) << t;
  }
  std::vector<float> yc = {0.3f, -2, 5, 1, 4}, y2c(5);
  mg::spline(cv(x), cv(yc), 5, 0.5f, -1.0f, mv(y2c));
  for (int i = 0; i < 5; ++i) {
    float s = 0;
    // At a knot one linear weight is 1, the other 0, and the cubic terms vanish. The tabulated
    // value must come back whatever the second derivatives are.
    mg::splint(cv(x), cv(yc), cv(y2c), 5, x[i], s);
    EXPECT_FLOAT_EQ(s, yc[i]) << i;
  }
}

TEST(MathGeneralSpline, ParabolaDerivatives) {
  std::vector<float> x = {0, 0.5f, 1.5f, 2, 3.5f, 4}, y(6), y2(6), d1(6);
  for (int i = 0; i < 6; ++i) y[i] = x[i] * x[i];
  // The exact end slopes, 0 and 8, are needed here: natural ends would force y2 to 0 there, while
  // the parabola has 2 everywhere.
  mg::spline(cv(x), cv(y), 6, 2.0f * x[0], 2.0f * x[5], mv(y2));
  for (float v : y2) EXPECT_NEAR(v, 2.0f, 1e-5f);
  mg::first_derivative(cv(x), cv(y), 6, cv(y2), mv(d1));
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(d1[i], 2.0f * x[i], 2e-5f) << i;
}

// One point has no interval to divide by. Both derivatives become 0 in place of the preset 7, and
// interpolation returns the single value 4 even at 3.0, away from the point.
TEST(MathGeneralSpline, ShortTablesAreSafe) {
  std::vector<float> x = {1}, y = {4}, y2 = {7}, d1 = {7};
  mg::spline(cv(x), cv(y), 1, 0.0f, 0.0f, mv(y2));
  EXPECT_EQ(y2[0], 0.0f);
  mg::second_derivative(cv(x), cv(y), 1, mv(y2));
  mg::first_derivative(cv(x), cv(y), 1, cv(y2), mv(d1));
  EXPECT_EQ(d1[0], 0.0f);
  float s = 0;
  mg::splint(cv(x), cv(y), cv(y2), 1, 3.0f, s);
  EXPECT_EQ(s, 4.0f);
}

TEST(MathGeneralSmoothing, ConstantSpikeAndOutputVector) {
  std::vector<float> c(12, 3.5f);
  mg::smoothingvec(mv(c), 12, 3);
  for (float v : c) EXPECT_FLOAT_EQ(v, 3.5f);

  std::vector<float> spike(20, 0.0f);
  // The weights are 10, 5 and 1 for neighbours at distance 1, 2 and 3, over their sum 32. A spike
  // of 32 thus shows the bare weights, with 0 at its own place because a point's old value does
  // not count.
  spike[9] = 32.0f;  // point 10
  mg::smoothingvec(mv(spike), 20, 1);
  const std::vector<float> want = {0, 0, 0, 0, 0, 0, 1, 5, 10, 0, 10, 5, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(spike, want);

  std::vector<float> y(15), y_in_place;
  for (int i = 0; i < 15; ++i) y[i] = static_cast<float>((i * 7) % 5) + 0.25f * i;
  const std::vector<float> y0 = y;
  y_in_place = y;
  mg::smoothingvec(mv(y_in_place), 15, 2);
  std::vector<float> ys(15, -1.0f);
  // With a separate output the input must stay as it was, yet the second pass has to start from
  // the result of the first. Equality with the in-place run proves both.
  mg::smoothingvec(mv(y), 15, 2, mv(ys));
  EXPECT_EQ(ys, y_in_place);
  EXPECT_EQ(y, y0);
  // No passes: nothing written.
  std::vector<float> untouched(15, -1.0f);
  mg::smoothingvec(mv(y), 15, 0, mv(untouched));
  EXPECT_EQ(untouched, std::vector<float>(15, -1.0f));
}

// Near an end the missing neighbours drop out and the divisor shrinks to the weights left: 10 + 5
// + 1 = 16, then 26, then 31, and 32 inside. The first point becomes (20 + 20 + 8) / 16 = 3. The
// expected values use the copy y0, since a pass must not read points it has already smoothed.
TEST(MathGeneralSmoothing, EndWeights) {
  std::vector<float> y = {1, 2, 4, 8, 16, 32, 64, 128};
  const std::vector<float> y0 = y;
  mg::smoothingvec(mv(y), 8, 1);
  EXPECT_FLOAT_EQ(y[0], (10 * y0[1] + 5 * y0[2] + y0[3]) / 16);
  EXPECT_FLOAT_EQ(y[1], (10 * (y0[0] + y0[2]) + 5 * y0[3] + y0[4]) / 26);
  EXPECT_FLOAT_EQ(y[2], (10 * (y0[1] + y0[3]) + 5 * (y0[0] + y0[4]) + y0[5]) / 31);
  EXPECT_FLOAT_EQ(y[3], (y0[0] + y0[6] + 5 * (y0[1] + y0[5]) + 10 * (y0[2] + y0[4])) / 32);
  EXPECT_FLOAT_EQ(y[5], (10 * (y0[6] + y0[4]) + 5 * (y0[7] + y0[3]) + y0[2]) / 31);
  EXPECT_FLOAT_EQ(y[6], (10 * (y0[7] + y0[5]) + 5 * y0[4] + y0[3]) / 26);
  EXPECT_FLOAT_EQ(y[7], (10 * y0[6] + 5 * y0[5] + y0[4]) / 16);
  // Short vectors use the neighbours that exist.
  std::vector<float> s3 = {0, 26, 0};
  mg::smoothingvec(mv(s3), 3, 1);
  // The first point sees 26 with weight 10 and 0 with weight 5, hence 260 / 15. The middle one
  // sees two zeros.
  EXPECT_FLOAT_EQ(s3[0], 10 * 26.0f / 15);
  EXPECT_FLOAT_EQ(s3[1], 0.0f);
  std::vector<float> s1 = {5};
  // A lone point has no neighbours, so its weights sum to zero; it must keep its value instead of
  // being divided by that sum.
  mg::smoothingvec(mv(s1), 1, 4);
  EXPECT_EQ(s1[0], 5.0f);
}
