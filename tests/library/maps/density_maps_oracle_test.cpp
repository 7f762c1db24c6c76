// The density maps against independent libraries: interpolation and
// resampling against gemmi's periodic trilinear interpolation, statistics
// against numpy, the sub-grid refinement against numpy's least squares, and
// the peak search on maps of real structures computed by gemmi.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/maps/density_maps.h"
#include "tests/library/maps/maps_test_support.h"
#include "tests/support/oracle.h"

namespace dm = klvr_density_maps;
using maps_test::Grid;
using Vec3f = rt::Vec3<float>;

namespace {

// Lines of an oracle's output that begin with key, as their numbers.
std::vector<std::vector<std::string>> oracle_lines(const klvr_test::ProcessResult& r, const std::string& key) {
  // Only lines whose first word equals key exactly are kept, and that word is dropped, so index 0
  // of a result is the first item after it: "value 0.25" under the key "value" gives {"0.25"}.
  // Without a match the list is empty, which is why callers check its size before indexing.
  std::vector<std::vector<std::string>> out;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    std::istringstream w(line);
    std::vector<std::string> words;
    for (std::string s; w >> s;) words.push_back(s);
    if (!words.empty() && words[0] == key) out.emplace_back(words.begin() + 1, words.end());
  }
  return out;
}

// Leaves grid.bin, and points.txt if there are points, in the working directory for the script to
// read. Without points the script gets the grid alone, which is how the statistics test calls it.
// A failed run is recorded by EXPECT only, so callers still receive the result.
klvr_test::ProcessResult grid_oracle(const Grid& g, const std::vector<Vec3f>& points) {
  g.write("grid.bin");
  std::vector<std::string> args{"grid.bin", std::to_string(g.n1), std::to_string(g.n2), std::to_string(g.n3)};
  if (!points.empty()) {
    std::ostringstream p;
    // Nine significant digits bring a float back unchanged from text, so the script interpolates
    // at the same points as the code under test.
    p.precision(9);
    for (const Vec3f& x : points) p << x(1) << " " << x(2) << " " << x(3) << "\n";
    klvr_test::write_file("points.txt", p.str());
    args.push_back("points.txt");
  }
  auto r = klvr_test::run_python("tests/library/maps/oracles/grid_oracle.py", args);
  EXPECT_EQ(r.status, 0) << r.err;
  return r;
}

// Periodic trilinear value at fractional x, through interpolate_trilinear.
float trilinear_at(Grid& g, const Vec3f& x) {
  int lo[3], hi[3];
  float t[3];
  const int n[3] = {g.n1, g.n2, g.n3};
  for (int a = 0; a < 3; ++a) {
    // Worked in double with floor, not truncation, so that the weight stays at or above 0 for
    // negative x. With n = 24 and x = -0.1, s = -2.4, f = -3 and t = 0.6; the lower grid point is
    // then 22 and the upper one 23.
    const double s = x(a + 1) * n[a];
    const double f = std::floor(s);
    t[a] = static_cast<float>(s - f);
    // % keeps the sign of its left operand, so n is added before the second %: -3 becomes 21. At
    // the end of the cell m = 23 gives lo = 24 and hi = 1, the periodic neighbour.
    const int m = ((static_cast<int>(f) % n[a]) + n[a]) % n[a];
    lo[a] = m + 1;
    hi[a] = (m + 1) % n[a] + 1;
  }
  // The eight corner values go in with the third index changing fastest and the first slowest.
  // Swapping two of them would pair values with the wrong weights.
  return dm::interpolate_trilinear(t[0], t[1], t[2], g.at(lo[0], lo[1], lo[2]), g.at(lo[0], lo[1], hi[2]),
                                   g.at(lo[0], hi[1], lo[2]), g.at(lo[0], hi[1], hi[2]), g.at(hi[0], lo[1], lo[2]),
                                   g.at(hi[0], lo[1], hi[2]), g.at(hi[0], hi[1], lo[2]), g.at(hi[0], hi[1], hi[2]));
}

}  // namespace

TEST(DensityMapsOracle, TrilinearAgreesWithGemmiAtRandomPoints) {
  Grid g = maps_test::random_grid(24, 24, 24, 5);
  maps_test::Stream r(99);
  std::vector<Vec3f> pts;
  // A draw of 0.1 gives -0.3 and one of 0.9 gives 1.3, so points fall outside the cell on both
  // sides and the wrapping of indices is tested too.
  for (int p = 0; p < 1000; ++p)
    pts.emplace_back(static_cast<float>(2 * r.next() - 0.5), static_cast<float>(2 * r.next() - 0.5),
                     static_cast<float>(2 * r.next() - 0.5));
  const auto res = grid_oracle(g, pts);
  const auto values = oracle_lines(res, "value");
  ASSERT_EQ(values.size(), pts.size());
  for (std::size_t p = 0; p < pts.size(); ++p)
    ASSERT_NEAR(trilinear_at(g, pts[p]), std::stod(values[p][0]), 1e-5)
        << pts[p](1) << " " << pts[p](2) << " " << pts[p](3);
}

