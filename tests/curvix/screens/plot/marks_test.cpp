// The start screen, the program line, the text sizes, the marks drawn
// straight onto the window (highlighted ticks and generated-reflection
// marks, the read-out box) and the calculation overlays: on the window,
// never in its bitmap, and gone at the next repaint out of the
// calculation mode.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/curvix/screens/plot/plot_session.h"
#include "curvix/screens/state/mode_setters.h"

namespace {

using curvix_plot_test::add_profile;
using curvix_plot_test::points;
using curvix_plot_test::Profile_Spec;

class CurvixMarks : public curvix_plot_test::PlotSession {
 protected:
  static gui::Image pane() { return gui::grab(crv::main_window.pane); }
  static gui::Image bitmap() { return gui::grab(crv::main_window.bitmap); }
};

TEST_F(CurvixMarks, TextSizes) {
  EXPECT_FLOAT_EQ(crv::textsize_width(20), 0.02f);
  EXPECT_FLOAT_EQ(crv::textsize_height(20), 0.04f);
  EXPECT_FLOAT_EQ(crv::textsize_width(0), 0.0f);
  EXPECT_FLOAT_EQ(crv::textsize_height(125), 0.25f);
}

TEST_F(CurvixMarks, EmptyStartScreenGolden) {
  crv::plot_emptyscreen();
  EXPECT_EQ(pane().pixels, bitmap().pixels);
  EXPECT_EQ(pane().at(0, 0), layer(crv::startbackcolour));
  EXPECT_EQ(klvr_gui_test::compare_with_golden(pane(), "tests/curvix/screens/plot/golden/empty_screen.png", false), "");
}

TEST_F(CurvixMarks, ProgramLineAtTheLowerRight) {
  crv::plot_emptyscreen();
  gui::gr_select(crv::main_window.pane);
  const gui::Image before = pane();
  crv::plot_programtitle();
  const gui::Image after = pane();
  int blue = 0, elsewhere = 0;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x) {
      if (after.at(x, y) == before.at(x, y)) continue;
      if (x > after.width / 2 && y > after.height * 9 / 10) ++blue;
      else
        ++elsewhere;
    }
  EXPECT_GT(blue, 0);
  EXPECT_EQ(elsewhere, 0);
}

TEST_F(CurvixMarks, InfoBoxOfThreeLabels) {
  add_profile(points(0.0f, 10.0f, {0.0f, 100.0f}));
  crv::plot_remake();
  const gui::Image before = pane();
  // At data (2, 20): its unit-box position is the box's lower left corner.
  float gx, gy;
  gui::gr_select(crv::main_window.pane);
  crv::set_plot_frame();
  gui::data_to_gr(2.0f, 20.0f, gx, gy);
  crv::plot_infobox(2.0f, 20.0f, 3, 30, {"a", "b", "a long third label"});
  const gui::Image img = pane();
  int l, b, r, t;
  pixel_of_units(gx, gy, l, b);
  pixel_of_units(gx + 180.0f, gy + 60.0f, r, t);
  // 180 x 60 units: grey inside, the edges dark below and right, light
  // above and left, the plot as before just outside.
  EXPECT_EQ(img.at((l + r) / 2, t + 2), 0xdcdcdcu);
  EXPECT_EQ(img.at((l + r) / 2, b), 0x000000u);
  EXPECT_EQ(img.at(r, (t + b) / 2), 0x000000u);
  EXPECT_EQ(img.at(l, (t + b) / 2), 0xffffffu);
  EXPECT_EQ(img.at((l + r) / 2, t), 0xffffffu);
  EXPECT_EQ(img.at(r + 2, (t + b) / 2), before.at(r + 2, (t + b) / 2));
  EXPECT_EQ(img.at((l + r) / 2, t - 2), before.at((l + r) / 2, t - 2));
  // Label 3 on the top line: ink right of the short labels only there.
  const int line = (b - t) / 3;
  int top_ink = 0, low_ink = 0;
  for (int y = t + 1; y < b; ++y)
    for (int x = l + (r - l) / 4; x < r; ++x)
      if (img.at(x, y) != 0xdcdcdcu) (y < t + line ? top_ink : low_ink)++;
  EXPECT_GT(top_ink, 0);
  EXPECT_EQ(low_ink, 0);
  // Nothing in the bitmap: a repaint takes the box away.
  crv::plot_repaint();
  EXPECT_EQ(pane().pixels, before.pixels);
}

TEST_F(CurvixMarks, HighlightedTicksAndGeneratedMarks) {
  Profile_Spec s = points(10.0f, 1.0f, {100.0f, 200.0f, 150.0f, 120.0f, 110.0f});
  s.type = "PRF";
  s.ycalc = s.y;
  s.nphases = 2;
  s.iphase = {1, 2, 2};
  s.refl_pos = {11.0f, 12.0f, 13.0f};
  add_profile(s);
  crv::plot_remake();
  const crv::PRF_Band& b = crv::prf_band;
  const float mid2 = b.diff_base + 0.5f * (b.top[1] + b.bottom[1]);
  const float mid1 = b.diff_base + 0.5f * (b.top[0] + b.bottom[0]);
  const int list[] = {2};
  crv::plot_highlightticks(1, rt::View1<const int>(list, 1));
  EXPECT_EQ(at_data(12.0f, mid2), 0xff0000u);
  EXPECT_EQ(at_data(11.0f, mid1), layer(crv::pref_prf.tickcolour));  // not listed
  EXPECT_EQ(at_data(12.0f, mid2), 0xff0000u);
  crv::plot_highlightticks(0, rt::View1<const int>(list, 1));  // nothing
  crv::numhklgenrefl = 2;
  crv::hklgen_x = {10.5f, 13.5f};
  crv::hklgen_top = {180.0f, 160.0f};
  crv::plot_highlighthklgen(1, rt::View1<const int>(list, 1));
  const float ylo = crv::main_window.plotymin;
  EXPECT_EQ(at_data(13.5f, 0.5f * (ylo + 160.0f)), 0xff00ffu);
  EXPECT_NE(at_data(10.5f, 0.5f * (ylo + 180.0f)), 0xff00ffu);
  crv::plot_repaint();
  EXPECT_EQ(at_data(12.0f, mid2), layer(crv::pref_prf.tickcolour));
  crv::hklgen_x.clear();
  crv::hklgen_top.clear();
  crv::numhklgenrefl = 0;
}

