// The addition of kept point rows to the normal matrix: whatever the tiles
// (4 rows, 8 columns or 16 in the AVX2 build, then 4 or 8 of the columns
// left, 64 points) and however the tiles are shared out over
// tasks, every element of RJAC (upper triangle) and VX gets the bits of the
// one-point-after-the-other addition of the point tail, a zero term
// adding nothing (an unweighted point's NaN stays out of the rows whose
// term is zero). Cases: parameter counts off
// and on the tile edges, runs shorter and longer than a block, points with
// no weight, rows partly zero.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "refinement/cycles/profile_sums.h"
#include "refinement/refinement_arrays.h"

namespace {

using tessaro::Point_Rows;

struct Case {
  int n, points, stride;
};

std::uint32_t bits(float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

TEST(PointRows, TiledAdditionHasTheBitsOfThePointByPointOne) {
  const Case cases[] = {{1, 1, 1},  {3, 63, 1},  {4, 64, 1},  {5, 65, 2},   {12, 130, 3},
                        {13, 7, 1}, {31, 200, 4}, {32, 129, 8}, {45, 300, 32}, {287, 70, 5}};
  for (const Case& c : cases) {
    Point_Rows rows;
    rows.reset(1, c.points, c.n);
    std::uint32_t seed = 11u + static_cast<std::uint32_t>(c.n);
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    };
    for (int q = 0; q < c.points; ++q) {
      float* row = rows.d.data() + static_cast<std::size_t>(q) * static_cast<std::size_t>(c.n);
      for (int j = 0; j < c.n; ++j) row[j] = (q + j) % 5 == 0 ? 0.0f : next();
      rows.r[static_cast<std::size_t>(q)] = next();
      // Every seventh point unweighted, with a NaN in its row.
      rows.w[static_cast<std::size_t>(q)] = q % 7 == 3 ? 0.0f : 1.0f + next();
      if (q % 7 == 3) row[c.n - 1] = std::numeric_limits<float>::quiet_NaN();
    }
    // The point tail's order, from a start that is not zero.
    std::vector<float> a(static_cast<std::size_t>(c.n * c.n)), v(static_cast<std::size_t>(c.n));
    tessaro::rjac.resize(c.n, c.n, 0.0f);
    tessaro::vx.resize(c.n, 0.0f);
    for (int j = 1; j <= c.n; ++j) {
      tessaro::vx(j) = v[static_cast<std::size_t>(j - 1)] = next();
      for (int l = j; l <= c.n; ++l) tessaro::rjac(j, l) = a[static_cast<std::size_t>((j - 1) * c.n + l - 1)] = next();
    }
    for (int q = 0; q < c.points; ++q) {
      const float* row = rows.d.data() + static_cast<std::size_t>(q) * static_cast<std::size_t>(c.n);
      for (int j = 1; j <= c.n; ++j) {
        const float t = row[j - 1] * rows.w[static_cast<std::size_t>(q)];
        if (t == 0.0f) continue;
        v[static_cast<std::size_t>(j - 1)] += rows.r[static_cast<std::size_t>(q)] * t;
        for (int l = j; l <= c.n; ++l) a[static_cast<std::size_t>((j - 1) * c.n + l - 1)] += row[l - 1] * t;
      }
    }
    for (int g = 0; g < c.stride; ++g) rows.add_rows(g, c.stride);
    for (int j = 1; j <= c.n; ++j) {
      ASSERT_EQ(bits(tessaro::vx(j)), bits(v[static_cast<std::size_t>(j - 1)])) << c.n << " " << c.points << " " << j;
      for (int l = j; l <= c.n; ++l)
        ASSERT_EQ(bits(tessaro::rjac(j, l)), bits(a[static_cast<std::size_t>((j - 1) * c.n + l - 1)]))
            << c.n << " " << c.points << " (" << j << ", " << l << ")";
    }
  }
}

}  // namespace