TEST(DensityMapsOracle, ResampledBoxAgreesWithGemmi) {
  Grid g = maps_test::random_grid(8, 10, 12, 17);
  // The third pair runs downward. The points expected below start at its first value and add the
  // absolute width, so that axis goes from 0.91 up to 1.70, not down to 0.12.
  const std::array<float, 6> box = {-0.23f, 0.61f, 0.37f, 1.29f, 0.91f, 0.12f};
  // One more value per axis than the grid has, because both ends of the box are sampled: 8
  // intervals need 9 points. The loops below run i fastest, so that pts[p] is the position of
  // out[p].
  std::vector<float> out(9 * 11 * 13);
  dm::resample_map(g.span(), 8, 10, 12, box, out);
  std::vector<Vec3f> pts;
  for (int k = 1; k <= 13; ++k)
    for (int j = 1; j <= 11; ++j)
      for (int i = 1; i <= 9; ++i)
        pts.emplace_back(box[0] + std::fabs(box[1] - box[0]) * (i - 1) / 8.0f,
                         box[2] + std::fabs(box[3] - box[2]) * (j - 1) / 10.0f,
                         box[4] + std::fabs(box[5] - box[4]) * (k - 1) / 12.0f);
  const auto values = oracle_lines(grid_oracle(g, pts), "value");
  ASSERT_EQ(values.size(), pts.size());
  for (std::size_t p = 0; p < pts.size(); ++p)
    ASSERT_NEAR(out[p], std::stod(values[p][0]), 1e-5) << pts[p](1) << " " << pts[p](2) << " " << pts[p](3);
}

TEST(DensityMapsOracle, StatisticsAgreeWithNumpy) {
  for (const Grid& g : {maps_test::random_grid(8, 10, 12, 23), maps_test::random_grid(24, 24, 24, 29, -0.3f, 2.0f)}) {
    const auto stats = oracle_lines(grid_oracle(g, {}), "stats");
    ASSERT_EQ(stats.size(), 1u);
    float mx, mn, mean, sd;
    dm::map_statistics(g.span(), g.n1, g.n2, g.n3, mx, mn, mean, sd);
    ASSERT_FALSE(dm::err_maps);
    // The extremes are values of the grid itself and must match exactly. The mean and deviation
    // come from sums, whose rounding depends on how they are added, so they get a tolerance.
    EXPECT_EQ(mx, std::stof(stats[0][0]));
    EXPECT_EQ(mn, std::stof(stats[0][1]));
    EXPECT_NEAR(mean, std::stod(stats[0][2]), 1e-5);
    EXPECT_NEAR(sd, std::stod(stats[0][3]), 0.01 * std::stod(stats[0][3]));
  }
}