TEST_F(CurvixMarks, CalculationOverlaysOnTheWindowOnly) {
  crv::pref_profile[0].markertype = 1;
  add_profile(points(0.0f, 1.0f, {10.0f, 50.0f, 30.0f, 80.0f, 20.0f, 40.0f}));
  crv::plot_remake();
  const float ylo = crv::main_window.plotymin;
  const std::uint32_t area = layer(crv::pref_graph2d.areacolour);
  // Peak detection: a black line from ylo up to each peak's intensity.
  crv::set_calcmode(2);
  ASSERT_EQ(rt::trim(crv::graphmode), "calculation");
  crv::numpeaks = 1;
  crv::peak_x[0] = 2.5f;
  crv::peak_intensity[0] = 70.0f;
  crv::plot_redraw();
  EXPECT_EQ(at_data(2.5f, 0.5f * (ylo + 70.0f)), 0x000000u);
  EXPECT_EQ(at_data(2.5f, 75.0f), area);
  int px, py;
  pixel_of(2.5f, 0.5f * (ylo + 70.0f), px, py);
  EXPECT_EQ(bitmap().at(px, py), area);  // never in the bitmap
  // A repaint in the calculation mode draws it again, out of it not.
  crv::plot_repaint();
  EXPECT_EQ(pane().at(px, py), 0x000000u);
  crv::set_graphmode_single();
  crv::plot_repaint();
  EXPECT_EQ(pane().at(px, py), area);
  // The background: a single point draws nothing, two a blue line and
  // the two-ellipse point markers.
  crv::set_calcmode(3);
  crv::numpeaks = 0;
  crv::numbackground = 1;
  crv::bgr_x[0] = 1.5f;
  crv::bgr_y[0] = 20.0f;
  crv::bgr_x[1] = 4.5f;
  crv::bgr_y[1] = 60.0f;
  crv::plot_redraw();
  EXPECT_EQ(pane().pixels, bitmap().pixels);
  crv::numbackground = 2;
  crv::plot_redraw();
  EXPECT_EQ(at_data(3.0f, 40.0f), 0x0000ffu);
  EXPECT_EQ(at_data(1.5f, 20.0f), 0x0000c8u);  // the inner ellipse on top
  // Its outer ring (1.2 r, r = 0.005 of the x range, under 4 pixels here)
  // around the inner ellipse.
  int ex, ey, outer = 0, inner = 0;
  pixel_of(1.5f, 20.0f, ex, ey);
  const gui::Image img = pane();
  for (int y = ey - 5; y <= ey + 5; ++y)
    for (int x = ex - 5; x <= ex + 5; ++x) {
      outer += img.at(x, y) == 0x808000u;
      inner += img.at(x, y) == 0x0000c8u;
    }
  EXPECT_GT(outer, 0);
  EXPECT_GT(inner, outer / 2);
  // The generated reflections in green.
  crv::set_calcmode(4);
  crv::numhklgenrefl = 1;
  crv::hklgen_x = {3.5f};
  crv::hklgen_top = {60.0f};
  crv::plot_redraw();
  EXPECT_EQ(at_data(3.5f, 0.5f * (ylo + 60.0f)), 0x008000u);
  crv::numhklgenrefl = 0;
  crv::hklgen_x.clear();
  crv::hklgen_top.clear();
}

TEST_F(CurvixMarks, FittingMarks) {
  crv::pref_profile[0].markertype = 1;
  add_profile(points(0.0f, 1.0f, {10.0f, 50.0f, 30.0f, 80.0f, 20.0f, 40.0f}));
  crv::plot_remake();
  crv::set_calcmode(1);
  const std::uint32_t area = layer(crv::pref_graph2d.areacolour);
  // Peaks without the background point A: nothing at all.
  crv::fitpeaks[0] = crv::Fit_Peak{2.5f, 70.0f, true, {}};
  crv::numfitpeaks = 1;
  crv::fitrange.b = crv::Fit_Point{4.5f, 30.0f, true};
  crv::plot_redraw();
  EXPECT_EQ(pane().pixels, bitmap().pixels);
  // A and B: the black background line, the peak's blue line down to it
  // and its half-width line.
  crv::fitrange.a = crv::Fit_Point{0.5f, 10.0f, true};
  crv::fitpeaks[0].half = crv::Fit_Point{2.0f, 50.0f, true};
  crv::plot_redraw();
  // Background line y = 10 + 5 (x - 0.5); at 2.5 it is 20.
  EXPECT_EQ(at_data(1.5f, 15.0f), 0x000000u);
  EXPECT_EQ(at_data(2.5f, 45.0f), 0x0000ffu);
  EXPECT_EQ(at_data(2.5f, 15.0f), area);  // below the background line
  EXPECT_EQ(at_data(2.25f, 50.0f), 0x0000ffu);
  // The point markers under the lines: A's inner ellipse a pixel left of
  // its centre (the line to B leaves it to the right).
  int px, py;
  pixel_of(0.5f, 10.0f, px, py);
  EXPECT_EQ(pane().at(px - 1, py), 0x0000c8u);
}

}  // namespace
