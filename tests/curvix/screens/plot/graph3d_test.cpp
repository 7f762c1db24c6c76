// The 3-D line graph and the 3-D surface: the corners of the box and the
// points of one profile line where a numpy rotation-matrix projection puts
// them (to one pixel), the rotation folded and the elevation held as the
// charting layer takes them, every line cut to the shortest profile, the
// colours of the style records by profile number, five distinct surface
// styles, and a golden of the line graph.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "curvix/screens/plot/plot_graph3d.h"
#include "curvix/model/plot/surface_grid.h"
#include "curvix/screens/state/mode_setters.h"
#include "tests/curvix/screens/plot/plot_session.h"
#include "tests/support/oracle.h"

namespace {

using curvix_plot_test::add_profile;
using curvix_plot_test::points;

// Projection of points of a box by the rotation matrices: the box scaled
// to the unit cube about its centre, turned about the vertical (Rz), then
// tilted towards the viewer (Rx); the screen takes the first and the third
// row, scaled so that half the cube's diagonal is 0.9 of the plotting
// region's smaller half-extent.
constexpr const char* projection_oracle = R"(
import sys
import numpy as np
v = [float(t) for t in sys.stdin.read().split()]
box = np.array(v[0:6]); r, e = np.radians(v[6]), np.radians(v[7])
area = np.array(v[8:12]); pts = np.array(v[12:]).reshape(-1, 3)
lo, hi = box[0::2], box[1::2]
u = (pts - lo) / (hi - lo) - 0.5
rz = np.array([[np.cos(r), -np.sin(r), 0], [np.sin(r), np.cos(r), 0], [0, 0, 1]])
rx = np.array([[1, 0, 0], [0, np.cos(e), -np.sin(e)], [0, np.sin(e), np.cos(e)]])
q = (rx @ rz @ u.T).T
half = 0.5 * min(area[2] - area[0], area[3] - area[1])
s = 0.9 * half / (0.5 * np.sqrt(3.0))
cx, cy = 0.5 * (area[0] + area[2]), 0.5 * (area[1] + area[3])
for a, b in zip(cx + s * q[:, 0], cy + s * q[:, 2]):
    print(repr(a), repr(b))
)";

class Graph3D : public curvix_plot_test::PlotSession {
 protected:
  void SetUp() override {
    PlotSession::SetUp();
    rt::assign(crv::xspace, "2theta");
    rt::assign(crv::xaxistitle, "2Theta");
  }
  // n profiles of npts points over 20 .. 40: a peak moving along.
  static void load(int n, int npts) {
    for (int k = 1; k <= n; ++k) {
      std::vector<float> y;
      for (int i = 0; i < npts; ++i) {
        const float x = 20.0f + 20.0f * static_cast<float>(i) / static_cast<float>(npts - 1);
        const float c = 25.0f + static_cast<float>(k);
        y.push_back(10.0f + 90.0f * std::exp(-(x - c) * (x - c) / 2.0f));
      }
      add_profile(points(20.0f, 20.0f / static_cast<float>(npts - 1), y));
    }
  }
  static gui::Image pane() { return gui::grab(crv::main_window.pane); }
  static void draw(int n, float rotation, float elevation) {
    crv::plot_graph3d(n, 20.0f, 40.0f, 0.0f, 100.0f, rotation, elevation);
    gui::pump_display(true);
  }
  // The nearest pixel of the colour within one pixel of (gx, gy), or false.
  static bool colour_near(const gui::Image& img, float gx, float gy, std::uint32_t colour) {
    int px, py;
    pixel_of_units(gx, gy, px, py);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = px + dx, y = py + dy;
        if (x >= 0 && y >= 0 && x < img.width && y < img.height && (img.at(x, y) & 0xffffff) == colour) return true;
      }
    return false;
  }
};

