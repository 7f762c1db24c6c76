// The sections of the map viewer: layers along the three directions,
// summed ranges with their sign filters, true-shape sections of a
// hexagonal cell and the plane through three points, each checked against
// numpy and scipy on the same density; the view commands (layer steps,
// directions, "Adding Layers"), the coordinate conversions, the overlays
// and the status texts.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

#include "library/atoms/atom_lists.h"
#include "platform/runtime/format.h"
#include "programs/gdensel/model/map_file.h"
#include "programs/gdensel/model/map_plane.h"
#include "programs/gdensel/model/map_view.h"
#include "tests/programs/gdensel/model/gdensel_fixture.h"
#include "tests/support/oracle.h"

namespace {

using namespace gdensel_test;
using gdensel::Fourier_Map_Type;
using gdensel::Map_View_Type;
using gdensel::Plane_Section_Type;

// A cell of the given shape and grid whose density is a sum of cosines,
// positive and negative, different along each axis.
Fourier_Map_Type wave_map(std::array<float, 6> cell, std::array<int, 3> n) {
  Fourier_Map_Type m;
  m.ngrid = n;
  m.bin_file = "none";
  EXPECT_TRUE(gdensel::allocate_map_arrays(m).ok);
  const float tau = 2 * std::numbers::pi_v<float>;
  for (int i = 1; i <= n[0]; ++i)
    for (int j = 1; j <= n[1]; ++j)
      for (int k = 1; k <= n[2]; ++k) {
        const float x = static_cast<float>(i - 1) / n[0], y = static_cast<float>(j - 1) / n[1],
                    z = static_cast<float>(k - 1) / n[2];
        gdensel::rho_at(m, i, j, k) =
            3 * std::cos(tau * x) + 2 * std::cos(tau * (y + 0.1f)) + std::cos(tau * (2 * z + x)) + 0.5f * x;
      }
  klvr_crystal_metrics::set_crystal_cell({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]}, m.cell);
  gdensel::set_map_limits(m, {0, 1, 0, 1, 0, 1});
  return m;
}

void dump_rho(const Fourier_Map_Type& m) {
  std::ostringstream out;
  out.precision(9);
  out << m.rho_extent[0] << ' ' << m.rho_extent[1] << ' ' << m.rho_extent[2] << '\n';
  for (float v : m.rho) out << v << '\n';
  write_file("rho.txt", out.str());
}

