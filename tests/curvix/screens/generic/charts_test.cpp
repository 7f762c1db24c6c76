// The generic charts drawn into a bitmap of 1000 x 600 pixels: probes
// computed from the units (the y range of error bars and each bar's span,
// the style record of curve 13, histogram bars and the start of its y axis,
// the polar grid's centre and radius, the pie's sectors at the cumulative
// angles numpy gives), the legend's presence, and goldens of one line chart
// and one pie.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "curvix/screens/generic/generic_charts.h"
#include "curvix/model/generic/generic_graph.h"
#include "curvix/model/state/initialize_preferences.h"
#include "platform/gui/graphics.h"
#include "tests/curvix/screens/generic/generic_session.h"
#include "tests/support/oracle.h"

namespace {

using crv::generic_graph;
using curvix_generic_test::GenericSession;

constexpr int W = 1000, H = 600;
constexpr std::uint32_t red = 0xff0000, green = 0x00c000, blue = 0x0000ff;

class CurvixGenericCharts : public GenericSession {
 protected:
  void SetUp() override {
    GenericSession::SetUp();
    bitmap_ = gui::bitmap_create(W, H);
    gui::gr_select(bitmap_);
  }
  void TearDown() override {
    gui::bitmap_destroy(bitmap_);
    GenericSession::TearDown();
  }
  // Curves of the points given (x, y, e), the state as a reader leaves it.
  static void curves(const std::vector<std::vector<std::array<float, 3>>>& c, const char* kind = "polyl") {
    auto& g = generic_graph;
    g.kind = kind;
    g.nplots = static_cast<int>(c.size());
    std::size_t m = 0;
    for (const auto& v : c) m = std::max(m, v.size());
    g.x.resize(static_cast<int>(m), g.nplots, 0.0f);
    g.y.resize(static_cast<int>(m), g.nplots, 0.0f);
    g.e.resize(static_cast<int>(m), g.nplots, 0.0f);
    for (int k = 1; k <= g.nplots; ++k) {
      const auto& v = c[static_cast<std::size_t>(k - 1)];
      g.npoints[static_cast<std::size_t>(k - 1)] = static_cast<int>(v.size());
      for (int p = 1; p <= static_cast<int>(v.size()); ++p) {
        g.x(p, k) = v[static_cast<std::size_t>(p - 1)][0];
        g.y(p, k) = v[static_cast<std::size_t>(p - 1)][1];
        g.e(p, k) = v[static_cast<std::size_t>(p - 1)][2];
      }
    }
  }
  // Style record k: a line colour, no line, no marker.
  static void record(int k, int rgb, int linestyle = -1) {
    auto& s = crv::pref_profile[static_cast<std::size_t>(k - 1)];
    s.linecolour = static_cast<int>(((rgb >> 16) & 255) + 256 * ((rgb >> 8) & 255) + 65536 * (rgb & 255));
    s.linestyle = linestyle;
    s.markertype = 1;  // "-none-"
  }
  // The pixel of a point in data units, and its colour.
  static std::uint32_t at(float x, float y) {
    float gx = 0, gy = 0;
    gui::data_to_gr(x, y, gx, gy);
    int px = 0, py = 0;
    gui::gr_to_pixel(gx, gy, px, py);
    return static_cast<std::uint32_t>(gui::px_get_pixel(px, py));
  }
  int bitmap_ = 0;
};

TEST_F(CurvixGenericCharts, ErrorBarsWidenTheRangeByTheLargestErrorAndSpanTheirError) {
  record(1, red);
  curves({{{1.0f, 10.0f, 2.0f}, {2.0f, 12.0f, 1.0f}, {3.0f, 11.0f, 0.5f}}});
  generic_graph.show_errbar[0] = true;
  crv::plot_genericlines();
  const auto& d = crv::generic_drawn;
  EXPECT_FLOAT_EQ(d.ylo, 8.0f);
  EXPECT_FLOAT_EQ(d.yhi, 14.0f);
  EXPECT_FLOAT_EQ(d.xlo, 1.0f);
  EXPECT_FLOAT_EQ(d.xhi, 3.0f);
  // The bar at x = 2 spans 12 -+ 0.5 (half its error each way).
  EXPECT_EQ(at(2.0f, 12.45f), red);
  EXPECT_EQ(at(2.0f, 11.55f), red);
  EXPECT_NE(at(2.0f, 12.6f), red);
  EXPECT_NE(at(2.0f, 11.4f), red);
  // Without error bars the range is the points'.
  generic_graph.show_errbar[0] = false;
  crv::plot_genericlines();
  EXPECT_FLOAT_EQ(crv::generic_drawn.ylo, 10.0f);
  EXPECT_FLOAT_EQ(crv::generic_drawn.yhi, 12.0f);
  EXPECT_NE(at(2.0f, 11.55f), red);
}

TEST_F(CurvixGenericCharts, CurveThirteenTakesStyleRecordOne) {
  record(1, red);
  record(2, green);
  for (int k = 3; k <= 12; ++k) record(k, blue);
  std::vector<std::vector<std::array<float, 3>>> c;
  for (int k = 1; k <= 14; ++k) c.push_back({{static_cast<float>(k), 5.0f, 2.0f}});
  curves(c);
  generic_graph.show_errbar.fill(true);
  crv::plot_genericlines();
  EXPECT_EQ(at(13.0f, 5.5f), red);
  EXPECT_EQ(at(14.0f, 5.5f), green);
  EXPECT_EQ(at(12.0f, 5.5f), blue);
}

TEST_F(CurvixGenericCharts, HistogramBarsAndTheStartOfItsYAxis) {
  record(1, red);
  record(2, green);
  // Curve 2 has one point: its second bar is a zero, of height 0.
  curves({{{1.0f, 4.0f, 0.0f}, {2.0f, 6.0f, 0.0f}}, {{1.0f, 3.0f, 0.0f}}}, "histo");
  crv::plot_generichistogram();
  const auto& d = crv::generic_drawn;
  EXPECT_FLOAT_EQ(d.ylo, 0.0f);  // the zero of the missing point counts
  EXPECT_FLOAT_EQ(d.yhi, 6.0f);
  // One point spacing (1) holds the two bars in its middle 80 %: curve 1
  // left of the point, curve 2 right of it.
  EXPECT_EQ(at(0.8f, 2.0f), red);
  EXPECT_EQ(at(1.2f, 2.0f), green);
  EXPECT_NE(at(1.2f, 3.5f), green);
  EXPECT_EQ(at(1.8f, 5.0f), red);
  EXPECT_NE(at(2.2f, 0.2f), green);  // the bar of height 0 shows nothing
  // All positive without the zeros: the axis still starts at 0; a negative
  // value starts it there.
  curves({{{1.0f, 4.0f, 0.0f}, {2.0f, 6.0f, 0.0f}}}, "histo");
  crv::plot_generichistogram();
  EXPECT_FLOAT_EQ(crv::generic_drawn.ylo, 0.0f);
  curves({{{1.0f, 4.0f, 0.0f}, {2.0f, -2.0f, 0.0f}}}, "histo");
  crv::plot_generichistogram();
  EXPECT_FLOAT_EQ(crv::generic_drawn.ylo, -2.0f);
  EXPECT_EQ(at(1.8f, -1.0f), red);
}

TEST_F(CurvixGenericCharts, PolarGridCentreAndRadius) {
  record(1, red);
  curves({{{2.0f, 0.0f, 0.0f}, {4.0f, 90.0f, 0.0f}, {1.0f, 225.0f, 0.0f}}}, "polar");
  crv::plot_genericpolar();
  EXPECT_FLOAT_EQ(crv::generic_drawn.rmax, 4.0f);
  // The region is a square of 0.7 of the shorter side around (0.45, 0.45)
  // of the target: centre (450, 330), radius 210 pixels.
  const int cx = 450, cy = H - 270, r = 210;
  float gx = 0, gy = 0;
  int px = 0, py = 0;
  gui::data_to_gr(0.0f, 0.0f, gx, gy);
  gui::gr_to_pixel(gx, gy, px, py);
  EXPECT_NEAR(px, cx, 1);
  EXPECT_NEAR(py, cy, 1);
  // The outer circle, black, at the radius on the four axes.
  const auto black_near = [](int x, int y) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (gui::px_get_pixel(x + dx, y + dy) == 0x000000) return true;
    return false;
  };
  EXPECT_TRUE(black_near(cx + r, cy));
  EXPECT_TRUE(black_near(cx - r, cy));
  EXPECT_TRUE(black_near(cx, cy - r));
  EXPECT_TRUE(black_near(cx, cy + r));
  EXPECT_FALSE(black_near(cx + r + 6, cy + 3));
}

