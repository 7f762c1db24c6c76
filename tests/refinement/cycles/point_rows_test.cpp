// The addition of kept point rows to the normal matrix: whatever the tiles
// (16 rows by 6 columns in the AVX2 build, by 2 in the plain one, then 4
// and a column at a time; 64 points) and however the tiles are shared out over
// tasks, every element of RJAC (upper triangle) and VX gets the bits of the
// one-point-after-the-other addition of the point tail, a zero term
// adding nothing; so too when each tile's columns are split into parts
// (run here last part first). Cases: parameter counts off and on the tile edges, runs
// shorter and longer than a block, points with no weight or an infinite
// one, rows partly zero (and -0), a residual that is not finite, entries
// that are not finite in weighted and unweighted rows (a zero weight times them is NaN, which must stay
// out of the rows whose term is zero), points the tail never kept.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/runtime/array.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/refinement_arrays.h"

namespace {

using tessaro::Point_Rows;

// What the points of a case hold besides rows of values, partly zero.
enum Odd : unsigned {
  none = 0,
  nan_unweighted = 1,  // every seventh point unweighted, a NaN in its row
  inf_weighted = 2,    // point 5 weighted, +inf in its row
  inf_weight = 4,      // point 2 of infinite weight
  minus_zero = 8,      // -0 among the zeros of the rows
  unkept = 16,         // every eleventh point never kept (its room holds NaNs)
  nan_residual = 32,   // point 6 with a NaN residual (VX only where its terms are not zero)
};

struct Case {
  int n, points, stride;
  unsigned odd;
  int part_columns = 0;  // > 0: the parts of this many columns instead of the strides
};

std::uint32_t bits(float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

TEST(PointRows, TiledAdditionHasTheBitsOfThePointByPointOne) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{1, 1, 1, none},          {3, 63, 1, nan_unweighted},
                        {4, 64, 1, minus_zero},   {5, 65, 2, nan_unweighted | unkept},
                        {8, 1, 1, inf_weighted},  {9, 70, 1, inf_weight | minus_zero},
                        {12, 130, 3, unkept},     {13, 7, 1, nan_unweighted},
                        {20, 64, 1, minus_zero | nan_residual},  {21, 129, 2, inf_weighted | nan_unweighted},
                        {31, 200, 4, minus_zero}, {32, 129, 8, nan_unweighted | unkept},
                        {45, 300, 32, none},      {287, 70, 5, nan_unweighted | minus_zero | nan_residual},
                        {287, 130, 32, none},     {290, 65, 3, inf_weight | inf_weighted},
                        {287, 130, 1, none, 96},  {287, 70, 1, nan_unweighted | minus_zero | nan_residual, 96},
                        {45, 300, 1, inf_weighted | unkept, 8},  {29, 65, 1, inf_weight | nan_unweighted, 13},
                        {8, 5, 1, minus_zero, 96},  {16, 65, 1, minus_zero | unkept},
                        {17, 64, 2, nan_unweighted, 16},  {287, 130, 1, inf_weighted | minus_zero, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << ", " << c.points << " points, odd " << c.odd << ", parts "
                                    << c.part_columns);
    Point_Rows rows;
    // Room left from an earlier run: the rows never kept must not add it.
    rows.reset(1, c.points, c.n);
    std::fill(rows.d.begin(), rows.d.end(), nan);
    const int first = 5;
    rows.reset(first, c.points, c.n);
    std::uint32_t seed = 11u + static_cast<std::uint32_t>(c.n);
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    };
    // The reference: the point tail's additions, from a start that is not
    // zero.
    std::vector<float> a(static_cast<std::size_t>(c.n * c.n)), v(static_cast<std::size_t>(c.n));
    tessaro::rjac.resize(c.n, c.n, 0.0f);
    tessaro::vx.resize(c.n, 0.0f);
    for (int j = 1; j <= c.n; ++j) {
      tessaro::vx(j) = v[static_cast<std::size_t>(j - 1)] = next();
      for (int l = j; l <= c.n; ++l) tessaro::rjac(j, l) = a[static_cast<std::size_t>((j - 1) * c.n + l - 1)] = next();
    }
    rt::Array1<float> row(c.n);
    for (int q = 0; q < c.points; ++q) {
      if ((c.odd & unkept) && q % 11 == 4) continue;
      const bool zero_mark = c.odd & minus_zero;
      for (int j = 1; j <= c.n; ++j) row(j) = (q + j) % 5 == 0 ? (zero_mark && j % 2 ? -0.0f : 0.0f) : next();
      const float r = (c.odd & nan_residual) && q == 6 ? nan : next();
      float w = 1.0f + next();
      if ((c.odd & nan_unweighted) && q % 7 == 3) {
        w = 0.0f;
        row(c.n) = nan;
      }
      if ((c.odd & inf_weighted) && q == 5 % c.points) row((c.n + 1) / 2) = inf;
      if ((c.odd & inf_weight) && q == 2) w = inf;
      rows.keep(first + q, r, w, row);
      for (int j = 1; j <= c.n; ++j) {
        const float t = row(j) * w;
        if (t == 0.0f) continue;
        v[static_cast<std::size_t>(j - 1)] += r * t;
        for (int l = j; l <= c.n; ++l) a[static_cast<std::size_t>((j - 1) * c.n + l - 1)] += row(l) * t;
      }
    }
    rows.clear_unkept();
    if (c.part_columns > 0) {
      std::vector<Point_Rows::Part> parts;
      rows.parts(c.part_columns, parts);
      for (auto s = parts.rbegin(); s != parts.rend(); ++s) rows.add_rows_part(s->tile, s->l_lo, s->l_hi);
    } else {
      for (int g = 0; g < c.stride; ++g) rows.add_rows(g, c.stride);
    }
    for (int j = 1; j <= c.n; ++j) {
      ASSERT_EQ(bits(tessaro::vx(j)), bits(v[static_cast<std::size_t>(j - 1)])) << j;
      for (int l = j; l <= c.n; ++l)
        ASSERT_EQ(bits(tessaro::rjac(j, l)), bits(a[static_cast<std::size_t>((j - 1) * c.n + l - 1)]))
            << "(" << j << ", " << l << ")";
    }
  }
}