// The section against the oracle of kind and arguments.
void check_section(const Fourier_Map_Type& m, const Map_View_Type& v, const std::vector<std::string>& args) {
  dump_rho(m);
  std::ostringstream out;
  out.precision(9);
  out << v.section.rows() << ' ' << v.section.cols() << '\n';
  for (int j = 1; j <= v.section.cols(); ++j)
    for (int i = 1; i <= v.section.rows(); ++i) out << v.section(i, j) << '\n';
  write_file("section.txt", out.str());
  std::vector<std::string> a{(fs::current_path() / "rho.txt").string(), (fs::current_path() / "section.txt").string()};
  a.insert(a.end(), args.begin(), args.end());
  const auto r = klvr_test::run_python("tests/programs/gdensel/model/oracles/sections.py", a);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

class GdenselSections : public Scratch {};

TEST_F(GdenselSections, LayersAndSumsEqualNumpySlices) {
  Fourier_Map_Type m = wave_map({6, 5, 8, 90, 90, 90}, {6, 4, 8});
  Plane_Section_Type plane;
  struct Case {
    int direction, layer;
    std::array<int, 2> size;
  };
  // The last layer n + 1 repeats the first.
  for (const Case c : {Case{1, 3, {7, 5}}, Case{2, 5, {5, 9}}, Case{3, 5, {9, 7}}, Case{1, 9, {7, 5}}}) {
    SCOPED_TRACE(c.direction);
    Map_View_Type v;
    v.view_direction = c.direction;
    gdensel::current_layer(v) = c.layer;
    const auto size = gdensel::build_section(m, v, plane);
    EXPECT_EQ(size, c.size);
    check_section(m, v, {"layer", std::to_string(c.direction), std::to_string(c.layer)});
  }
  // Summed ranges: over the cell edge (0.8 to 1.3 along z: layers 7..8,
  // then 1..3 of dw = 1/8, layer k at (k - 1) dw), and with each sign filter.
  struct Sum {
    int filter;
    const char* name;
  };
  for (const Sum s : {Sum{1, "all"}, Sum{2, "pos"}, Sum{3, "neg"}}) {
    SCOPED_TRACE(s.name);
    Map_View_Type v;
    ASSERT_EQ(gdensel::set_added_layers(v, 0.8f, 1.3f, s.filter), "");
    ASSERT_EQ(v.n_layer_ranges, 2);
    gdensel::build_section(m, v, plane);
    Map_View_Type first = v, second = v;
    first.n_layer_ranges = second.n_layer_ranges = 1;
    first.range_from = {0.8f, 0};  // layers nint(6.4) + 1 = 7 .. 8
    first.range_to = {1.0f, 0};
    gdensel::build_section(m, first, plane);
    check_section(m, first, {"sum", "1", "7", "8", s.name});
    second.range_from = {v.range_from[1], 0};  // 0 .. 0.3: layers 1 .. nint(2.4) + 1 = 3
    second.range_to = {v.range_to[1], 0};
    gdensel::build_section(m, second, plane);
    check_section(m, second, {"sum", "1", "1", "3", s.name});
    for (int j = 1; j <= v.section.cols(); ++j)
      for (int i = 1; i <= v.section.rows(); ++i)
        EXPECT_FLOAT_EQ(v.section(i, j), first.section(i, j) + second.section(i, j));
  }
}

TEST_F(GdenselSections, SumsKeepTheirFilterAndReachNoFurtherThanTheLastInterval) {
  Fourier_Map_Type m = wave_map({6, 5, 8, 90, 90, 90}, {6, 4, 8});
  Plane_Section_Type plane;
  Map_View_Type v;
  // From = To = 0 adds layer 1 alone.
  ASSERT_EQ(gdensel::set_added_layers(v, 0, 0, 1), "");
  gdensel::build_section(m, v, plane);
  check_section(m, v, {"sum", "1", "1", "1", "all"});
  // The layers nearest From and To, layer k at (k - 1) dw (dw = 1/8): From =
  // To = 0.5 is layer 5 (z = 4/8) alone, not the layer below it.
  struct Range {
    float from, to;
    const char *first, *last;
  };
  for (const Range r : {Range{0.5f, 0.5f, "5", "5"}, Range{0.25f, 0.5f, "3", "5"}, Range{0.3f, 0.45f, "3", "5"}}) {
    SCOPED_TRACE(r.from);
    ASSERT_EQ(gdensel::set_added_layers(v, r.from, r.to, 1), "");
    gdensel::build_section(m, v, plane);
    check_section(m, v, {"sum", "1", r.first, r.last, "all"});
  }
  // A range up to 1 stops at layer nz, never at nz + 1 (the first again).
  ASSERT_EQ(gdensel::set_added_layers(v, 0.9f, 1.0f, 1), "");
  gdensel::build_section(m, v, plane);
  check_section(m, v, {"sum", "1", "8", "8", "all"});
  // A layer step after "Sum Positive" shows the single layer, positive values only.
  ASSERT_EQ(gdensel::set_added_layers(v, 0.2f, 0.4f, 2), "");
  gdensel::step_layer(m, v, plane, +1);
  EXPECT_FALSE(v.add_layers);
  gdensel::build_section(m, v, plane);
  check_section(m, v, {"sum", "1", "2", "2", "pos"});
}

TEST_F(GdenselSections, TrueShapeOfAHexagonalCellEqualsScipyInterpolation) {
  // gamma 120 makes the sections normal to z oblique; beta 100 those normal to y.
  Fourier_Map_Type m = wave_map({5, 5, 7, 90, 100, 120}, {6, 6, 8});
  EXPECT_TRUE(m.oblique[0]);
  EXPECT_FALSE(m.oblique[1]);
  EXPECT_TRUE(m.oblique[2]);
  Plane_Section_Type plane;
  for (const int d : {1, 3}) {
    SCOPED_TRACE(d);
    Map_View_Type v;
    v.view_direction = d;
    gdensel::current_layer(v) = 3;
    const auto size = gdensel::build_section(m, v, plane);
    const auto n = gdensel::view_intervals(m, d);
    EXPECT_EQ(size, (std::array<int32_t, 2>{n[0] + 1, n[1] + 1}));
    EXPECT_EQ(v.section.rows(), 2 * n[0] + 1);
    EXPECT_EQ(v.section.cols(), 2 * n[1] + 1);
    check_section(m, v, {"shape", "5", "5", "7", "90", "100", "120", std::to_string(d), "3"});
  }
  // The hexagonal rhombus (z along c, b along y): c1-c2 upright, so the
  // triangles above and below it are masked, each a quarter of the box.
  const Fourier_Map_Type hex = wave_map({5, 5, 7, 90, 90, 120}, {6, 6, 8});
  Map_View_Type v;
  gdensel::build_section(hex, v, plane);
  EXPECT_EQ(gdensel::corners_orientation(v.corners), 1);
  EXPECT_NEAR(v.y_max - v.y_min, 5 + 2.5f, 1e-4f);
  const auto tri = gdensel::outside_triangles(v);
  for (const auto& t : tri) {
    const float area = 0.5f * std::fabs((t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) - (t[2][0] - t[0][0]) * (t[1][1] - t[0][1]));
    EXPECT_NEAR(area, 0.5f * 2.5f * 5 * std::sin(std::numbers::pi_v<float> / 3), 1e-3f);
  }
}

TEST_F(GdenselSections, CoordinatesConvertBothWaysAndSmallComponentsAreZero) {
  const Fourier_Map_Type m = wave_map({5, 5, 7, 90, 100, 120}, {6, 6, 8});
  const std::array<float, 3> f{0.25f, 0.5f, 0.75f};
  const auto back = gdensel::map_cart_to_frac(m, gdensel::map_frac_to_cart(m, f));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(back[i], f[i], 1e-5f);
  const auto c = gdensel::map_frac_to_cart(m, {0, 0, 1});
  EXPECT_EQ(c[0], 0.0f);  // exactly: c along z
  EXPECT_EQ(c[1], 0.0f);
  EXPECT_FLOAT_EQ(c[2], 7);
  EXPECT_EQ(gdensel::map_cart_to_frac(m, {0.00005f * 5, 0, 0})[0], 0.0f);
}

TEST_F(GdenselSections, AddingLayersRanges) {
  struct Case {
    float from, to;
    std::string message;
    int ranges;
    std::array<float, 2> r1, r2;
  };
  const Case cases[] = {
      {0.8f, 1.3f, "", 2, {0.8f, 1}, {0, 0.3f}},     // one value above 1
      {1.2f, 1.6f, "", 1, {0.2f, 0.6f}, {}},         // both above 1
      {-0.3f, -0.1f, "", 1, {0.7f, 0.9f}, {}},       // both negative
      {-0.4f, 0.3f, "", 2, {0, 0.3f}, {0.6f, 1}},    // one negative
      {0.6f, 0.2f, "", 1, {0.2f, 0.6f}, {}},         // ordered
      {-0.9f, 1.5f, "Interval exceedes 2 units", 0, {}, {}},
      {-0.2f, 1.5f, "Upper conditions exceedes the unit", 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.to));
    Map_View_Type v;
    EXPECT_EQ(gdensel::set_added_layers(v, c.from, c.to, 1), c.message);
    EXPECT_TRUE(v.add_layers);
    if (!c.message.empty()) {
      EXPECT_EQ(v.range_from, (std::array<float, 2>{0, 0}));
      EXPECT_EQ(v.range_to, (std::array<float, 2>{0, 0}));
      continue;
    }
    EXPECT_EQ(v.n_layer_ranges, c.ranges);
    EXPECT_NEAR(v.range_from[0], c.r1[0], 1e-6f);
    EXPECT_NEAR(v.range_to[0], c.r1[1], 1e-6f);
    if (c.ranges == 2) {
      EXPECT_NEAR(v.range_from[1], c.r2[0], 1e-6f);
      EXPECT_NEAR(v.range_to[1], c.r2[1], 1e-6f);
    }
  }
}