TEST(DensityMapsOracle, RefinedPositionIsTheLeastSquaresQuadraticsStationaryPoint) {
  // Integer neighbourhoods of a peak near (5, 6, 7) of a 12 x 12 x 12 grid:
  // a smooth skewed peak and a noisy one.
  const char* script = R"(
import sys, numpy as np
vals = [float(v) for v in sys.stdin.read().split()]
pts = [(dx, dy, dz) for dz in (-1, 0, 1) for dy in (-1, 0, 1) for dx in (-1, 0, 1) if dx*dx + dy*dy + dz*dz <= 2]
f = np.log(np.maximum(1.0, np.array(vals)))
A = np.array([[1, x, y, z, x*x, y*y, z*z, x*y, x*z, y*z] for x, y, z in pts], dtype=float)
c = np.linalg.lstsq(A, f, rcond=None)[0]
g = c[1:4]
H = np.array([[2*c[4], c[7], c[8]], [c[7], 2*c[5], c[9]], [c[8], c[9], 2*c[6]]])
print("offset %.9g %.9g %.9g" % tuple(np.linalg.solve(H, -g)))
)";
  maps_test::Stream r(3);
  for (int trial = 0; trial < 2; ++trial) {
    // The background of 1 has logarithm 0, as does any value below 1 after the script's clamp.
    std::vector<int32_t> grid(12 * 12 * 12, 1);
    auto at = [&](int i, int j, int k) -> int32_t& { return grid[(i - 1) + 12 * ((j - 1) + 12 * (k - 1))]; };
    std::ostringstream vals;
    // The loops must nest as in the script's pts, dz outermost and dx innermost, since values are
    // matched to points by position alone. Leaving out the 8 corners of the 27 points leaves 19
    // equations for the 10 coefficients.
    for (int dz = -1; dz <= 1; ++dz)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if (dx * dx + dy * dy + dz * dz > 2) continue;
          const double ex = dx - 0.31, ey = dy + 0.17, ez = dz - 0.08;
          // The logarithm of this peak is itself a quadratic, so apart from rounding to integers
          // the fit of trial 0 should return the offset (0.31, -0.17, 0.08). Trial 1 scales each
          // value separately, so no quadratic fits it exactly and the result depends on the least
          // squares over all 19 points.
          double v = 900.0 * std::exp(-(0.9 * ex * ex + 1.3 * ey * ey + 0.7 * ez * ez + 0.4 * ex * ey - 0.2 * ey * ez));
          if (trial == 1) v *= 0.9 + 0.2 * r.next();
          at(5 + dx, 6 + dy, 7 + dz) = static_cast<int32_t>(std::lround(v));
          vals << at(5 + dx, 6 + dy, 7 + dz) << " ";
        }
    const auto res = klvr_test::run_python_code(script, {}, vals.str());
    ASSERT_EQ(res.status, 0) << res.err;
    const auto off = oracle_lines(res, "offset");
    ASSERT_EQ(off.size(), 1u);
    const Vec3f x = dm::refine_peak_position(grid, 12, 12, 12, 5, 6, 7);
    const int idx[3] = {5, 6, 7};
    // Grid index 1 lies at fraction 0, hence the idx - 1: an offset of 0.31 from index 5 is
    // expected at 4.31 / 12 = 0.3592.
    for (int a = 0; a < 3; ++a)
      EXPECT_NEAR(x(a + 1), (idx[a] - 1 + std::stod(off[0][a])) / 12.0, 2e-6) << "trial " << trial << " axis " << a;
  }
}

namespace {

struct Structure_Map {
  Grid rho{1, 1, 1};
  klvr_crystallographic_symmetry::Spg_Type group;
  klvr_crystal_metrics::Cell_Type cell;
  std::vector<std::string> sites;
};

Structure_Map structure_map(const std::string& name) {
  Structure_Map m;
  const auto r = klvr_test::run_python("tests/library/maps/oracles/structure_map.py", {"map", name, "map.bin"});
  EXPECT_EQ(r.status, 0) << r.err;
  const auto g = oracle_lines(r, "grid"), c = oracle_lines(r, "cell");
  // The returned map has no sites, which the tests assert on before they use the grid.
  if (g.size() != 1 || c.size() != 1) return m;
  m.rho = Grid(std::stoi(g[0][0]), std::stoi(g[0][1]), std::stoi(g[0][2]));
  const std::string bytes = klvr_test::read_file("map.bin");
  EXPECT_EQ(bytes.size(), m.rho.v.size() * sizeof(float));
  std::memcpy(m.rho.v.data(), bytes.data(), std::min(bytes.size(), m.rho.v.size() * sizeof(float)));
  // The rest of the line is taken whole, because oracle_lines would split a group symbol that
  // contains blanks.
  const auto grp = r.out.substr(r.out.find("group ") + 6);
  m.group = maps_test::group(grp.substr(0, grp.find('\n')));
  m.cell = maps_test::cell(std::stof(c[0][0]), std::stof(c[0][1]), std::stof(c[0][2]), std::stof(c[0][3]),
                           std::stof(c[0][4]), std::stof(c[0][5]));
  for (const auto& s : oracle_lines(r, "site")) m.sites.push_back(s[0]);
  return m;
}

// Nearest site (label, distance) of each peak, by gemmi.
std::vector<std::pair<std::string, double>> nearest_sites(const std::string& name, const rt::Array2<float>& peaks,
                                                          int count) {
  std::ostringstream in;
  in.precision(9);
  for (int p = 1; p <= count; ++p) in << peaks(1, p) << " " << peaks(2, p) << " " << peaks(3, p) << "\n";
  const auto r = klvr_test::run_python("tests/library/maps/oracles/structure_map.py", {"nearest", name}, in.str());
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::pair<std::string, double>> out;
  for (const auto& l : oracle_lines(r, "nearest")) out.emplace_back(l[0], std::stod(l[1]));
  return out;
}

// Threshold pass in which an integer value is first taken.
int band(float value, float largest) {
  // The height is taken in thousandths of the largest, ten to a band: 871 to 880 all give band 12,
  // and 870 gives 13. The sign is ignored, so a hole ranks with a peak of equal size.
  const int c = static_cast<int>(std::lround(std::fabs(value) * 1000.0f / largest));
  return (1000 - c) / 10;
}

}  // namespace

