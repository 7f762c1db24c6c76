// The three-dimensional view as a drawing record: the discs of five
// electron-diffraction planes in their palette entries at their projected
// places, the depth order, the d_min bound and the drawing box, the axes of
// cell 1 and the lattice lines of the plotted cells, and the view rotation
// taken from the moved axes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "programs/lumeno/model/lumn_proc.h"
#include "programs/lumeno/model/lumn_init.h"
#include "programs/lumeno/model/lumn_plot.h"
#include "tests/programs/lumeno/lumn_test_support.h"
#include "tests/support/files.h"

namespace {

namespace lp = lumn_param;
namespace pl = lumn_plot;
using Kind = pl::Plot_Item::Kind;
using lp::Vec3f;

int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

struct LumnView3d : ::testing::Test {
  void SetUp() override {
    lumn_init::init_global_parameters();
    lp::space_mode = true;
    lp::plane_mode = false;
  }
  void draw(int w = 600, int h = 600) {
    pl::set_scale_limits(w, h);
    pl::begin_page(w, h);
    pl::draw_plot_3d();
  }
  std::vector<pl::Plot_Item> items(Kind k) {
    std::vector<pl::Plot_Item> r;
    for (const auto& it : pl::drawing.items)
      if (it.kind == k) r.push_back(it);
    return r;
  }
  // The page pixel of a view-space point (x, y), from the units.
  void pixel(float x, float y, float& px, float& py) {
    const auto& u = pl::view_units;
    px = ((lp::view_shift[0] + x) * lp::view_scale - u.left) / (u.right - u.left) * static_cast<float>(pl::drawing.width);
    py = ((lp::view_shift[1] + y) * lp::view_scale - u.bottom) / (u.top - u.bottom) * static_cast<float>(pl::drawing.height);
  }
  // A table of points x y z value d, all inside the box.
  void table(const std::vector<std::array<float, 5>>& rows) {
    const int n = static_cast<int>(rows.size());
    lp::points.resize(n, 5, 0.0f);
    lp::point_inside.resize(n, 1);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= 5; ++j) lp::points(i, j) = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    lp::n_points = n;
  }
};

TEST_F(LumnView3d, FivePlanesInTheirPaletteEntries) {
  auto& planes = lp::ed_planes;
  planes = {};
  for (int k = 0; k < 5; ++k) planes[static_cast<std::size_t>(k)] = {0.25f, 0.3f, 80.0f, 36.0f * static_cast<float>(k), {}, {}, 'P', true, 0, 0};
  lp::ed_planes_read = true;
  lp::d_min = 1.0f;
  for (int a = 1; a <= 3; ++a) {
    lp::xyz_limits(a, 1) = -1.0f;
    lp::xyz_limits(a, 2) = a == 3 ? 0.2f : 1.0f;  // some points outside
  }
  lumn_test::console_lines([&] { lumn_proc::gen_cartesian_ed(planes, 5, 1.0f); });
  ASSERT_GT(lp::n_points, 5);
  lp::show_reflections = true;
  lp::n_cells = 0;
  lp::view_rotation(1, 2) = 0.5f;  // left as it is without a cell
  lp::view_shift = {0.1f, -0.05f};
  draw();
  // Planes 1..5 carry the values 10..50: step 2, entries 1, 5, 10, 15, 20.
  const std::array<int, 5> entry{1, 5, 10, 15, 20};
  const auto discs = items(Kind::disc);
  int drawn = 0;
  for (int i = 1; i <= lp::n_points; ++i)
    if (lp::point_inside(i) != 0 && lp::points(i, 5) >= lp::d_min) ++drawn;
  ASSERT_EQ(static_cast<int>(discs.size()), drawn);
  ASSERT_LT(drawn, lp::n_points);
  std::array<int, 5> seen{};
  for (const auto& d : discs) {
    // The disc's point: the one at its place whose plane gives its colour.
    bool found = false;
    for (int i = 1; i <= lp::n_points && !found; ++i) {
      float px, py;
      pixel(lp::points(i, 1), lp::points(i, 2), px, py);
      if (std::fabs(px - d.x1) > 1e-3f || std::fabs(py - d.y1) > 1e-3f) continue;
      const int plane = static_cast<int>(std::lround(lp::points(i, 4) / 10.0f));
      ASSERT_TRUE(plane >= 1 && plane <= 5);
      if (d.colour != lp::intensity_palette[static_cast<std::size_t>(entry[static_cast<std::size_t>(plane - 1)] - 1)]) continue;
      found = true;
      ++seen[static_cast<std::size_t>(plane - 1)];
    }
    EXPECT_TRUE(found) << "disc at " << d.x1 << ", " << d.y1;
    EXPECT_NEAR(d.radius, 0.004f * lp::view_scale, 1e-5f);
  }
  for (int k = 0; k < 5; ++k) EXPECT_GT(seen[static_cast<std::size_t>(k)], 0) << "plane " << k + 1;
  EXPECT_TRUE(items(Kind::segment).empty()) << "no cell: discs only";
  EXPECT_EQ(lp::view_rotation(1, 2), 0.5f);
  // The observed reflections off: the cleared background only.
  lp::show_reflections = false;
  draw();
  EXPECT_TRUE(items(Kind::disc).empty());
  EXPECT_EQ(items(Kind::clear).size(), 1u);
}

