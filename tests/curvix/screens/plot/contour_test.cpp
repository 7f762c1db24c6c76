// The contour graph of a Gaussian hill on a 40 x 30 grid: its contour lines
// where matplotlib's contour puts them (within half a grid cell), the
// filled bands of type 5 at probe points in the colour of their level, the
// clamping of its levels and granularity, the key labels, and a golden of
// type 5.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "curvix/screens/plot/plot_contour.h"
#include "curvix/model/plot/surface_grid.h"
#include "curvix/screens/state/mode_setters.h"
#include "tests/curvix/screens/plot/plot_session.h"
#include "tests/support/oracle.h"

namespace {

using curvix_plot_test::add_profile;
using curvix_plot_test::points;

constexpr int nx = 40, ny = 30;

// The hill over 2theta 10.0 .. 13.9 and patterns 1 .. 30.
double hill(double x, double k) {
  return 10.0 + 1000.0 * std::exp(-(x - 12.0) * (x - 12.0) / (2 * 0.64) - (k - 14.0) * (k - 14.0) / (2 * 36.0));
}

class ContourGraph : public curvix_plot_test::PlotSession {
 protected:
  void SetUp() override {
    PlotSession::SetUp();
    rt::assign(crv::xspace, "2theta");
    rt::assign(crv::xaxistitle, "2Theta");
    for (int k = 1; k <= ny; ++k) {
      std::vector<float> y;
      for (int i = 0; i < nx; ++i) y.push_back(static_cast<float>(hill(10.0 + 0.1 * i, k)));
      add_profile(points(10.0f, 0.1f, y));
    }
    crv::set_graphmode_graph2dcontour();
  }
  void draw(int type) {
    crv::pref_contour.contourtype = type;
    int status;
    std::string message;
    crv::build_surfacegrid(9.95f, 13.95f, 1, ny, status, message);
    ASSERT_EQ(status, 0) << message;
    float xlo = 9.95f, xhi = 13.95f;
    int first = 1, last = ny;
    crv::plot_graph2dcontour(ny, xlo, xhi, first, last);
    gui::pump_display(true);
  }
  static gui::Image pane() { return gui::grab(crv::main_window.pane); }
};

TEST_F(ContourGraph, LinesWhereMatplotlibPutsThem) {
  draw(1);
  const crv::Surface_Grid& g = crv::surface_grid;
  ASSERT_EQ(g.nx, nx);
  ASSERT_EQ(g.ny, ny);
  ASSERT_EQ(crv::contour_levels.size(), 10u);
  std::ostringstream in;
  in.precision(9);
  in << nx << " " << ny << " " << crv::contour_levels.size() << "\n";
  for (float l : crv::contour_levels) in << l << " ";
  for (int i = 1; i <= nx; ++i) in << g.x(i) << " ";
  for (int j = 1; j <= ny; ++j) in << g.y(j) << " ";
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) in << g.z(i, j) << " ";
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/curvix/screens/plot/oracles/contour_allsegs.py", {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  // The colour of each level's line.
  const crv::Contour_Preferences& c = crv::pref_contour;
  std::vector<std::uint32_t> colour(10);
  for (int k = 1; k <= 10; ++k)
    colour[k - 1] = gui::colour_ramp(layer(c.minzcolour), layer(c.maxzcolour), static_cast<float>(k - 1) / 9.0f);
  const gui::Image img = pane();
  int px0, py0, px1, py1;
  pixel_of(g.x(1), g.y(1), px0, py0);
  pixel_of(g.x(2), g.y(2), px1, py1);
  const int half = static_cast<int>(std::ceil(0.5 * std::min(std::abs(px1 - px0), std::abs(py1 - py0))));
  ASSERT_GE(half, 3);
  std::istringstream out(r.out);
  int k;
  double x, y;
  int vertices = 0, missed = 0;
  std::vector<int> per_level(10, 0);
  while (out >> k >> x >> y) {
    // On the grid's edge the border of the charting area covers the line.
    if (y == g.y(1) || y == g.y(ny) || x == g.x(1) || x == g.x(nx)) continue;
    ++vertices;
    ++per_level[k - 1];
    int px, py;
    pixel_of(static_cast<float>(x), static_cast<float>(y), px, py);
    bool found = false;
    for (int dy = -half; dy <= half && !found; ++dy)
      for (int dx = -half; dx <= half && !found; ++dx) {
        const int qx = px + dx, qy = py + dy;
        if (qx >= 0 && qy >= 0 && qx < img.width && qy < img.height && (img.at(qx, qy) & 0xffffff) == colour[k - 1])
          found = true;
      }
    if (!found) {
      ++missed;
      ADD_FAILURE() << "level " << k << " vertex (" << x << ", " << y << ") pixel " << px << "," << py;
      if (missed > 5) break;
    }
  }
  EXPECT_GT(vertices, 200);
  for (int l = 0; l < 10; ++l) EXPECT_GT(per_level[l], 0) << "level " << l + 1;
  // And every drawn line pixel lies near a vertex line of its level: the
  // pixel nearest each oracle vertex already holds it, so look the other
  // way at the pixels of the outermost level.
  std::vector<std::pair<int, int>> outer;
  std::istringstream again(r.out);
  while (again >> k >> x >> y)
    if (k == 1) {
      int px, py;
      pixel_of(static_cast<float>(x), static_cast<float>(y), px, py);
      outer.emplace_back(px, py);
    }
  int stray = 0;
  for (int qy = 0; qy < img.height; ++qy)
    for (int qx = 0; qx < img.width; ++qx) {
      if ((img.at(qx, qy) & 0xffffff) != colour[0]) continue;
      bool near = false;
      for (const auto& [vx, vy] : outer)
        if (std::abs(vx - qx) <= 2 * half && std::abs(vy - qy) <= 2 * half) near = true;
      if (!near) ++stray;
    }
  EXPECT_EQ(stray, 0);
}

