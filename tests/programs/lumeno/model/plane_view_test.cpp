// The plane view as a drawing record: the scale and units of a window, the
// nodes of a cubic layer at their positions, the captions, the orientation
// mark of a hexagonal cell, the absences of a centred lattice, resolution
// circles, the levels of the intensity circles against numpy, and a plane
// without nodes.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "programs/lumeno/model/lumn_proc.h"
#include "programs/lumeno/model/lumn_init.h"
#include "programs/lumeno/model/lumn_plot.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace lp = lumn_param;
namespace pl = lumn_plot;
using Kind = pl::Plot_Item::Kind;
using lp::Vec3f;

constexpr int32_t white = 0xFFFFFF, magenta = 255 + 65536 * 255, yellow = 255 + 256 * 255;

struct PlaneView : ::testing::Test {
  void SetUp() override { lumn_init::init_global_parameters(); }
  // Cell 1, the group and the layer l = 0 along c*, scaled for a window.
  void layer(std::array<float, 6> c, const char* group, float dmin, int w = 800, int h = 400) {
    klvr_crystal_metrics::set_crystal_cell(Vec3f(c[0], c[1], c[2]), Vec3f(c[3], c[4], c[5]), lp::cells[0]);
    lp::n_cells = 1;
    klvr_crystallographic_symmetry::set_spacegroup(group, lp::spg);
    lp::d_min = dmin;
    for (int j = 1; j <= 3; ++j) {
      lp::plane_vectors(1, j) = j == 1 ? 1.0f : 0.0f;
      lp::plane_vectors(2, j) = j == 2 ? 1.0f : 0.0f;
    }
    lp::view_direction = 3;
    lp::plane_mode = true;
    lumn_proc::list_reflec_plane(Vec3f(1, 0, 0), Vec3f(0, 1, 0), dmin);
    ASSERT_EQ(lp::error_flag, 0);
    pl::set_scale_limits(w, h);
    pl::begin_page(w, h);
  }
  std::vector<pl::Plot_Item> items(Kind k, int32_t colour = -1) {
    std::vector<pl::Plot_Item> r;
    for (const auto& it : pl::drawing.items)
      if (it.kind == k && (colour < 0 || it.colour == colour)) r.push_back(it);
    return r;
  }
};

TEST_F(PlaneView, ScaleAndUnitsOfAWindow) {
  // Nodes from -0.5 to 0.5 in both directions (a = 4 A, d_min 2 A).
  layer({4, 4, 4, 90, 90, 90}, "P 1", 2.0f);
  EXPECT_FLOAT_EQ(lp::view_scale, 360.0f);
  EXPECT_FLOAT_EQ(pl::view_units.left, -400.0f);
  EXPECT_FLOAT_EQ(pl::view_units.right, 400.0f);
  EXPECT_FLOAT_EQ(pl::view_units.bottom, -200.0f);
  EXPECT_FLOAT_EQ(pl::view_units.top, 200.0f);
  // Three-dimensional points from 0.2 to 0.8 in x: the range used is -0.8
  // to 0.8; with planes read, -1/d_min to 1/d_min whatever the points.
  lp::plane_mode = false;
  lp::space_mode = true;
  lp::points.resize(2, 5, 0.0f);
  lp::points(1, 1) = 0.2f;
  lp::points(2, 1) = 0.8f;
  lp::points(1, 2) = -0.1f;
  lp::points(2, 2) = 0.4f;
  lp::n_points = 2;
  pl::set_scale_limits(800, 400);
  EXPECT_FLOAT_EQ(lp::view_scale, std::min(720.0f / 1.6f, 360.0f / 0.8f));
  EXPECT_FLOAT_EQ(pl::view_units.left, -400.0f);
  lp::ed_planes_read = true;
  lp::d_min = 0.5f;
  pl::set_scale_limits(800, 400);
  EXPECT_FLOAT_EQ(lp::view_scale, 90.0f);  // 360 / 4
  // A plane without nodes keeps the previous scale and units.
  lp::space_mode = false;
  lp::plane_mode = true;
  klvr_reflections_utilities::init_reflist(lp::lattice_reflections);
  pl::set_scale_limits(640, 480);
  EXPECT_FLOAT_EQ(lp::view_scale, 90.0f);
  EXPECT_FLOAT_EQ(pl::view_units.left, -400.0f);
}