TEST_F(GdenselSections, LayerStepsStayInsideAndDirectionsCycle) {
  const Fourier_Map_Type m = wave_map({6, 5, 8, 90, 90, 90}, {6, 4, 8});
  Plane_Section_Type plane;
  Map_View_Type v;
  gdensel::step_layer(m, v, plane, -1);
  EXPECT_EQ(v.layer[2], 1);
  v.layer[2] = 9;
  gdensel::step_layer(m, v, plane, +1);
  EXPECT_EQ(v.layer[2], 9);
  // Direction 2 steps along x (6 intervals).
  v.view_direction = 2;
  for (int i = 0; i < 10; ++i) gdensel::step_layer(m, v, plane, +1);
  EXPECT_EQ(v.layer[0], 7);
  // In plane mode the plane moves by 0.1 angstrom.
  v.plane_mode = true;
  plane.plane_height = 1;
  gdensel::step_layer(m, v, plane, -1);
  EXPECT_NEAR(plane.plane_height, 0.9f, 1e-6f);
  ASSERT_EQ(gdensel::set_added_layers(v, 0.2f, 0.4f, 3), "");
  v.view_direction = 1;
  for (int i = 0; i < 3; ++i) gdensel::next_direction(v);
  EXPECT_EQ(v.view_direction, 1);
  EXPECT_FALSE(v.add_layers);
  EXPECT_FALSE(v.plane_mode);
  EXPECT_TRUE(v.sum_all);
  EXPECT_FALSE(v.sum_negative);
}