TEST_F(ContourGraph, FilledBandsAtProbesHaveTheirLevelColour) {
  crv::pref_contour.customlevels = 8;
  crv::pref_contour.granularity = 30;
  draw(5);
  ASSERT_EQ(crv::contour_levels.size(), 8u);
  const float zmin = 10.0f, zmax = static_cast<float>(hill(12.0, 14.0));
  const gui::Image img = pane();
  int checked = 0;
  for (double x = 10.15; x < 13.9; x += 0.23)
    for (double k = 1.3; k < 30.0; k += 1.7) {
      const double v = hill(x, k);
      // The band whose upper level is the first at or above v, away from
      // the levels themselves.
      const double t = (v - zmin) / (zmax - zmin) * 8.0;
      if (std::abs(t - std::round(t)) < 0.15) continue;
      const int band = std::clamp(static_cast<int>(std::ceil(t)), 1, 8);
      int px, py;
      pixel_of(static_cast<float>(x), static_cast<float>(k), px, py);
      EXPECT_EQ(img.at(px, py) & 0xffffff, layer(crv::pref_contour.levelcolour[band - 1]))
          << "x " << x << " pattern " << k << " band " << band;
      ++checked;
    }
  EXPECT_GT(checked, 100);
}

TEST_F(ContourGraph, CustomLevelsAndGranularityClampedAndWrittenBack) {
  struct Case {
    int levels, granularity, want_levels, want_granularity;
  };
  for (const Case& c : std::vector<Case>{{10, 30, 8, 30}, {2, 1, 4, 3}, {20, 99, 20, 50}, {17, 3, 16, 3}, {25, 50, 20, 50}}) {
    crv::pref_contour.customlevels = c.levels;
    crv::pref_contour.granularity = c.granularity;
    draw(5);
    EXPECT_EQ(crv::contour_levels.size(), static_cast<std::size_t>(c.want_levels)) << c.levels;
    EXPECT_EQ(crv::pref_contour.customlevels, c.want_levels) << c.levels;
    EXPECT_EQ(crv::pref_contour.granularity, c.want_granularity) << c.granularity;
    // Level k = zmin + k (zmax - zmin) / n, the last one the top.
    EXPECT_FLOAT_EQ(crv::contour_levels.back(), static_cast<float>(hill(12.0, 14.0)));
  }
  EXPECT_EQ(crv::contour_key_labels(4), (std::vector<std::string>{"1 Min", "2", "3", "4 Max"}));
}

TEST_F(ContourGraph, TypesDrawDistinctly) {
  // Fine and gross lines, granulated and smooth fills differ.
  std::vector<gui::Image> shots;
  for (int type = 1; type <= 4; ++type) {
    draw(type);
    shots.push_back(pane());
  }
  EXPECT_NE(shots[0].pixels, shots[1].pixels);
  EXPECT_NE(shots[2].pixels, shots[3].pixels);
  // The smooth fill at the top of the hill is the highest colour.
  EXPECT_EQ(at_data(12.0f, 14.0f), layer(crv::pref_contour.maxzcolour));
  EXPECT_EQ(crv::main_window.drawnxmin, 9.95f);
  EXPECT_EQ(crv::contour_drawn_last, ny);
}

TEST_F(ContourGraph, GoldenOfTheCustomFill) {
  crv::pref_contour.customlevels = 12;
  draw(5);
  EXPECT_EQ(klvr_gui_test::compare_with_golden(pane(), "tests/curvix/screens/plot/golden/contour_custom_fill.png", false), "");
}

}  // namespace
