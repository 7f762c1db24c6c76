// Contour segments: a radial function's circles, the four-cell cases of the
// triangle scheme, the order of the cells and the limit of the list.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "library/maps/density_maps.h"

namespace dm = klvr_density_maps;

namespace {

struct Contour {
  int32_t npoints = 0;
  rt::Array2<float> seg{3, dm::max_contour_points, 0.0f};
};

// d over a grid of ni x nj values with its coordinates, indices ilb.., jlb...
struct Field {
  int ilb, jlb, ni, nj;
  rt::Array2<float> d;
  std::vector<float> x, y;
  Field(int il, int jl, int n_i, int n_j) : ilb(il), jlb(jl), ni(n_i), nj(n_j), d(n_i, n_j), x(n_i), y(n_j) {}
  void run(Contour& c, std::vector<float> levels) const {
    dm::contour_segments(d, ilb, ilb + ni - 1, jlb, jlb + nj - 1, rt::View1<const float>(x.data(), ni),
                         rt::View1<const float>(y.data(), nj),
                         rt::View1<const float>(levels.data(), static_cast<int>(levels.size())),
                         static_cast<int32_t>(levels.size()), c.npoints, c.seg);
  }
};

// One cell with corner values c1 (x0, y0), c2 (x1, y0), c3 (x1, y1), c4 (x0, y1).
Field cell(float c1, float c2, float c3, float c4) {
  Field f(1, 1, 2, 2);
  f.x = {0.0f, 1.0f};
  f.y = {0.0f, 1.0f};
  f.d(1, 1) = c1;
  f.d(2, 1) = c2;
  f.d(2, 2) = c3;
  f.d(1, 2) = c4;
  return f;
}

std::vector<std::array<float, 3>> points(const Contour& c, int from = 1) {
  std::vector<std::array<float, 3>> p;
  for (int q = from; q <= c.npoints; ++q) p.push_back({c.seg(1, q), c.seg(2, q), c.seg(3, q)});
  return p;
}

}  // namespace

TEST(DensityMapsContours, RadialFunctionGivesItsCircles) {
  // r = sqrt(x^2 + y^2) on [-1, 1]^2, 41 x 41 points of step 0.05,
  // indices 0..40 and -20..20.
  Field f(0, -20, 41, 41);
  for (int i = 0; i < 41; ++i) f.x[i] = f.y[i] = -1.0f + 0.05f * i;
  for (int j = 1; j <= 41; ++j)
    for (int i = 1; i <= 41; ++i) f.d(i, j) = std::hypot(f.x[i - 1], f.y[j - 1]);
  const std::vector<float> levels = {0.3f, 0.55f, 0.9f};
  Contour c;
  f.run(c, levels);
  ASSERT_GT(c.npoints, 100);
  ASSERT_EQ(c.npoints % 2, 0);
  int on_sides = 0;
  for (int q = 1; q <= c.npoints; ++q) {
    const float x = c.seg(1, q), y = c.seg(2, q);
    const int k = static_cast<int>(c.seg(3, q));
    ASSERT_TRUE(k >= 1 && k <= 3);
    EXPECT_NEAR(std::hypot(x, y), levels[k - 1], 0.05f) << "point " << q;
    // An end on a cell side: the linear crossing between the side's corners.
    const float gi = (x + 1.0f) / 0.05f, gj = (y + 1.0f) / 0.05f;
    const bool on_column = std::fabs(gi - std::round(gi)) < 1e-3f, on_row = std::fabs(gj - std::round(gj)) < 1e-3f;
    if (on_column == on_row) continue;  // the centre's diagonals, or a grid point
    ++on_sides;
    const int i = static_cast<int>(std::round(on_column ? gi : std::floor(gi))) + 1;
    const int j = static_cast<int>(std::round(on_row ? gj : std::floor(gj))) + 1;
    const float a = f.d(i, j), b = on_column ? f.d(i, j + 1) : f.d(i + 1, j);
    const float t = (levels[k - 1] - a) / (b - a);
    if (on_column) {
      EXPECT_NEAR(y, f.y[j - 1] + t * 0.05f, 2e-5f) << "point " << q;
    } else {
      EXPECT_NEAR(x, f.x[i - 1] + t * 0.05f, 2e-5f) << "point " << q;
    }
  }
  EXPECT_GT(on_sides, 50);
}