TEST_F(GdenselSections, DrawingAreaShowsAnAngstromAlikeBothWays) {
  const Fourier_Map_Type cube = wave_map({5, 5, 5, 90, 90, 90}, {4, 4, 4});
  const Fourier_Map_Type wide = wave_map({10, 5, 5, 90, 90, 90}, {4, 4, 4});
  Plane_Section_Type plane;
  Map_View_Type v;
  gdensel::section_frame(cube, v);
  auto a = gdensel::drawing_area(cube, v, plane, 800, 600);
  EXPECT_NEAR((a[2] - a[0]) * 800, (a[3] - a[1]) * 600, 1e-2f);
  EXPECT_NEAR(0.5f * (a[0] + a[2]), 0.5f, 1e-6f);
  gdensel::section_frame(wide, v);
  a = gdensel::drawing_area(wide, v, plane, 800, 600);
  EXPECT_NEAR((a[2] - a[0]) * 800, 2 * (a[3] - a[1]) * 600, 1e-2f);
  v.show_legends = true;
  a = gdensel::drawing_area(wide, v, plane, 800, 600);
  EXPECT_NEAR(0.5f * (a[0] + a[2]), 0.45f, 1e-6f);
  EXPECT_NEAR((a[2] - a[0]) * 800, 0.68f * 800, 1e-2f);  // the width limits it
}

TEST_F(GdenselSections, PlaneThroughThreePointsEqualsTrilinearSampling) {
  Fourier_Map_Type m = wave_map({5, 6, 7, 90, 95, 90}, {6, 6, 8});
  Map_View_Type v;
  Plane_Section_Type plane;
  const auto accepted = gdensel::set_plane(m, v, plane, {{{0, 0, 0}, {1, 0, 0.5f}, {0.2f, 1, 0.3f}}}, 5);
  ASSERT_TRUE(accepted.accepted) << accepted.message;
  EXPECT_TRUE(v.plane_mode);
  EXPECT_NEAR(plane.plane_window[1] - plane.plane_window[0], 10, 1e-5f);
  EXPECT_EQ(plane.plane_points[1], "1.0000   0.0000   0.5000");
  // The normal is carried onto +h, and P3 lies at the plane's height.
  const auto n = plane.plane_normal;
  const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const auto h = gdensel::to_plane_frame(plane, {n[0] / len, n[1] / len, n[2] / len});
  EXPECT_NEAR(h[2], 1, 1e-5f);
  for (const auto& p : plane.point)
    EXPECT_NEAR(gdensel::to_plane_frame(plane, gdensel::map_frac_to_cart(m, p))[2], plane.plane_height, 1e-4f);
  const auto round = gdensel::from_plane_frame(plane, gdensel::to_plane_frame(plane, {1, 2, 3}));
  EXPECT_NEAR(round[1], 2, 1e-5f);

  auto args = [&](const std::vector<float>& heights) {
    std::vector<std::string> a{"plane", "5", "6", "7", "90", "95", "90"};
    for (float x : {plane.plane_phi, plane.plane_theta, plane.plane_window[0], plane.plane_window[2],
                    (plane.plane_window[1] - plane.plane_window[0]) / 49,
                    (plane.plane_window[3] - plane.plane_window[2]) / 49}) {
      std::ostringstream s;
      s.precision(9);
      s << x;
      a.push_back(s.str());
    }
    for (float x : heights) {
      std::ostringstream s;
      s.precision(9);
      s << x;
      a.push_back(s.str());
    }
    return a;
  };
  EXPECT_EQ(gdensel::build_section(m, v, plane), (std::array<int32_t, 2>{50, 50}));
  check_section(m, v, args({plane.plane_height}));
  // A slab of "Adding Layers" from 0.3 below to 0.2 above: 11 heights.
  v.add_layers = true;
  v.add_from = -0.3f;
  v.add_to = 0.2f;
  const auto heights = gdensel::plane_heights(v, plane);
  ASSERT_EQ(heights.size(), 11u);
  EXPECT_NEAR(heights.front(), plane.plane_height - 0.3f, 1e-5f);
  EXPECT_NEAR(heights.back(), plane.plane_height + 0.2f, 1e-5f);
  gdensel::build_section(m, v, plane);
  check_section(m, v, args(heights));
}