TEST_F(Graph3D, BoxAndLineWhereTheRotationMatricesPutThem) {
  load(5, 50);
  for (auto [rotation, elevation] : std::vector<std::pair<float, float>>{{0, 22}, {35, 10}, {300, 45}}) {
    draw(5, rotation, elevation);
    const std::array<float, 6> box{0, 4, 20, 40, 0, 100};
    std::ostringstream in;
    in.precision(9);
    for (float b : box) in << b << " ";
    in << rotation << " " << elevation << " 180 120 1020 680\n";
    std::vector<std::array<float, 3>> pts;
    for (int c = 0; c < 8; ++c) pts.push_back({box[c & 1], box[2 + ((c >> 1) & 1)], box[4 + ((c >> 2) & 1)]});
    const crv::Diffraction_Pattern& p = crv::profiles(3);
    for (int i = 5; i <= 45; i += 10) pts.push_back({2.0f, p.x(i), p.y(i)});
    for (const auto& q : pts) in << q[0] << " " << q[1] << " " << q[2] << "\n";
    const klvr_test::ProcessResult r = klvr_test::run_python_code(projection_oracle, {}, in.str());
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream out(r.out);
    const gui::Image img = pane();
    const std::uint32_t line = layer(crv::pref_profile[2].linecolour);
    for (std::size_t k = 0; k < pts.size(); ++k) {
      double gx, gy;
      ASSERT_TRUE(out >> gx >> gy);
      float ax, ay;
      gui::gr_select(crv::main_window.pane);
      crv::set_plot_frame();
      // The layer's own projection of the point, and the drawn pixel.
      gui::pg3_view(box, rotation, elevation);
      gui::pg3_project(pts[k][0], pts[k][1], pts[k][2], ax, ay);
      int px, py, qx, qy;
      pixel_of_units(ax, ay, px, py);
      pixel_of_units(static_cast<float>(gx), static_cast<float>(gy), qx, qy);
      EXPECT_LE(std::abs(px - qx), 1) << "point " << k << " rotation " << rotation;
      EXPECT_LE(std::abs(py - qy), 1) << "point " << k << " rotation " << rotation;
      if (k < 8)
        EXPECT_TRUE(colour_near(img, static_cast<float>(gx), static_cast<float>(gy), 0x000000)) << "corner " << k;
      else
        EXPECT_TRUE(colour_near(img, static_cast<float>(gx), static_cast<float>(gy), line)) << "point " << k;
    }
  }
}

TEST_F(Graph3D, AnglesFoldedAndClamped) {
  load(4, 40);
  struct Case {
    float given_r, given_e, drawn_r, drawn_e;
  };
  for (const Case& c : std::vector<Case>{{0, 60, 0, 45}, {370, 22, 0, 22}, {-30, 22, 330, 22}, {-400, -5, 0, 0}}) {
    draw(4, c.given_r, c.given_e);
    const gui::Image given = pane();
    draw(4, c.drawn_r, c.drawn_e);
    EXPECT_EQ(given.pixels, pane().pixels) << c.given_r << " " << c.given_e;
  }
  EXPECT_EQ(gui::pg3_fold_rotation(360.0f), 0.0f);
  EXPECT_EQ(gui::pg3_fold_rotation(-359.0f), 1.0f);
  EXPECT_EQ(gui::pg3_clamp_elevation(45.0f), 45.0f);
}

TEST_F(Graph3D, LinesCutToTheShortestProfileAndStyleRecordsByNumber) {
  for (int npts : {800, 1000, 900}) load(1, npts);
  draw(3, 0, 22);
  EXPECT_EQ(crv::graph3d_points, 800);
  crv::reset_profiles();
  for (int k = 0; k < 12; ++k) crv::pref_profile[static_cast<std::size_t>(k)].linecolour = crv::rgb(20 * k, 200 - 10 * k, 40);
  load(14, 60);
  draw(14, 0, 22);
  const gui::Image img = pane();
  // Profile 14 at its peak (x = 39) carries record 2's colour.
  float gx, gy;
  gui::gr_select(crv::main_window.pane);
  crv::set_plot_frame();
  const crv::Diffraction_Pattern& p = crv::profiles(14);
  int peak = 1;
  for (int i = 1; i <= p.npts; ++i)
    if (p.y(i) > p.y(peak)) peak = i;
  gui::pg3_project(13.0f, p.x(peak), p.y(peak), gx, gy);
  EXPECT_TRUE(colour_near(img, gx, gy, layer(crv::pref_profile[1].linecolour)));
}

TEST_F(Graph3D, FiveSurfaceStylesDiffer) {
  load(8, 30);
  int status;
  std::string message;
  crv::build_surfacegrid(19.0f, 41.0f, 1, 8, status, message);
  ASSERT_EQ(status, 0) << message;
  std::vector<std::vector<std::uint32_t>> shots;
  for (int type = 1; type <= 5; ++type) {
    crv::pref_surface.surfacetype = type;
    crv::plot_graph3dsurf(30.0f, 30.0f);
    shots.push_back(pane().pixels);
  }
  for (int a = 0; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b) EXPECT_NE(shots[a], shots[b]) << a + 1 << " " << b + 1;
}

TEST_F(Graph3D, GoldenOfTheLineGraph) {
  load(6, 200);
  draw(6, 30, 22);
  EXPECT_EQ(klvr_gui_test::compare_with_golden(pane(), "tests/curvix/screens/plot/golden/graph3d_lines.png", false), "");
}

}  // namespace
