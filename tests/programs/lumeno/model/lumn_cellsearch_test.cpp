// The cell search on planes files written from known cells by numpy (tilt
// series about a common reciprocal row; cubic P and F, tetragonal I,
// orthorhombic P and C, monoclinic P, triclinic P, hexagonal P, two of them
// with noise): the Niggli cell of the best cell's primitive lattice equals
// spglib's of the known cell's, and
// every point of every plane obeys the zone law with the plane's zone
// axis; a file without planes searches nothing; a tilt series about the
// longest reciprocal axis finds its cell.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/units.h"
#include "programs/lumeno/model/lumn_proc.h"
#include "tests/programs/lumeno/lumn_test_support.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace lp = lumn_param;
using lp::Vec3f;
using Cell6 = std::array<float, 6>;

std::string words(const Cell6& c) {
  std::ostringstream s;
  s.precision(9);
  for (float v : c) s << v << " ";
  return s.str();
}

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> a;
  std::istringstream in(text);
  std::string w;
  while (in >> w) a.push_back(w);
  return a;
}

klvr_test::ProcessResult oracle(const std::string& args) {
  return klvr_test::run_python("tests/programs/lumeno/oracles/lumn_planes_from_cell.py", split(args));
}

struct Case {
  const char* what;
  Cell6 cell;
  const char* centring;
  const char* vectors;  // r, then the g of each plane
  float noise;
};

void load_planes(const std::string& text, float dmin) {
  klvr_test::write_file("planes.eld", text);
  lp::camera_constant = 1.0f;
  lp::n_ed_planes = 0;
  ASSERT_EQ(rt::open_old_readonly(20, "planes.eld"), 0);
  lumn_proc::read_input_ed(20);
  rt::close_unit(20);
  lp::ed_planes_read = true;
  for (int a = 1; a <= 3; ++a) {
    lp::xyz_limits(a, 1) = -10.0f;
    lp::xyz_limits(a, 2) = 10.0f;
  }
  lp::d_min = dmin;
  lumn_proc::gen_cartesian_ed(lp::ed_planes, lp::n_ed_planes, dmin);
}