TEST_F(GdenselSections, PlanesTheDialogRefuses) {
  const Fourier_Map_Type m = wave_map({5, 5, 5, 90, 90, 90}, {4, 4, 4});
  Map_View_Type v;
  Plane_Section_Type plane;
  plane.plane_window = {1, 2, 3, 4};
  auto r = gdensel::set_plane(m, v, plane, {{{0.3f, 0.3f, 0.3f}, {0.3f, 0.3f, 0.3f}, {0.3f, 0.3f, 0.3f}}}, 5);
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(r.message, "The points aren\xEF\xBF\xBDt defining a plane");
  r = gdensel::set_plane(m, v, plane, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, 5);
  EXPECT_EQ(r.message, "For these points you don\xEF\xBF\xBDt need define a plane");
  EXPECT_FALSE(v.plane_mode);
  EXPECT_EQ(plane.plane_window, (std::array<float, 4>{1, 2, 3, 4}));
  // Fields of other than three numbers give the origin.
  EXPECT_EQ(gdensel::plane_point_of("0.5 0.25"), (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(gdensel::plane_point_of(" 0.5  0.25 0 "), (std::array<float, 3>{0.5f, 0.25f, 0}));
  EXPECT_EQ(gdensel::plane_point_text({0.5f, 0.25f, 0}), "0.5000   0.2500   0.0000");
  // Radius 5: 50 points 0.2041 angstrom apart.
  r = gdensel::set_plane(m, v, plane, {{{0, 0, 0}, {1, 0, 1}, {0, 1, 0}}}, 5);
  ASSERT_TRUE(r.accepted);
  gdensel::build_section(m, v, plane);
  const auto x = gdensel::section_columns(v, plane);
  ASSERT_EQ(x.size(), 50u);
  EXPECT_NEAR(x[1] - x[0], 0.2041f, 1e-4f);
}

TEST_F(GdenselSections, AtomsNearTheLayerInTheirColours) {
  Fourier_Map_Type m = wave_map({5, 5, 5, 90, 90, 90}, {4, 4, 8});
  klvr_crystallographic_symmetry::set_spacegroup("P 1", m.spg);
  klvr_atom_lists::alloc_atom_site_list(4, m.map_atoms);
  m.map_atoms.n_atoms = 4;
  struct Site {
    const char* label;
    float z;
  };
  const Site sites[] = {{"In", 0.25f}, {"Below", 0.125f}, {"Far", 0.0625f}, {"pk1", 0.25f}};
  for (int i = 0; i < 4; ++i) {
    m.map_atoms.atoms(i + 1).label = sites[i].label;
    m.map_atoms.atoms(i + 1).coords = {0.5f, 0.5f, sites[i].z};
  }
  Map_View_Type v;
  Plane_Section_Type plane;
  v.layer[2] = 3;  // z = 0.25
  gdensel::section_frame(m, v);
  klvr_atom_lists::Atom_Site_List_Type expanded;
  bool built = false;
  auto drawn = gdensel::atoms_on_section(m, v, plane, expanded, built);
  EXPECT_TRUE(built);
  ASSERT_EQ(drawn.size(), 2u);  // the peak hidden, "Far" 1.5 steps off
  EXPECT_EQ(drawn[0].label, "In");
  EXPECT_EQ(drawn[0].colour, 16);
  EXPECT_EQ(drawn[1].label, "Below");
  EXPECT_EQ(drawn[1].colour, 128);
  EXPECT_FLOAT_EQ(drawn[0].u, 0.5f);
  v.show_peaks = true;
  v.layer[2] = 2;  // z = 0.125: "In" and the peak above, "Far" below
  drawn = gdensel::atoms_on_section(m, v, plane, expanded, built);
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[0].colour, 192);
  EXPECT_EQ(drawn[1].colour, 16);
  EXPECT_EQ(drawn[2].colour, 128);
  EXPECT_EQ(drawn[3].label, "pk1");
}

TEST_F(GdenselSections, StatusLineAndCursorReadOut) {
  Fourier_Map_Type m = wave_map({5, 5, 5, 90, 90, 90}, {4, 4, 8});
  Map_View_Type v;
  Plane_Section_Type plane;
  v.layer[2] = 3;
  gdensel::build_section(m, v, plane);
  EXPECT_EQ(gdensel::status_line(m, v, plane), " Layer Z:   3/  9           Z:  0.2500");
  v.view_direction = 2;
  EXPECT_EQ(gdensel::status_line(m, v, plane), " Layer X:   1/  5           X:  0.0000");
  v.view_direction = 1;
  ASSERT_EQ(gdensel::set_added_layers(v, 0.1f, 0.3f, 1), "");
  EXPECT_EQ(gdensel::status_line(m, v, plane), " Add Layers Z            0.1000 <-> 0.3000");
  v.add_layers = false;
  gdensel::build_section(m, v, plane);
  // A grid point: its own density; between points, bilinear.
  EXPECT_EQ(gdensel::cursor_text(m, v, plane, 0.25f, 0.5f),
            "X:  0.250   Y:  0.500   Z:  0.250   Density:" + rt::fmt("(F9.3)", gdensel::region_at(m, 2, 3, 3)));
  const float mid = 0.5f * (gdensel::region_at(m, 2, 3, 3) + gdensel::region_at(m, 3, 3, 3));
  EXPECT_NEAR(gdensel::section_value(v, plane, 0.375f, 0.5f), mid, 1e-5f);
  // Off the section: the status line.
  EXPECT_EQ(gdensel::cursor_text(m, v, plane, 1.5f, 0.5f), gdensel::status_line(m, v, plane));
}

TEST_F(GdenselSections, PlaneEquationGoesThroughItsThreePoints) {
  // An orthorhombic cell: Cartesian = (a x, b y, c z). The constant was
  // formed from the window's corner and the height instead of the first
  // point: points of the plane read far from 0 in the equation shown.
  const Fourier_Map_Type m = wave_map({5, 6, 7, 90, 90, 90}, {6, 6, 8});
  Map_View_Type v;
  Plane_Section_Type plane;
  const std::array<std::array<float, 3>, 3> f = {{{0.1f, 0.2f, 0.3f}, {0.6f, 0.1f, 0.4f}, {0.3f, 0.7f, 0.5f}}};
  ASSERT_TRUE(gdensel::set_plane(m, v, plane, f, 5).accepted);
  const std::string line = gdensel::status_line(m, v, plane);
  // "Plane  nx X + ny Y + nz Z + c = 0", each number in F10.3
  std::string t = line.substr(line.find("Plane") + 5);
  for (const char* mark : {"X", "Y", "Z", "="}) t.replace(t.find(mark), 1, " ");
  std::istringstream in(t);
  double c[4];
  in >> c[0];
  for (int k = 1; k < 4; ++k) {
    std::string word;
    in >> word;
    if (word == "+") in >> c[k];
    else
      c[k] = std::stod(word);
  }
  ASSERT_TRUE(in) << line;
  const double cell[3] = {5, 6, 7};
  double p[3][3];
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) p[i][k] = f[i][k] * cell[k];
  const double a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
  const double b[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
  const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[k], n[k], 1e-3) << line;
  EXPECT_NEAR(c[3], -(n[0] * p[0][0] + n[1] * p[0][1] + n[2] * p[0][2]), 1e-3) << line;
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(c[0] * p[i][0] + c[1] * p[i][1] + c[2] * p[i][2] + c[3], 0.0, 0.01) << "point " << i + 1 << ": " << line;
}

}  // namespace