TEST(DensityMapsContours, TheFourCellCases) {
  {
    // All four values on the level: the four sides.
    Contour c;
    cell(2, 2, 2, 2).run(c, {2.0f});
    const std::vector<std::array<float, 3>> want = {{1, 0, 1}, {0, 0, 1}, {1, 1, 1}, {1, 0, 1},
                                                    {0, 1, 1}, {1, 1, 1}, {0, 0, 1}, {0, 1, 1}};
    EXPECT_EQ(points(c), want);
  }
  {
    // 0 at x = 0, 1 at x = 1, level 0.5: from the centre down and up.
    Contour c;
    cell(0, 1, 1, 0).run(c, {0.5f});
    const std::vector<std::array<float, 3>> want = {{0.5f, 0.5f, 1}, {0.5f, 0, 1}, {0.5f, 0.5f, 1}, {0.5f, 1, 1}};
    EXPECT_EQ(points(c), want);
  }
  {
    // Above the last level, below the first, or levels given downward: the
    // cell is skipped on z(1) and z(nlev) alone.
    Contour c;
    cell(3, 4, 5, 6).run(c, {1.0f, 2.0f});
    cell(3, 4, 5, 6).run(c, {7.0f, 8.0f});
    cell(0, 1, 1, 0).run(c, {5.0f, 0.5f});
    EXPECT_EQ(c.npoints, 0);
    // Levels outside the cell's range give nothing, the one inside its segments.
    cell(0, 1, 1, 0).run(c, {-1.0f, 0.5f, 3.0f});
    EXPECT_EQ(c.npoints, 4);
    EXPECT_EQ(c.seg(3, 1), 2.0f);
  }
}

TEST(DensityMapsContours, CellsFromTheTopRowDownAndLevelByLevel) {
  // 3 x 3 values increasing with i and j: every cell crosses both levels.
  Field f(1, 1, 3, 3);
  f.x = {0, 1, 2};
  f.y = {0, 1, 2};
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) f.d(i, j) = 0.3f * (i - 1) + (j - 1);
  Contour c;
  f.run(c, {0.8f, 1.1f, 1.35f});
  ASSERT_GT(c.npoints, 0);
  // Cell of each segment (by the midpoint of its ends), in visiting order.
  std::vector<std::array<int, 3>> order;
  for (int q = 1; q < c.npoints; q += 2) {
    const float mx = 0.5f * (c.seg(1, q) + c.seg(1, q + 1)), my = 0.5f * (c.seg(2, q) + c.seg(2, q + 1));
    order.push_back(
        {static_cast<int>(std::floor(my)), static_cast<int>(std::floor(mx)), static_cast<int>(c.seg(3, q))});
  }
  for (std::size_t s = 1; s < order.size(); ++s) {
    const auto& a = order[s - 1];
    const auto& b = order[s];
    const bool next = b[0] < a[0] || (b[0] == a[0] && (b[1] > a[1] || (b[1] == a[1] && b[2] >= a[2])));
    EXPECT_TRUE(next) << "segment " << s + 1 << ": row " << b[0] << " column " << b[1] << " level " << b[2]
                      << " after row " << a[0] << " column " << a[1] << " level " << a[2];
  }
  EXPECT_EQ(order.front()[0], 1) << "the top row first";
}

TEST(DensityMapsContours, TheListLimitAndTheCrossing) {
  Contour c;
  c.npoints = 149999;
  cell(0, 1, 1, 0).run(c, {0.5f});
  EXPECT_EQ(c.npoints, 149999) << "no room for two points";
  c.npoints = 149998;
  cell(0, 1, 1, 0).run(c, {0.5f});
  EXPECT_EQ(c.npoints, 150000) << "the first segment fills the list, the second is dropped";
  EXPECT_EQ(c.seg(2, 150000), 0.0f);
  c.npoints = 150001;
  cell(0, 1, 1, 0).run(c, {0.5f});
  EXPECT_TRUE(dm::err_maps);
  EXPECT_EQ(rt::trim(dm::err_maps_mess), "contour_segments: the point count lies outside 0..150000");
  EXPECT_EQ(c.npoints, 150001);

  const std::array<float, 5> h = {0.0f, -1.0f, 3.0f, 0.5f, 2.0f}, xs = {10.0f, 0.0f, 4.0f, 8.0f, 1.0f};
  EXPECT_FLOAT_EQ(dm::contour_crossing(1, 2, h, xs), 1.0f);  // a quarter of the way from 0 to 4
  EXPECT_FLOAT_EQ(dm::contour_crossing(2, 1, h, xs), 1.0f);
}
