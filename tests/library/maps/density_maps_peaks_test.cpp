// The peak search on small fixtures: order by bands and scan order,
// plateaus, flat and skewed neighbourhoods, cell edges, symmetry copies and
// the 0.25 angstrom duplicates, the hole option and the refused requests.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "library/maps/density_maps.h"
#include "tests/library/maps/maps_test_support.h"

namespace dm = klvr_density_maps;
using maps_test::Grid;
using Vec3f = rt::Vec3<float>;

namespace {

// A sharp peak of height h at grid point (i, j, k), periodic: its face
// neighbours at h/2, edge neighbours h/4, corners h/8, so that no
// neighbour is a maximum of its own face and edge neighbours (the corners
// are not compared).
void spike(Grid& g, int i, int j, int k, float h) {
  for (int dz = -1; dz <= 1; ++dz)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        float& v = g.at((i + dx + g.n1 - 1) % g.n1 + 1, (j + dy + g.n2 - 1) % g.n2 + 1, (k + dz + g.n3 - 1) % g.n3 + 1);
        v += h / static_cast<float>(1 << (dx * dx + dy * dy + dz * dz));
      }
}

struct Search {
  int32_t count = 0;
  rt::Array2<float> peaks;
};

Search search(const Grid& g, int wanted, const std::string& group = "P 1", std::optional<bool> holes = std::nullopt) {
  Search s;
  s.peaks.resize(4, std::max(wanted, 1), -7.0f);
  s.count = wanted;
  dm::map_peak_search(g.span(), g.n1, g.n2, g.n3, maps_test::group(group), maps_test::cell(10, 10, 10), s.count,
                      s.peaks, holes);
  return s;
}

void expect_peak(const Search& s, int p, float x, float y, float z, float v, const char* what) {
  ASSERT_GE(s.count, p) << what;
  EXPECT_NEAR(s.peaks(1, p), x, 1e-5f) << what;
  EXPECT_NEAR(s.peaks(2, p), y, 1e-5f) << what;
  EXPECT_NEAR(s.peaks(3, p), z, 1e-5f) << what;
  EXPECT_EQ(s.peaks(4, p), v) << what;
}

}  // namespace

TEST(DensityMapsPeaks, BandsThenScanOrder) {
  Grid g(10, 10, 10);
  spike(g, 8, 8, 8, 1000.0f);  // band above 990, late in the scan
  spike(g, 3, 3, 3, 995.0f);   // same band, earlier in the scan
  spike(g, 6, 2, 5, 500.0f);   // a band of its own
  const Search s = search(g, 10);
  ASSERT_FALSE(dm::err_maps);
  ASSERT_EQ(s.count, 3) << "more wanted than the map has: all its maxima";
  expect_peak(s, 1, 0.2f, 0.2f, 0.2f, 995.0f, "first of the top band in scan order");
  expect_peak(s, 2, 0.7f, 0.7f, 0.7f, 1000.0f, "second of the top band");
  expect_peak(s, 3, 0.5f, 0.1f, 0.4f, 500.0f, "lower band");
  // Wanted 1: the search stops at the first stored peak.
  const Search one = search(g, 1);
  ASSERT_EQ(one.count, 1);
  expect_peak(one, 1, 0.2f, 0.2f, 0.2f, 995.0f, "one wanted");
}

TEST(DensityMapsPeaks, EqualNeighboursGiveTheFirstInScanOrder) {
  // A plateau of two equal maxima along x, along y and along z: only the
  // point of lower index qualifies, its position pulled toward the other.
  for (int axis = 0; axis < 3; ++axis) {
    Grid g(10, 10, 10);
    int d[3] = {0, 0, 0};
    d[axis] = 1;
    spike(g, 5, 5, 5, 400.0f);
    spike(g, 5 + d[0], 5 + d[1], 5 + d[2], 400.0f);
    const Search s = search(g, 2);
    ASSERT_EQ(s.count, 1) << "axis " << axis;
    for (int a = 1; a <= 3; ++a) {
      const float at = 0.4f;
      if (a - 1 == axis) {
        EXPECT_GT(s.peaks(a, 1), at) << "axis " << axis;
        EXPECT_LT(s.peaks(a, 1), at + 0.1f) << "axis " << axis;
      } else {
        EXPECT_NEAR(s.peaks(a, 1), at, 1e-6f) << "axis " << axis;
      }
    }
  }
}