TEST_F(LumnView3d, DepthResolutionAndBox) {
  lp::d_min = 1.0f;
  lp::show_reflections = true;
  // Row 1 lies behind row 2 at the same place; row 3 has d = d_min, row 4
  // just below; row 5, outside the box, holds the largest value.
  table({{{0.1f, 0.1f, -0.5f, 1.0f, 2.0f},
           {0.1f, 0.1f, 0.5f, 50.0f, 2.0f},
           {-0.3f, 0.2f, 0.0f, 1.0f, 1.0f},
           {0.3f, -0.2f, 0.0f, 1.0f, std::nextafter(1.0f, 0.0f)},
           {-0.4f, -0.4f, 0.0f, 100.0f, 2.0f}}});
  lp::point_inside(5) = 0;
  draw();
  const auto discs = items(Kind::disc);
  ASSERT_EQ(discs.size(), 3u);
  float px, py;
  pixel(0.1f, 0.1f, px, py);
  // The range 1..100 (row 5 counted): step 4.95, row 2 at entry 10, drawn
  // after row 1 (entry 1).
  EXPECT_FLOAT_EQ(discs[0].x1, px);
  EXPECT_EQ(discs[0].colour, lp::intensity_palette[0]);
  EXPECT_FLOAT_EQ(discs[2].x1, px);
  EXPECT_FLOAT_EQ(discs[2].y1, py);
  EXPECT_EQ(discs[2].colour, lp::intensity_palette[9]);
  pixel(-0.3f, 0.2f, px, py);
  EXPECT_FLOAT_EQ(discs[1].x1, px) << "d exactly d_min is drawn";
  // All values equal: entry 1 for every disc.
  for (int i = 1; i <= 5; ++i) lp::points(i, 4) = 7.0f;
  draw();
  for (const auto& d : items(Kind::disc)) EXPECT_EQ(d.colour, lp::intensity_palette[0]);
  EXPECT_EQ(pl::palette_entry(30.0f, 10.0f, 50.0f), 10);
  EXPECT_EQ(pl::palette_entry(10.0f, 10.0f, 50.0f), 1);
  EXPECT_EQ(pl::palette_entry(51.0f, 10.0f, 50.0f), 20);
}