TEST_F(CurvixGenericCharts, PieSectorsAtTheCumulativeAngles) {
  record(1, red);
  record(2, green);
  record(3, blue);
  curves({{{1.0f, 30.0f, 0.0f}, {2.0f, 50.0f, 0.0f}, {3.0f, 20.0f, 0.0f}}}, "piech");
  crv::plot_genericpie();
  const klvr_test::ProcessResult res = klvr_test::run_python_code(
      "import numpy as np\n"
      "v = np.array([30.0, 50.0, 20.0])\n"
      "b = 90.0 + 360.0 * np.cumsum(v) / v.sum()\n"
      "m = 90.0 + 360.0 * (np.cumsum(v) - v / 2) / v.sum()\n"
      "print(' '.join('%.6f' % a for a in np.concatenate([b, m])))\n");
  ASSERT_EQ(res.status, 0) << res.err;
  std::istringstream in(res.out);
  std::vector<double> a(6);
  for (double& v : a) in >> v;
  const auto& d = crv::generic_drawn;
  ASSERT_EQ(d.slices, 3);
  ASSERT_EQ(d.boundary.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(d.boundary[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(i)], 1e-4);
  // The pie is the circle inscribed in (0.2, 0.2)-(0.8, 0.8): centre
  // (500, 300), radius 180. Probes at 0.6 of the radius on each slice's
  // middle angle, and just either side of each boundary.
  const double cx = 500, cy = 300, r = 180;
  const auto colour = [&](double deg, double f) {
    const double t = deg * M_PI / 180.0;
    return static_cast<std::uint32_t>(gui::px_get_pixel(static_cast<int>(std::lround(cx + f * r * std::cos(t))),
                                                        static_cast<int>(std::lround(cy - f * r * std::sin(t)))));
  };
  const std::uint32_t cols[] = {red, green, blue};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(colour(a[static_cast<std::size_t>(3 + i)], 0.6), cols[i]) << "slice " << i + 1;
    EXPECT_EQ(colour(a[static_cast<std::size_t>(i)] - 3.0, 0.8), cols[i]) << "before boundary " << i + 1;
    EXPECT_EQ(colour(a[static_cast<std::size_t>(i)] + 3.0, 0.8), cols[(i + 1) % 3]) << "after boundary " << i + 1;
  }
  EXPECT_EQ(colour(0.0, 1.05), 0xffffffu);  // outside the pie
}