TEST(LumnCellSearch, RecoversKnownCells) {
  const Case cases[] = {
      {"cubic P", {4.2f, 4.2f, 4.2f, 90, 90, 90}, "P", "1 0 0  0 1 0  0 0 1  0 1 1  0 1 -1  0 1 2", 0.0f},
      {"monoclinic P", {5, 6, 7, 90, 100, 90}, "P", "1 0 0  0 1 0  0 0 1  0 1 1  0 1 -1  0 2 1", 0.0f},
      {"triclinic P", {5.1f, 6.3f, 7.2f, 81, 97, 104}, "P", "0 0 1  1 0 0  0 1 0  1 1 0  1 -1 0  2 1 0", 0.0f},
      {"hexagonal P", {4.0f, 4.0f, 6.5f, 90, 90, 120}, "P", "0 0 1  1 0 0  0 1 0  1 1 0  1 -1 0  1 2 0", 0.0f},
      {"orthorhombic P, noisy", {5.5f, 6.5f, 8.0f, 90, 90, 90}, "P", "1 0 0  0 1 0  0 0 1  0 1 1  0 1 -1  0 2 1", 0.003f},
      {"cubic F", {5.64f, 5.64f, 5.64f, 90, 90, 90}, "F", "2 0 0  0 2 0  0 2 2  1 1 1  1 1 -1  0 2 -2  1 3 1", 0.0f},
      {"tetragonal I", {4.5f, 4.5f, 9.0f, 90, 90, 90}, "I", "1 1 0  0 0 2  1 -1 0  1 0 1  0 1 1  1 2 1  2 1 1", 0.0f},
      {"orthorhombic C", {5.0f, 8.0f, 6.0f, 90, 90, 90}, "C", "0 0 1  1 1 0  2 0 0  0 2 0  1 1 1  1 -1 0  1 3 0", 0.0f},
      {"monoclinic P, noisy", {5, 6, 7, 90, 100, 90}, "P", "1 0 0  0 1 0  0 0 1  0 1 1  0 1 -1  0 2 1", 0.003f},
      // Primitive cells under 40 A^3 were never indexed: fcc Al (16.6 A^3)
      // and a hexagonal 3 x 5 A cell (39.0 A^3).
      {"cubic F, Al", {4.05f, 4.05f, 4.05f, 90, 90, 90}, "F", "2 0 0  0 2 0  0 2 2  1 1 1  1 1 -1  0 2 -2  1 3 1", 0.0f},
      {"hexagonal P, small", {3.0f, 3.0f, 5.0f, 90, 90, 120}, "P", "0 0 1  1 0 0  0 1 0  1 1 0  1 -1 0  1 2 0", 0.0f},
  };
  for (const Case& c : cases) {
    const auto planes = oracle("planes " + words(c.cell) + std::to_string(c.noise) + " " + c.vectors);
    ASSERT_EQ(planes.status, 0) << planes.err;
    load_planes(planes.out, 0.8f);
    ASSERT_GE(lp::n_ed_planes, 5) << c.what;
    bool found = false;
    const auto listing = lumn_test::console_lines([&] { lumn_proc::search_shortest_vectors(found); });
    ASSERT_TRUE(found) << c.what;
    // The R factor and the centring of the best cell.
    float r = 1.0f;
    std::string centring = "P";
    for (const std::string& l : listing)
      if (l.rfind(" -> Cell #   1:", 0) == 0) {
        r = std::stof(l.substr(l.find("RFactor:") + 8));
        const std::size_t dash = l.find("-centred");
        if (dash != std::string::npos) centring = l.substr(dash - 1, 1);
      }
    EXPECT_LE(r, 0.2f) << c.what;
    // The Niggli cells of the two primitive lattices agree.
    const auto want = oracle("niggli " + words(c.cell) + c.centring);
    const auto found_niggli = oracle("niggli " + words({lp::cells[0].lengths(1), lp::cells[0].lengths(2),
                                                         lp::cells[0].lengths(3), lp::cells[0].angles(1),
                                                         lp::cells[0].angles(2), lp::cells[0].angles(3)}) +
                                     centring);
    ASSERT_EQ(want.status, 0) << want.err;
    ASSERT_EQ(found_niggli.status, 0) << found_niggli.err;
    std::istringstream in(want.out), in_found(found_niggli.out);
    std::array<float, 6> w{};
    for (float& x : w) in >> x;
    rt::Array1<float> got(6);
    for (int k = 1; k <= 6; ++k) in_found >> got(k);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NEAR(got(k), w[static_cast<std::size_t>(k - 1)], 0.005f * w[static_cast<std::size_t>(k - 1)]) << c.what;
      // An angle and its supplement describe the same Niggli cell up to
      // the sign of an axis.
      const float a = got(k + 3), b = w[static_cast<std::size_t>(k + 2)];
      EXPECT_LT(std::min(std::fabs(a - b), std::fabs(a + b - 180.0f)), 0.5f) << c.what << " angle " << k;
    }
    // Every point of every plane obeys the zone law with its zone axis.
    for (int32_t d = 1; d <= lp::n_ed_planes; ++d) {
      const auto& uvw = lp::ed_zone_axes[static_cast<std::size_t>(d - 1)];
      EXPECT_FALSE(uvw(1) == 0 && uvw(2) == 0 && uvw(3) == 0) << c.what << " plane " << d;
      for (int32_t p = 1; p <= lp::n_points; ++p) {
        if (lp::points(p, 4) != 10.0f * static_cast<float>(d)) continue;
        const auto& h = lp::point_hkl(p);
        ASSERT_EQ(uvw(1) * h(1) + uvw(2) * h(2) + uvw(3) * h(3), 0) << c.what << " plane " << d << " point " << p;
      }
    }
  }
}

// A tilt series about the longest reciprocal axis: three zones of a
// 4.1 x 5.3 x 6.7 A cell sharing u1 = a* (0.2439 1/A), at 0, 38.35 and 90
// degrees (u2 = b*, b* + c*, c*), written by numpy. No u2 is as long as a*:
// a length bound below the planes' own basis vectors found no cell.
TEST(LumnCellSearch, ATiltSeriesAboutTheLongestReciprocalAxis) {
  const Cell6 cell{4.1f, 5.3f, 6.7f, 90, 90, 90};
  const auto planes = oracle("planes " + words(cell) + "0 1 0 0  0 1 0  0 1 1  0 0 1");
  ASSERT_EQ(planes.status, 0) << planes.err;
  load_planes(planes.out, 0.7f);
  ASSERT_EQ(lp::n_ed_planes, 3);
  bool found = false;
  const auto listing = lumn_test::console_lines([&] { lumn_proc::search_shortest_vectors(found); });
  std::string text;
  for (const std::string& l : listing) text += l + "\n";
  ASSERT_TRUE(found) << text;
  std::array<float, 3> got{lp::cells[0].lengths(1), lp::cells[0].lengths(2), lp::cells[0].lengths(3)};
  std::sort(got.begin(), got.end());
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[k], cell[k], 0.005f * cell[k]) << k;
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(lp::cells[0].angles(k), 90.0f, 0.1f) << k;
  // Every plane is indexed with the zone axis of its tilt.
  for (int32_t d = 1; d <= 3; ++d) {
    const auto& uvw = lp::ed_zone_axes[static_cast<std::size_t>(d - 1)];
    EXPECT_FALSE(uvw(1) == 0 && uvw(2) == 0 && uvw(3) == 0) << d;
  }
  lp::ed_planes_read = false;
}