TEST_F(PlaneView, NodesOfACubicLayer) {
  layer({4, 4, 4, 90, 90, 90}, "P 1", 1.0f);
  EXPECT_FLOAT_EQ(lp::view_scale, 180.0f);  // nodes from -1 to 1 1/A
  pl::draw_plot();
  const auto nodes = items(Kind::disc, white);
  ASSERT_EQ(nodes.size(), 48u);
  // Each node (i, j) at (i, j) * 0.25 * view_scale from the centre of the page.
  int matched = 0;
  for (int i = -4; i <= 4; ++i)
    for (int j = -4; j <= 4; ++j) {
      if ((i == 0 && j == 0) || i * i + j * j > 16) continue;
      const float x = 400.0f + static_cast<float>(i) * 0.25f * 180.0f;
      const float y = 200.0f + static_cast<float>(j) * 0.25f * 180.0f;
      for (const auto& n : nodes)
        if (std::fabs(n.x1 - x) < 1e-3f && std::fabs(n.y1 - y) < 1e-3f) ++matched;
    }
  EXPECT_EQ(matched, 48);
  // The origin mark and the caption.
  ASSERT_EQ(items(Kind::mark).size(), 1u);
  EXPECT_FLOAT_EQ(items(Kind::mark)[0].x1, 400.0f);
  const auto texts = items(Kind::text, yellow);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "L= 0");
  EXPECT_FLOAT_EQ(texts[0].x1, 0.95f * 800.0f);
  EXPECT_EQ(texts[0].align, pl::Align::right);
}

TEST_F(PlaneView, Captions) {
  struct Row {
    int32_t direction;
    std::array<int32_t, 4> layer;
    std::array<int32_t, 3> zone;
    const char* caption;
  } rows[] = {{1, {-2, 0, 0, 0}, {0, 0, 0}, "H= -2"},
              {2, {0, 7, 0, 0}, {0, 0, 0}, "K= 7"},
              {3, {0, 0, 0, 0}, {0, 0, 0}, "L= 0"},
              {4, {0, 0, 0, 0}, {1, 1, 0}, "View [uvw]= 1   1   0"},
              {4, {0, 0, 0, 0}, {-1, 10, 2}, "View [uvw]= -1  10   2"},
              {0, {0, 0, 0, 0}, {0, 0, 0}, "View [uvw]= -1  10   2"}};  // the previous caption stays
  for (const Row& r : rows) {
    lp::view_direction = r.direction;
    lp::layer = r.layer;
    lp::zone_axis = {r.zone[0], r.zone[1], r.zone[2]};
    rt::assign(pl::caption, pl::compose_caption());
    EXPECT_EQ(std::string(rt::trim(pl::caption)), r.caption) << r.direction;
  }
}