TEST(DensityMapsPeaks, RefinedPositionOnSymmetricFlatSkewedAndEdgeNeighbourhoods) {
  // Integer grids of 10 x 10 x 10 with a maximum at (i, j, k): values
  // exp(8 - (d - shift)^2) so that the logarithm is the quadratic itself.
  struct Case {
    const char* what;
    int i, j, k;
    std::array<float, 3> shift;
    bool flat;
    std::array<float, 3> want;
  };
  const Case cases[] = {
      {"symmetric neighbours", 4, 6, 8, {0, 0, 0}, false, {0.3f, 0.5f, 0.7f}},
      {"skewed", 4, 6, 8, {0.3f, -0.2f, 0.1f}, false, {0.33f, 0.48f, 0.71f}},
      {"flat neighbourhood: no finite solution", 4, 6, 8, {0, 0, 0}, true, {0.3f, 0.5f, 0.7f}},
      {"just below 0 on the cell edge", 1, 1, 1, {-0.005f, 0, 0}, false, {0, 0, 0}},
      {"just above 0 on the cell edge", 1, 1, 1, {0.008f, 0, 0.02f}, false, {0, 0, 0.002f}},
      {"beyond one grid step: kept on the grid point", 4, 6, 8, {1.6f, 0, 0}, false, {0.3f, 0.5f, 0.7f}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> grid(1000, 1);
    for (int dz = -1; dz <= 1; ++dz)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const double ex = dx - c.shift[0], ey = dy - c.shift[1], ez = dz - c.shift[2];
          const double v = c.flat ? 500.0 : std::exp(6.5 - 0.5 * (ex * ex + ey * ey + ez * ez));
          grid[(c.i + dx + 9) % 10 + 10 * ((c.j + dy + 9) % 10 + 10 * ((c.k + dz + 9) % 10))] =
              static_cast<int32_t>(std::lround(v));
        }
    const Vec3f x = dm::refine_peak_position(grid, 10, 10, 10, c.i, c.j, c.k);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(x(a + 1), c.want[a], 2e-4f) << c.what << " axis " << a;
  }
}

TEST(DensityMapsPeaks, SymmetryCopiesAndCloseNeighboursAreDropped) {
  // P -1: a peak and its inverse are one peak.
  Grid g(10, 10, 10);
  spike(g, 3, 4, 5, 800.0f);
  spike(g, 9, 8, 7, 800.0f);  // -(0.2, 0.3, 0.4)
  spike(g, 6, 9, 3, 300.0f);
  const Search s = search(g, 3, "P -1");
  ASSERT_EQ(s.count, 2);
  EXPECT_EQ(s.peaks(4, 1), 800.0f);
  EXPECT_EQ(s.peaks(4, 2), 300.0f);

  // add_map_peak on a list holding (0.5, 0.5, 0.5) of a 10 angstrom cell.
  struct Case {
    const char* what;
    std::array<float, 4> stored, candidate;
    bool kept;
  };
  const Case cases[] = {
      {"0.2 A away", {0.5f, 0.5f, 0.5f, 9}, {0.52f, 0.5f, 0.5f, 5}, false},
      {"0.25 A away", {0.5f, 0.5f, 0.5f, 9}, {0.5f, 0.5f, 0.475f, 5}, false},
      {"0.3 A away", {0.5f, 0.5f, 0.5f, 9}, {0.5f, 0.53f, 0.5f, 5}, true},
      {"across the cell face, compared folded", {0.998f, 0.5f, 0.5f, 9}, {0.002f, 0.5f, 0.5f, 5}, true},
      {"the same point", {0.1f, 0.2f, 0.3f, 9}, {0.1f, 0.2f, 0.3f, 5}, false},
  };
  const auto p1 = maps_test::group("P 1");
  const auto cl = maps_test::cell(10, 10, 10);
  for (const Case& c : cases) {
    rt::Array2<float> list(4, 2, 0.0f);
    int32_t n = 0;
    dm::add_map_peak(c.stored, p1, cl, n, list);
    ASSERT_EQ(n, 1) << c.what;
    dm::add_map_peak(c.candidate, p1, cl, n, list);
    EXPECT_EQ(n, c.kept ? 2 : 1) << c.what;
    if (c.kept) {
      EXPECT_EQ(list(4, 2), 5.0f) << c.what;
    }
  }
  // A full list takes nothing more.
  rt::Array2<float> list(4, 1, 0.0f);
  int32_t n = 0;
  dm::add_map_peak({0.1f, 0.1f, 0.1f, 1}, p1, cl, n, list);
  dm::add_map_peak({0.6f, 0.6f, 0.6f, 2}, p1, cl, n, list);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(list(4, 1), 1.0f);
}