// A point table set by hand (no planes: the length bound is 1/d_min = 1).
std::vector<std::string> search_points(const std::vector<Vec3f>& pts) {
  const int32_t n = static_cast<int32_t>(pts.size());
  lp::points.resize(n, 5, 0.0f);
  lp::point_inside.resize(n, 1);
  int32_t i = 0;
  for (const Vec3f& p : pts) {
    ++i;
    for (int c = 1; c <= 3; ++c) lp::points(i, c) = p(c);
  }
  lp::n_points = n;
  lp::ed_planes_read = false;
  lp::d_min = 1.0f;
  bool found = true;
  const auto lines = lumn_test::console_lines([&] { lumn_proc::search_shortest_vectors(found); });
  EXPECT_FALSE(found);
  return lines;
}

Vec3f at_angle(float length, float degrees) {
  const float r = degrees * 3.14159265f / 180.0f;
  return Vec3f(length * std::cos(r), length * std::sin(r), 0.0f);
}

// The bounds of the vectors and the grouping into directions, read from
// the listing: its counts, and the number averaged into a direction.
TEST(LumnCellSearch, VectorsAndDirections) {
  struct Case {
    const char* what;
    std::vector<Vec3f> points;
    const char* vectors;     // the count line
    const char* directions;  // the directions line
    const char* first;       // the start of direction 1's line ("" to skip)
  };
  const Case cases[] = {
      // 0.008 and the bound 1 itself are accepted, 0.0079 and 1.01 not;
      // the only difference kept is p1 - p2.
      {"bounds", {Vec3f(0.008f, 0, 0), Vec3f(0, 0, 0.0079f), Vec3f(0, 1.0f, 0), Vec3f(1.01f, 0, 0)},
       " => Number of spot + inter-spot vectors:      3", " => There are      2 non-parallel vectors", ""},
      // 4.9 degrees: one direction of two vectors; the longest vector opens
      // none.
      {"4.9 degrees", {Vec3f(0.5f, 0, 0), at_angle(0.5f, 4.9f), Vec3f(0, 0, 0.9f)},
       " => Number of spot + inter-spot vectors:      4", " => There are      2 non-parallel vectors", ""},
      {"5.1 degrees", {Vec3f(0.5f, 0, 0), at_angle(0.5f, 5.1f), Vec3f(0, 0, 0.9f)},
       " => Number of spot + inter-spot vectors:      4", " => There are      3 non-parallel vectors", ""},
      {"90 degrees", {Vec3f(0.5f, 0, 0), at_angle(0.5f, 90.0f), Vec3f(0, 0, 0.9f)},
       " => Number of spot + inter-spot vectors:      4", " => There are      3 non-parallel vectors", ""},
      // 175.1 degrees: the second vector enters the mean reversed.
      {"175.1 degrees", {Vec3f(0.5f, 0, 0), at_angle(0.5f, 175.1f), Vec3f(0, 0, 0.9f)},
       " => Number of spot + inter-spot vectors:      4", " => There are      2 non-parallel vectors",
       "     1     2    0.5000: [    0.4991   -0.0214    0.0000]"},
      // A vector and its double: one direction, only the vector of the
      // leader's length in the mean.
      {"multiples", {Vec3f(0.3f, 0, 0), Vec3f(0.6f, 0, 0), Vec3f(0, 0, 0.99f)},
       " => Number of spot + inter-spot vectors:      4", " => There are      1 non-parallel vectors", ""},
  };
  for (const Case& c : cases) {
    const auto lines = search_points(c.points);
    ASSERT_GE(lines.size(), 3u) << c.what;
    EXPECT_EQ(lines[0], c.vectors) << c.what;
    EXPECT_EQ(lines[1], c.directions) << c.what;
    if (*c.first) {
      EXPECT_EQ(lines[2].substr(0, std::string(c.first).size()), c.first) << c.what;
    }
    EXPECT_EQ(lines.back(), " => A total of    0 different cells has been found") << c.what;
  }
  // The multiples: two vectors of length 0.3 averaged, the double left out.
  const auto lines = search_points({Vec3f(0.3f, 0, 0), Vec3f(0.6f, 0, 0), Vec3f(0, 0, 0.99f)});
  EXPECT_EQ(lines[2].substr(0, 22), "     1     2    0.3000");
}

