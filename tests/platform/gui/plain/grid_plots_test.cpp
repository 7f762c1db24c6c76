// The grid plots' arithmetic: the colour ramp, the band of a value among
// the levels, grid values bilinear or granulated (also on a falling axis),
// the fill of a band surface where every pixel follows from the units,
// the folding of the view angles, the edges and numbers of the pseudo-3-D
// box's axes, and the fill of convex polygons.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/gui/plain/contours.h"
#include "platform/gui/plain/projection.h"

namespace {

using namespace gui::raster;

TEST(GridPlots, ColourRamp) {
  EXPECT_EQ(colour_ramp(0x000000, 0xffffff, 0.0f), 0x000000u);
  EXPECT_EQ(colour_ramp(0x000000, 0xffffff, 1.0f), 0xffffffu);
  EXPECT_EQ(colour_ramp(0x0000ff, 0xff0000, 0.5f), 0x800080u);  // 127.5 rounds up
  EXPECT_EQ(colour_ramp(0x102030, 0x102030, 0.3f), 0x102030u);
  EXPECT_EQ(colour_ramp(0x000000, 0x0000ff, 2.0f), 0x0000ffu);   // clamped
  EXPECT_EQ(colour_ramp(0x000000, 0x0000ff, -1.0f), 0x000000u);
}

TEST(GridPlots, LevelBand) {
  std::vector<float> l{1.0f, 2.0f, 3.0f};
  rt::View1<const float> lv(l.data(), 3);
  for (auto [v, band] : std::vector<std::pair<float, int>>{{0.5f, 1}, {1.0f, 1}, {1.5f, 2}, {3.0f, 3}, {9.0f, 3}})
    EXPECT_EQ(level_band(lv, v), band) << v;
}

TEST(GridPlots, GridValues) {
  // z = x + 10 y on x 0, 1, 2 and a falling y 5, 4.
  std::vector<float> x{0, 1, 2}, y{5, 4}, z{50, 51, 52, 40, 41, 42};
  rt::View1<const float> xv(x.data(), 3), yv(y.data(), 2);
  rt::View2<const float> zv(z.data(), 3, 2);
  float v;
  ASSERT_TRUE(grid_value(xv, yv, zv, 0.25f, 4.5f, 0, v));
  EXPECT_FLOAT_EQ(v, 45.25f);
  // Granulated by 2: the centre of the block, 0.25 and 4.75.
  ASSERT_TRUE(grid_value(xv, yv, zv, 0.4f, 4.9f, 2, v));
  EXPECT_FLOAT_EQ(v, 47.75f);
  EXPECT_FALSE(grid_value(xv, yv, zv, 2.1f, 4.5f, 0, v));
  EXPECT_FALSE(grid_value(xv, yv, zv, 1.0f, 3.9f, 0, v));
}

TEST(GridPlots, BandFillFollowsTheUnits) {
  Surface s;
  s.resize(20, 10);
  s.frame.units = {0, 0, 20, 10};
  s.frame.pg_area = {0, 0, 20, 10};
  s.frame.pg_units = {0, 0, 20, 10};
  // z = x on a 2 x 2 grid over the whole region: pixels left of x = 10 in
  // band 1, right of it in band 2.
  std::vector<float> x{0, 20}, y{0, 10}, z{0, 20, 0, 20}, lev{10, 20};
  const std::vector<std::uint32_t> colours{0x0000ff, 0xff0000};
  contour_fill(s, rt::View1<const float>(x.data(), 2), rt::View1<const float>(y.data(), 2),
               rt::View2<const float>(z.data(), 2, 2), rt::View1<const float>(lev.data(), 2), colours, 0);
  for (int py = 0; py < 10; ++py)
    for (int px = 0; px < 20; ++px) EXPECT_EQ(s.at(px, py) & 0xffffff, px < 10 ? 0x0000ffu : 0xff0000u) << px;
}

TEST(GridPlots, ViewAngles) {
  for (auto [given, folded] : std::vector<std::pair<float, float>>{
           {0, 0}, {359, 359}, {360, 0}, {370, 0}, {-30, 330}, {-360, 0}, {-400, 0}})
    EXPECT_EQ(fold_rotation(given), folded) << given;
  for (auto [given, held] : std::vector<std::pair<float, float>>{{-1, 0}, {22, 22}, {45, 45}, {60, 45}})
    EXPECT_EQ(clamp_elevation(given), held) << given;
}

// The edge that carries each axis's numbers, seen from four sides: x and y
// on the floor's edge nearest the viewer (lowest on the screen), z on the
// vertical edge farthest left. Turning by r brings the corner that was at
// the front left round; the expected corners follow from the turn alone.
TEST(GridPlots, AxisEdgesFaceTheViewer) {
  Frame f;
  f.pg_area = {100, 50, 700, 450};
  const std::array<float, 6> box{0.0f, 0.5f, 20.0f, 40.0f, 0.0f, 100.0f};
  constexpr float xm = 0.25f, ym = 30.0f, zm = 50.0f;
  struct Case {
    float rotation;
    std::array<float, 3> x, y, z;
  };
  const Case cases[] = {
      {30, {xm, 20, 0}, {0.0f, ym, 0}, {0.0f, 40, zm}},
      {120, {xm, 40, 0}, {0.0f, ym, 0}, {0.5f, 40, zm}},
      {200, {xm, 40, 0}, {0.5f, ym, 0}, {0.5f, 20, zm}},
      {300, {xm, 20, 0}, {0.5f, ym, 0}, {0.0f, 20, zm}},
  };
  for (const Case& c : cases) {
    const View3 v{box, c.rotation, 22.0f};
    EXPECT_EQ(axis_edge(f, v, 0), c.x) << c.rotation;
    EXPECT_EQ(axis_edge(f, v, 1), c.y) << c.rotation;
    EXPECT_EQ(axis_edge(f, v, 2), c.z) << c.rotation;
  }
  // An axis that is none of the three: no numbers.
  EXPECT_TRUE(axis_numbers(f, View3{box, 30.0f, 22.0f}, 3).empty());
}

// The numbers of an axis: the round ticks of its range with the decimals
// their step needs, from one end of its edge to the other in equal steps;
// the first and last at the edge's corners.
TEST(GridPlots, AxisNumbersAlongTheirEdge) {
  Frame f;
  f.pg_area = {100, 50, 700, 450};
  const View3 v{{0.0f, 0.5f, 20.0f, 40.0f, 0.0f, 100.0f}, 30.0f, 22.0f};
  struct Case {
    int axis;
    std::vector<std::string> texts;
    std::array<float, 3> first, last;  // the corners at the ends of the edge
  };
  const Case cases[] = {
      {0, {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5"}, {0.0f, 20, 0}, {0.5f, 20, 0}},
      {1, {"20", "25", "30", "35", "40"}, {0.0f, 20, 0}, {0.0f, 40, 0}},
      {2, {"0", "20", "40", "60", "80", "100"}, {0.0f, 40, 0}, {0.0f, 40, 100}},
  };
  for (const Case& c : cases) {
    const std::vector<AxisNumber> n = axis_numbers(f, v, c.axis);
    std::vector<std::string> texts;
    for (const AxisNumber& a : n) texts.push_back(a.text);
    EXPECT_EQ(texts, c.texts) << "axis " << c.axis;
    ASSERT_EQ(n.size(), c.texts.size());
    float gx, gy, d;
    project(f, v, c.first[0], c.first[1], c.first[2], gx, gy, d);
    EXPECT_NEAR(n.front().gx, gx, 1e-3f) << "axis " << c.axis;
    EXPECT_NEAR(n.front().gy, gy, 1e-3f) << "axis " << c.axis;
    project(f, v, c.last[0], c.last[1], c.last[2], gx, gy, d);
    EXPECT_NEAR(n.back().gx, gx, 1e-3f) << "axis " << c.axis;
    EXPECT_NEAR(n.back().gy, gy, 1e-3f) << "axis " << c.axis;
    // Equal steps along the edge.
    for (std::size_t k = 1; k + 1 < n.size(); ++k) {
      EXPECT_NEAR(n[k].gx - n[k - 1].gx, n[k + 1].gx - n[k].gx, 1e-3f) << "axis " << c.axis << " number " << k;
      EXPECT_NEAR(n[k].gy - n[k - 1].gy, n[k + 1].gy - n[k].gy, 1e-3f) << "axis " << c.axis << " number " << k;
    }
  }
}

TEST(GridPlots, ConvexFill) {
  Surface s;
  s.resize(10, 10);
  const std::array<double, 4> px{2, 8, 8, 2}, py{1, 1, 5, 5};
  fill_convex(s, 0x00ff00, px, py);
  int n = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if ((s.at(x, y) & 0xffffff) == 0x00ff00) {
        ++n;
        EXPECT_TRUE(x >= 2 && x < 8 && y >= 1 && y < 5) << x << "," << y;
      }
  EXPECT_EQ(n, 24);
}

}  // namespace