// The lower triangle is not the addition's: it keeps what it held.
TEST(PointRows, LowerTriangleKeepsItsValues) {
  const int n = 19, points = 3;
  Point_Rows rows;
  rows.reset(1, points, n);
  rt::Array1<float> row(n);
  for (int q = 0; q < points; ++q) {
    for (int j = 1; j <= n; ++j) row(j) = 0.25f * static_cast<float>(j + q);
    rows.keep(1 + q, 1.0f, 2.0f, row);
  }
  tessaro::rjac.resize(n, n, 0.0f);
  tessaro::vx.resize(n, 0.0f);
  for (int j = 1; j <= n; ++j)
    for (int l = 1; l < j; ++l) tessaro::rjac(j, l) = -7.0f;
  rows.add_rows(0, 1);
  for (int j = 1; j <= n; ++j)
    for (int l = 1; l < j; ++l) ASSERT_EQ(tessaro::rjac(j, l), -7.0f) << "(" << j << ", " << l << ")";
}

TEST(PointRows, KeptRowIsCopiedAndMarkedFiniteOrNot) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float max = std::numeric_limits<float>::max(), tiny = std::numeric_limits<float>::denorm_min();
  struct Entry {
    float value;
    bool finite;
  };
  const Entry entries[] = {{0.0f, true}, {-0.0f, true}, {max, true}, {-max, true}, {tiny, true},
                           {inf, false}, {-inf, false}, {nan, false}, {-nan, false}};
  // Each entry at every place of rows of 1 to 9 (the vector part and the
  // rest of the copy).
  for (const Entry& e : entries)
    for (int n = 1; n <= 9; ++n)
      for (int at = 0; at < n; ++at) {
        std::vector<float> in(static_cast<std::size_t>(n), 1.5f), out(static_cast<std::size_t>(n), 0.0f);
        in[static_cast<std::size_t>(at)] = e.value;
        ASSERT_EQ(Point_Rows::copy_row(out.data(), in.data(), n), e.finite) << e.value << " " << n << " " << at;
        for (int j = 0; j < n; ++j) ASSERT_EQ(bits(out[static_cast<std::size_t>(j)]), bits(in[static_cast<std::size_t>(j)]));
      }
}

}  // namespace