TEST_F(CurvixGenericCharts, LegendOnlyWithAFlagAndThenForEveryCurve) {
  record(1, red, 0);
  record(2, green, 0);
  curves({{{1.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 0.0f}}, {{1.0f, 2.0f, 0.0f}, {2.0f, 1.0f, 0.0f}}});
  // The legend area right of the frame (x from 0.85 of the width).
  const auto count_in_legend = [](std::uint32_t c) {
    const gui::Image img = gui::grab(gui::gr_selected());
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 860; x < W; ++x) n += img.at(x, y) == c ? 1 : 0;
    return n;
  };
  crv::plot_genericlines();
  EXPECT_EQ(count_in_legend(red) + count_in_legend(green), 0);
  generic_graph.show_legend[1] = true;
  crv::plot_genericlines();
  EXPECT_GT(count_in_legend(red), 0);
  EXPECT_GT(count_in_legend(green), 0);
}

TEST_F(CurvixGenericCharts, GoldensOfALineChartAndAPie) {
  generic_graph.plot_title = "Lattice parameter versus temperature";
  generic_graph.x_title = "T (K)";
  generic_graph.y_title = "a (Angstrom)";
  curves({{{10.0f, 5.4301f, 0.0002f}, {20.0f, 5.4305f, 0.0002f}, {30.0f, 5.4312f, 0.0003f}},
          {{10.0f, 5.4290f, 0.0f}, {30.0f, 5.4301f, 0.0f}}});
  generic_graph.curve_name[0] = "sample A";
  generic_graph.curve_name[1] = "sample B";
  generic_graph.show_errbar[0] = generic_graph.show_legend[0] = true;
  generic_graph.show_marker[1] = generic_graph.markers_only[1] = true;
  crv::genericgraphics_draw_chart();
  EXPECT_EQ(klvr_gui_test::compare_with_golden(gui::grab(bitmap_), "tests/curvix/screens/generic/golden/lines.png", false), "");
  crv::genericgraphics_reset_state();
  generic_graph.plot_title = "Phase fractions";
  curves({{{1.0f, 30.0f, 0.0f}, {2.0f, 50.0f, 0.0f}, {3.0f, 20.0f, 0.0f}}}, "piech");
  generic_graph.curve_name[0] = "Iron";
  generic_graph.curve_name[1] = "Nickel";
  generic_graph.curve_name[2] = "Cobalt";
  generic_graph.show_legend[0] = true;
  crv::genericgraphics_draw_chart();
  EXPECT_EQ(klvr_gui_test::compare_with_golden(gui::grab(bitmap_), "tests/curvix/screens/generic/golden/pie.png", false), "");
}

}  // namespace
