// Graphics area, graphics units and data units of a surface: the pixel of a
// point and back, with no display and no toolkit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/gui/raster.h"

namespace {

using gui::raster::Surface;

TEST(GuiFramesPixel, PointsFallInTheFloorPixel) {
  // 160 x 80 pixels; the area spans pixels 20 to 140 across (12 per unit)
  // and 20 to 60 down (2 per unit, y upwards).
  Surface s;
  s.resize(160, 80);
  s.frame.area = {0.125f, 0.25f, 0.875f, 0.75f};
  s.frame.units = {-5.0f, 10.0f, 5.0f, 30.0f};
  struct Case {
    float gx, gy;
    int px, py;
  };
  const Case cases[] = {
      {-5.0f, 30.0f, 20, 20},      // top-left corner of the area
      {0.0f, 20.0f, 80, 40},       // its middle
      {5.0f, 10.0f, 140, 60},      // bottom-right corner: the next pixel
      {-4.99f, 29.99f, 20, 20},    // just inside the first pixel
      {-5.1f, 30.1f, 18, 19},      // outside the area, still on the surface
      {-20.0f, 50.0f, -160, -20},  // off the surface
  };
  for (const Case& c : cases) {
    int px, py;
    gui::raster::to_pixel(s, c.gx, c.gy, px, py);
    EXPECT_EQ(px, c.px) << c.gx << "," << c.gy;
    EXPECT_EQ(py, c.py) << c.gx << "," << c.gy;
  }
  // Back from a pixel: its centre, which falls in it again.
  float gx, gy;
  gui::raster::from_pixel(s, 20, 20, gx, gy);
  EXPECT_FLOAT_EQ(gx, -5.0f + 0.5f / 12.0f);
  EXPECT_FLOAT_EQ(gy, 30.0f - 0.5f / 2.0f);
  for (int px : {0, 20, 57, 139, 159})
    for (int py : {0, 20, 33, 59, 79}) {
      gui::raster::from_pixel(s, px, py, gx, gy);
      int qx, qy;
      gui::raster::to_pixel(s, gx, gy, qx, qy);
      EXPECT_EQ(qx, px);
      EXPECT_EQ(qy, py);
    }
}

TEST(GuiFramesPixel, FarEdgesFallInTheLastPixel) {
  Surface s;
  s.resize(10, 4);
  struct Case {
    float gx, gy;
    int px, py;
  };
  const Case cases[] = {
      {1.0f, 0.0f, 9, 3},  // right and lower edges
      {0.0f, 1.0f, 0, 0},     {0.05f, 0.95f, 0, 0},
      {0.1f, 0.75f, 1, 1},    {1.05f, 0.5f, 9, 2},  // within a pixel beyond the right edge: still the last
      {1.15f, -0.25f, 11, 5},                       // farther: outside
  };
  for (const Case& c : cases) {
    int px, py;
    gui::raster::to_pixel(s, c.gx, c.gy, px, py);
    EXPECT_EQ(px, c.px) << c.gx;
    EXPECT_EQ(py, c.py) << c.gy;
  }
  struct Index {
    double f;
    int n;
    int want;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Index indices[] = {
      {10.0, 10, 9},          {9.999, 10, 9},        {-0.5, 10, -1},
      {0.0, 10, 0},           {inf, 10, 10},         {-inf, 10, -1},
      {std::nan(""), 10, -1}, {3e9, 10, 1000000000}, {-3e9, 10, -1000000000},
  };
  for (const Index& i : indices) EXPECT_EQ(gui::raster::pixel_index(i.f, i.n), i.want) << i.f;
}

TEST(GuiFramesPixel, EmptyUnitsAndAreasStayFinite) {
  Surface s;
  s.resize(40, 30);
  s.frame.units = {1.0f, 1.0f, 1.0f, 1.0f};
  double fx, fy;
  gui::raster::to_pixel_f(s, 2.0f, 3.0f, fx, fy);
  EXPECT_TRUE(std::isfinite(fx) && std::isfinite(fy));
  s.frame.area = {0.5f, 0.5f, 0.5f, 0.5f};
  float gx, gy;
  gui::raster::from_pixel(s, 3, 4, gx, gy);
  EXPECT_TRUE(std::isfinite(gx) && std::isfinite(gy));
}

TEST(GuiFramesData, DataUnitsThroughThePlottingRegion) {
  gui::raster::Frame f;
  f.pg_area = {-4.0f, 12.0f, 4.0f, 28.0f};
  f.pg_units = {100.0f, -1.0f, 200.0f, 1.0f};
  struct Case {
    float dx, dy, gx, gy;
  };
  const Case cases[] = {
      {100.0f, -1.0f, -4.0f, 12.0f},
      {200.0f, 1.0f, 4.0f, 28.0f},
      {150.0f, 0.0f, 0.0f, 20.0f},
      {250.0f, -3.0f, 8.0f, -4.0f},  // outside the region: the same scale
  };
  for (const Case& c : cases) {
    float gx, gy, dx, dy;
    gui::raster::data_to_gr(f, c.dx, c.dy, gx, gy);
    EXPECT_FLOAT_EQ(gx, c.gx) << c.dx;
    EXPECT_FLOAT_EQ(gy, c.gy) << c.dy;
    gui::raster::gr_to_data(f, c.gx, c.gy, dx, dy);
    EXPECT_NEAR(dx, c.dx, 1e-4f);
    EXPECT_NEAR(dy, c.dy, 1e-6f);
  }
  // Empty data units and regions count as one unit.
  f.pg_units = {5.0f, 5.0f, 5.0f, 5.0f};
  float gx, gy;
  gui::raster::data_to_gr(f, 6.0f, 7.0f, gx, gy);
  EXPECT_FLOAT_EQ(gx, -4.0f + 8.0f);
  EXPECT_FLOAT_EQ(gy, 12.0f + 2.0f * 16.0f);
  f.pg_area = {1.0f, 1.0f, 1.0f, 1.0f};
  float dx, dy;
  gui::raster::gr_to_data(f, 2.0f, 3.0f, dx, dy);
  EXPECT_TRUE(std::isfinite(dx) && std::isfinite(dy));
}

}  // namespace