TEST_F(PlaneView, HexagonalGridAndOrientationMark) {
  layer({3.0f, 3.0f, 5.0f, 90, 90, 120}, "P 6", 1.0f, 800, 800);
  lp::show_cell_grid = true;
  pl::draw_plot();
  // The second arrow at 60 degrees: its tip in the unit square.
  const auto white_segments = items(Kind::segment, white);
  ASSERT_EQ(white_segments.size(), 6u);  // two shafts, two strokes each
  const auto& shaft2 = white_segments[3];
  EXPECT_NEAR(shaft2.x2, (0.02f + 0.08f * 0.5f) * 800.0f, 1e-2f);
  EXPECT_NEAR(shaft2.y2, (0.02f + 0.08f * std::sqrt(3.0f) / 2.0f) * 800.0f, 1e-2f);
  const auto labels = items(Kind::text, white);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].text, "a*");
  EXPECT_EQ(labels[1].text, "b*");
  EXPECT_NEAR(labels[1].x1, shaft2.x2 + 8.0f, 1e-2f);
  // The grid's edges from the origin (blue) along e1 and at 60 degrees.
  const auto blue = items(Kind::segment, 65536 * 255);
  ASSERT_EQ(blue.size(), 2u);
  const float a_star = 2.0f / (3.0f * std::sqrt(3.0f));
  EXPECT_NEAR(blue[0].x2 - 400.0f, a_star * lp::view_scale, 1e-2f);
  EXPECT_NEAR(blue[0].y2 - 400.0f, 0.0f, 1e-3f);
  EXPECT_NEAR(std::atan2(blue[1].y2 - 400.0f, blue[1].x2 - 400.0f) * 180.0f / 3.14159265f, 60.0f, 1e-3f);
  // d = 1, |u| = a*: Nu = nint(1 / a*) + 1 = 4; no segment leaves i = Nu along +e1.
  float xmax = 0.0f;
  for (const auto& s : items(Kind::segment, 255)) xmax = std::max({xmax, s.x1, s.x2});
  const int nu = static_cast<int>(std::lround(1.0f / a_star)) + 1;
  const float e2x = a_star * 0.5f * lp::view_scale;
  EXPECT_NEAR(xmax - 400.0f, static_cast<float>(nu) * a_star * lp::view_scale + nu * e2x, 1e-1f);
}

TEST_F(PlaneView, AbsencesAndResolutionCircles) {
  // NaCl, F-centred: on l = 0 only the nodes with h and k even are present.
  layer({5.64f, 5.64f, 5.64f, 90, 90, 90}, "F m -3 m", 1.0f);
  pl::draw_plot();
  int present = 0, absent = 0;
  for (int32_t i = 1; i <= lp::lattice_reflections.n_items; ++i) {
    const auto& h = lp::lattice_reflections.items(i).indices;
    ((h(1) % 2 == 0 && h(2) % 2 == 0) ? present : absent) += 1;
  }
  EXPECT_EQ(items(Kind::disc, white).size(), static_cast<std::size_t>(present));
  EXPECT_TRUE(items(Kind::circle, magenta).empty());
  lp::show_absences = true;
  pl::draw_plot();
  EXPECT_EQ(items(Kind::circle, magenta).size(), static_cast<std::size_t>(absent));
  EXPECT_EQ(items(Kind::disc, white).size(), static_cast<std::size_t>(present));
  // A resolution circle of the d of node 2 2 0 passes through it; one below
  // d_min is skipped.
  lp::show_absences = false;
  lp::show_circles = true;
  lp::n_resolution_circles = 2;
  lp::resolution_circles[0] = {255, 5.64f / std::sqrt(8.0f)};
  lp::resolution_circles[1] = {256 * 255, 0.5f};
  pl::draw_plot();
  const auto circles = items(Kind::circle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0].colour, 255);
  EXPECT_NEAR(circles[0].radius, std::sqrt(8.0f) / 5.64f * lp::view_scale, 1e-2f);
  EXPECT_FLOAT_EQ(circles[0].x1, 400.0f);
}