TEST(DensityMapsPeaks, HolesCountByTheirDepth) {
  Grid g(10, 10, 10);
  spike(g, 7, 7, 7, 600.0f);
  spike(g, 2, 3, 4, -600.0f);  // a hole as deep as the peak is high
  const Search with = search(g, 2, "P 1", true);
  ASSERT_EQ(with.count, 2);
  expect_peak(with, 1, 0.1f, 0.2f, 0.3f, -600.0f, "the hole comes first in scan order, with its density");
  expect_peak(with, 2, 0.6f, 0.6f, 0.6f, 600.0f, "the peak in the same band");
  const Search without = search(g, 2);
  ASSERT_EQ(without.count, 1);
  expect_peak(without, 1, 0.6f, 0.6f, 0.6f, 600.0f, "negative densities never qualify");
}

TEST(DensityMapsPeaks, RefusedRequestsAndEmptyMaps) {
  Grid g(6, 6, 6);
  spike(g, 3, 3, 3, 10.0f);
  for (int wanted : {0, -3}) {
    const Search s = search(g, wanted);
    EXPECT_TRUE(dm::err_maps);
    EXPECT_EQ(rt::trim(dm::err_maps_mess), "map_peak_search: the wanted number of peaks is below 1");
    EXPECT_EQ(s.count, 0);
  }
  rt::Array2<float> narrow(4, 2, 0.0f);
  int32_t count = 3;
  dm::map_peak_search(g.span(), 6, 6, 6, maps_test::group("P 1"), maps_test::cell(5, 5, 5), count, narrow);
  EXPECT_TRUE(dm::err_maps);
  EXPECT_EQ(count, 0);
  std::vector<int32_t> ints(27, 5);
  const Vec3f flat = dm::refine_peak_position(ints, 3, 3, 3, 2, 2, 2);
  for (int a = 1; a <= 3; ++a) EXPECT_NEAR(flat(a), 1.0f / 3, 1e-6f);
  EXPECT_FALSE(dm::err_maps);
  for (const std::array<int, 6>& bad : {std::array<int, 6>{3, 3, 4, 1, 1, 1}, std::array<int, 6>{3, 3, 3, 4, 1, 1},
                                        std::array<int, 6>{3, 3, 3, 1, 0, 1}}) {
    EXPECT_EQ(dm::refine_peak_position(ints, bad[0], bad[1], bad[2], bad[3], bad[4], bad[5]), Vec3f(0, 0, 0));
    EXPECT_TRUE(dm::err_maps);
  }
  rt::Array2<float> three_rows(3, 4, 0.0f);
  int32_t stored = 0;
  dm::add_map_peak({0.1f, 0.2f, 0.3f, 1.0f}, maps_test::group("P 1"), maps_test::cell(5, 5, 5), stored, three_rows);
  EXPECT_TRUE(dm::err_maps);
  EXPECT_EQ(stored, 0);
  // A map of zeros has no peak and no error.
  const Search zero = search(Grid(6, 6, 6), 4);
  EXPECT_FALSE(dm::err_maps);
  EXPECT_EQ(zero.count, 0);
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(zero.peaks(1, p), 0.0f) << "the list is cleared";
}