// The direct-cell volumes a triple may give: 1 to 8000 A^3. The points a*,
// b*, c* of a cubic cell of volume V give that V (every other triple is
// coplanar or gives V / 2 or less); a triple left out for its volume is
// said in the listing.
TEST(LumnCellSearch, VolumeWindow) {
  struct Case {
    float volume;
    bool found;
  };
  for (const Case& c : {Case{0.99f, false}, Case{1.01f, true}, Case{16.6f, true}, Case{39.9f, true},
                        Case{7999.0f, true}, Case{8000.1f, false}}) {
    const float l = std::pow(c.volume, -1.0f / 3.0f);
    lp::points.resize(3, 5, 0.0f);
    lp::point_inside.resize(3, 1);
    for (int i = 1; i <= 3; ++i) lp::points(i, i) = l;
    lp::n_points = 3;
    lp::ed_planes_read = false;
    lp::d_min = 0.5f;
    bool found = !c.found;
    const auto lines = lumn_test::console_lines([&] { lumn_proc::search_shortest_vectors(found); });
    EXPECT_EQ(found, c.found) << c.volume;
    ASSERT_GE(lines.size(), 8u);
    std::size_t total = 0;
    while (total < lines.size() && lines[total].rfind(" => A total of", 0) != 0) ++total;
    ASSERT_LT(total, lines.size()) << c.volume;
    EXPECT_EQ(lines[total], c.found ? " => A total of    1 different cells has been found"
                                    : " => A total of    0 different cells has been found")
        << c.volume;
    EXPECT_EQ(lines[total - 1].find("triples of directions left out: cell volume below 1 or above 8000 A^3") !=
                  std::string::npos,
              !c.found)
        << c.volume << ": " << lines[total - 1];
  }
}

// A planes file read without any plane: nothing is searched.
TEST(LumnCellSearch, NoPlanesNoSearch) {
  lp::ed_planes_read = true;
  lp::n_ed_planes = 0;
  bool found = true;
  const auto listing = lumn_test::console_lines([&] { lumn_proc::search_shortest_vectors(found); });
  EXPECT_FALSE(found);
  ASSERT_EQ(listing.size(), 1u);
  EXPECT_EQ(listing[0], " => No electron-diffraction planes: no cell search");
  lp::ed_planes_read = false;
}

// A plane whose u2 spot lies outside the drawing box is not indexed; the
// others are (a cubic 4 A cell from the planes (a*, b*), (a*, b* + c*) at 45
// degrees and (a*, 2c*) at 90 degrees, in a box of +-0.3 1/A).
TEST(LumnCellSearch, PlaneWithItsSpotOutsideTheBoxIsNotIndexed) {
  klvr_test::write_file("box.eld",
                        "reciprocal_bases\n0.25 0.25 90 0\n0.25 0.353553 90 45\n0.25 0.5 90 90\n"
                        "end_reciprocal_bases\n");
  lp::camera_constant = 1.0f;
  lp::n_ed_planes = 0;
  lp::ed_zone_axes = {};
  ASSERT_EQ(rt::open_old_readonly(20, "box.eld"), 0);
  lumn_proc::read_input_ed(20);
  rt::close_unit(20);
  ASSERT_EQ(lp::n_ed_planes, 3);
  for (auto& p : lp::ed_planes) p.u1_indices = p.u2_indices = {};
  lp::ed_planes_read = true;
  for (int a = 1; a <= 3; ++a) {
    lp::xyz_limits(a, 1) = -0.3f;
    lp::xyz_limits(a, 2) = 0.3f;
  }
  lp::d_min = 1.0f;
  lumn_test::console_lines([] { lumn_proc::gen_cartesian_ed(lp::ed_planes, lp::n_ed_planes, 1.0f); });
  bool found = false;
  lumn_test::console_lines([&] { lumn_proc::search_shortest_vectors(found); });
  ASSERT_TRUE(found);
  EXPECT_NEAR(lp::cells[0].lengths(1), 4.0f, 0.01f);
  EXPECT_NEAR(lp::cells[0].angles(1), 90.0f, 0.1f);
  const auto zero = lp::Vec3i();
  EXPECT_NE(lp::ed_zone_axes[0], zero);
  EXPECT_NE(lp::ed_zone_axes[1], zero);
  // Plane 3, (a*, 2c*): its u2 spot at z = 0.5 is outside.
  EXPECT_EQ(lp::ed_zone_axes[2], zero);
  EXPECT_EQ(lp::ed_planes[2].u2_indices, zero);
  lp::ed_planes_read = false;
}

}  // namespace