TEST_F(PlaneView, IntensityLevelsAgreeWithNumpy) {
  layer({5.64f, 5.64f, 5.64f, 90, 90, 90}, "F m -3 m", 0.8f);
  // |Fc| of NaCl for X-rays, as the reader gives them.
  klvr_test::write_file("nacl.qzf",
                        "CELL 5.64 5.64 5.64 90 90 90\nSPGR F m -3 m\nATOM Na Na 0 0 0 1.2 1.0\n"
                        "ATOM Cl Cl 0.5 0.5 0.5 1.0 1.0\nD_MIN 0.8\n");
  rt::assign(lp::input_file, "nacl.qzf");
  lumn_proc::read_input_file();
  ASSERT_EQ(lp::error_flag, 0);
  ASSERT_GT(lp::reflections.n_items, 20);
  std::vector<std::string> args;
  float vmin = 1e30f, vmax = -1e30f;
  for (int32_t p = 1; p <= lp::reflections.n_items; ++p) {
    const float v = lp::reflections.items(p).f_calc;
    vmin = std::min(vmin, v);
    vmax = std::max(vmax, v);
    std::ostringstream w;
    w.precision(9);
    w << v;
    args.push_back(w.str());
  }
  const auto r = klvr_test::run_python("tests/programs/lumeno/oracles/lumn_levels.py", args);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  for (int32_t p = 1; p <= lp::reflections.n_items; ++p) {
    int want = 0;
    in >> want;
    EXPECT_EQ(pl::intensity_level(lp::reflections.items(p).f_calc, vmin, vmax), want) << p;
  }
  // The circles drawn on the layer: each the palette colour of its level.
  lumn_proc::list_reflec_plane(Vec3f(1, 0, 0), Vec3f(0, 1, 0), lp::d_min);
  pl::set_scale_limits(800, 400);
  lp::show_reflections = true;
  lp::intensity_kind = 1;
  pl::draw_plot();
  // (The list reaches sin(theta)/lambda 1/d_min, the nodes only d_min.)
  int on_layer = 0;
  for (int32_t p = 1; p <= lp::reflections.n_items; ++p) {
    const auto& h = lp::reflections.items(p).indices;
    for (int32_t q = 1; q <= lp::lattice_reflections.n_items; ++q)
      if (h(3) == 0 && h(1) == lp::lattice_reflections.items(q).indices(1) &&
          h(2) == lp::lattice_reflections.items(q).indices(2))
        ++on_layer;
  }
  int discs = 0;
  for (const auto& it : pl::drawing.items)
    if (it.kind == Kind::disc && it.colour != white) ++discs;
  EXPECT_EQ(discs, on_layer);
  // All values equal: level 1, the first colour, the smallest circle.
  EXPECT_EQ(pl::intensity_level(3.0f, 3.0f, 3.0f), 1);
  for (int32_t p = 1; p <= lp::reflections.n_items; ++p) lp::reflections.items(p).f_calc = 7.0f;
  pl::draw_plot();
  for (const auto& it : pl::drawing.items)
    if (it.kind == Kind::disc && it.colour != white) {
      EXPECT_EQ(it.colour, lp::intensity_palette[0]);
      EXPECT_NEAR(it.radius, 0.5f * lp::node_spacing / 18.0f * lp::view_scale, 1e-3f);
    }
  // Kind 2 leaves the differences in the items; kind 0 reads the moduli again.
  lp::intensity_kind = 2;
  pl::draw_plot();
  EXPECT_FLOAT_EQ(lp::reflections.items(1).spare_2, lp::reflections.items(1).f_obs - 7.0f);
  EXPECT_FLOAT_EQ(pl::intensity_value(lp::reflections.items(1), 0), lp::reflections.items(1).f_obs);
}

TEST_F(PlaneView, PlaneWithoutNodes) {
  layer({4, 4, 4, 90, 90, 90}, "P 1", 1.0f);
  const float scale = lp::view_scale;
  klvr_reflections_utilities::init_reflist(lp::lattice_reflections);
  lp::show_circles = true;
  lp::show_reflections = true;
  lp::show_absences = true;
  lp::n_resolution_circles = 1;
  lp::resolution_circles[0] = {255, 2.0f};
  pl::set_scale_limits(800, 400);
  EXPECT_FLOAT_EQ(lp::view_scale, scale);
  pl::draw_plot();
  EXPECT_TRUE(items(Kind::disc).empty());
  EXPECT_TRUE(items(Kind::circle).empty());
  ASSERT_EQ(items(Kind::text, yellow).size(), 1u);
  EXPECT_EQ(items(Kind::text, yellow)[0].text, "L= 0");
  for (const auto& it : pl::drawing.items) {
    EXPECT_TRUE(std::isfinite(it.x1) && std::isfinite(it.y1) && std::isfinite(it.radius));
  }
}

TEST_F(PlaneView, TitleScreen) {
  pl::begin_page(800, 600);
  pl::init_display();
  pl::write_logo_lumeno();
  const auto texts = items(Kind::text, yellow);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "Lumeno");
  EXPECT_FLOAT_EQ(texts[0].y1, 0.65f * 600.0f);
  EXPECT_EQ(texts[1].text, "02.00  June - 2013");
  EXPECT_EQ(texts[1].align, pl::Align::centre);
}

}  // namespace