TEST(DensityMapsOracle, PeaksOfRealStructuresAreTheirAsymmetricUnits) {
  for (const std::string name : {"rutile", "p21c"}) {
    Structure_Map m = structure_map(name);
    ASSERT_FALSE(m.sites.empty()) << name;
    ASSERT_FALSE(klvr_crystallographic_symmetry::symm_error) << name;
    const int wanted = static_cast<int>(m.sites.size());
    rt::Array2<float> peaks(4, wanted);
    // The count goes in as the number of peaks wanted and comes back as the number found, so it
    // must be set again before every search.
    int32_t count = wanted;
    dm::map_peak_search(m.rho.span(), m.rho.n1, m.rho.n2, m.rho.n3, m.group, m.cell, count, peaks);
    ASSERT_FALSE(dm::err_maps) << rt::trim(dm::err_maps_mess);
    ASSERT_EQ(count, wanted) << name;
    const auto near = nearest_sites(name, peaks, count);
    ASSERT_EQ(near.size(), static_cast<std::size_t>(count));
    std::set<std::string> found;
    float largest = 0;
    for (float v : m.rho.v) largest = std::max(largest, std::fabs(v));
    for (int p = 1; p <= count; ++p) {
      EXPECT_LT(near[p - 1].second, 0.1) << name << " peak " << p << " at " << near[p - 1].first;
      // Together with the size check after the loop, this shows that every site was found once: a
      // symmetry copy of one site would take the place of another and leave the set short.
      found.insert(near[p - 1].first);
      for (int a = 1; a <= 3; ++a) {
        EXPECT_GE(peaks(a, p), m.group.asym_unit[0](a)) << name << " peak " << p;
        EXPECT_LE(peaks(a, p), m.group.asym_unit[1](a) + 1e-5f) << name << " peak " << p;
      }
      if (p > 1) {
        // Order is required between bands only; two peaks of the same band, such as 873 and 878
        // thousandths, may come either way round.
        EXPECT_GE(band(peaks(4, p), largest), band(peaks(4, p - 1), largest)) << name << " peak " << p;
      }
    }
    EXPECT_EQ(found.size(), m.sites.size()) << name;
    // Asked for more, the search adds only the faint maxima of the tails
    // between the atoms (below 1 % of the highest peak), after the atoms.
    rt::Array2<float> more(4, wanted + 3);
    int32_t more_count = wanted + 3;
    dm::map_peak_search(m.rho.span(), m.rho.n1, m.rho.n2, m.rho.n3, m.group, m.cell, more_count, more);
    for (int p = 1; p <= more_count; ++p) {
      if (p <= wanted) {
        // Compared exactly: asking for more peaks must not change those already found, nor their
        // order.
        for (int a = 1; a <= 4; ++a) EXPECT_EQ(more(a, p), peaks(a, p)) << name << " peak " << p;
      } else {
        EXPECT_LT(std::fabs(more(4, p)), 0.01f * largest) << name << " peak " << p;
      }
    }
  }
}

TEST(DensityMapsOracle, TheOptionFindsTheHoleOfADifferenceMap) {
  Structure_Map m = structure_map("p21c_difference");
  ASSERT_FALSE(m.sites.empty());
  rt::Array2<float> peaks(4, 2);
  int32_t count = 2;
  dm::map_peak_search(m.rho.span(), m.rho.n1, m.rho.n2, m.rho.n3, m.group, m.cell, count, peaks, true);
  ASSERT_EQ(count, 2);
  // Keyed by site label, since which of the two extremes comes first is not part of the test.
  std::map<std::string, float> by_site;
  const auto near = nearest_sites("p21c_difference", peaks, count);
  ASSERT_EQ(near.size(), 2u);
  for (int p = 1; p <= 2; ++p) {
    EXPECT_LT(near[p - 1].second, 0.1) << near[p - 1].first;
    by_site[near[p - 1].first] = peaks(4, p);
  }
  // Checked before the lookups below, because operator[] would insert a missing label with density
  // 0.
  ASSERT_EQ(by_site.count("S1"), 1u);
  ASSERT_EQ(by_site.count("HOLE"), 1u);
  EXPECT_LT(by_site["S1"], 0.0f) << "the hole keeps its negative density";
  EXPECT_GT(by_site["HOLE"], 0.0f);
  // Without the option only the positive peak qualifies.
  count = 2;
  dm::map_peak_search(m.rho.span(), m.rho.n1, m.rho.n2, m.rho.n3, m.group, m.cell, count, peaks);
  EXPECT_EQ(count, 1);
  EXPECT_GT(peaks(4, 1), 0.0f);
}