TEST_F(LumnView3d, AxesAndLatticeLinesOfTheCells) {
  lp::n_cells = 2;
  klvr_crystal_metrics::set_crystal_cell(Vec3f(4, 5, 6), Vec3f(90, 90, 90), lp::cells[0]);
  klvr_crystal_metrics::set_crystal_cell(Vec3f(8, 8, 8), Vec3f(90, 90, 90), lp::cells[1]);
  lumn_proc::recip_cell_3d();
  lp::d_min = 1.0f;
  table({{{0.5f, 0.5f, 0.0f, 1.0f, 2.0f}, {-0.5f, -0.5f, 0.0f, 1.0f, 2.0f}}});
  lp::show_reflections = false;
  lp::view_shift = {0.05f, 0.0f};
  draw();
  // Cell 1 not plotted: its three axes alone, a* blue to (0.25, 0), b* red
  // to (0, 0.2), c* green along the line of sight.
  auto segs = items(Kind::segment);
  ASSERT_EQ(segs.size(), 3u);
  const std::array<std::array<float, 2>, 3> tips{{{0.25f, 0.0f}, {0.0f, 0.2f}, {0.0f, 0.0f}}};
  const std::array<int32_t, 3> colours{rgb(0, 0, 255), rgb(255, 0, 0), rgb(0, 255, 0)};
  for (std::size_t j = 0; j < 3; ++j) {
    float ox, oy, tx, ty;
    pixel(0.0f, 0.0f, ox, oy);
    pixel(tips[j][0], tips[j][1], tx, ty);
    EXPECT_NEAR(segs[j].x1, ox, 1e-3f);
    EXPECT_NEAR(segs[j].y1, oy, 1e-3f);
    EXPECT_NEAR(segs[j].x2, tx, 1e-3f) << "axis " << j + 1;
    EXPECT_NEAR(segs[j].y2, ty, 1e-3f) << "axis " << j + 1;
    EXPECT_EQ(segs[j].colour, colours[j]);
  }
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(lp::view_rotation(i, k), i == k ? 1.0f : 0.0f, 1e-6f);
  // Cell 2 plotted over h 0..1, k 0..1, l 0..0: two lines along a*, two
  // along b*, four of zero length along c*, in the cell's colours.
  lp::cell_plotted = {false, true, false};
  lp::cell_ranges[1] = {0, 1, 0, 1, 0, 0};
  draw();
  segs = items(Kind::segment);
  ASSERT_EQ(segs.size(), 3u + 8u);
  float ox, oy, ex, ey;
  pixel(0.0f, 0.0f, ox, oy);
  pixel(0.125f, 0.0f, ex, ey);
  EXPECT_EQ(segs[3].colour, rgb(255, 255, 0));
  EXPECT_NEAR(segs[3].x1, ox, 1e-3f);
  EXPECT_NEAR(segs[3].x2, ex, 1e-3f);
  EXPECT_EQ(segs[5].colour, rgb(0, 255, 255));
  EXPECT_EQ(segs[7].colour, rgb(255, 0, 255));
  for (std::size_t s = 7; s < 11; ++s) EXPECT_NEAR(segs[s].x1, segs[s].x2, 1e-3f) << "c* is seen end on";
  // An empty h range: no lines along b* and c*, the a* lines from h1 to h2.
  lp::cell_ranges[1] = {1, 0, 0, 1, 0, 0};
  draw();
  EXPECT_EQ(items(Kind::segment).size(), 3u + 2u);
  // Axes turned by 30 degrees about z (and zoomed by 2): the view rotation
  // is that turn times the zoom.
  const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
  auto& a = lp::cell_axes_3d[0];
  const auto& r = lp::cell_axes_ref[0];
  for (int j = 2; j <= 4; ++j) {
    a(1, j) = 2.0f * (c * r(1, j) - s * r(2, j));
    a(2, j) = 2.0f * (s * r(1, j) + c * r(2, j));
    a(3, j) = 2.0f * r(3, j);
  }
  pl::get_rotcell();
  EXPECT_NEAR(lp::view_rotation(1, 1), 2.0f * c, 1e-5f);
  EXPECT_NEAR(lp::view_rotation(1, 2), -2.0f * s, 1e-5f);
  EXPECT_NEAR(lp::view_rotation(2, 1), 2.0f * s, 1e-5f);
  EXPECT_NEAR(lp::view_rotation(3, 3), 2.0f, 1e-5f);
}

}  // namespace
