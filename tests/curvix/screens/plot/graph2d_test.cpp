// The 2-D graph of Curvix's main window, probed at pixels computed from
// the data units: the frame, a line of known slope, markers at their
// points, excluded regions, the error bars of a "MONO" profile, the
// difference curve and the ticks of a refinement profile, hidden profiles
// and the legend; the title texts and the turned y labels; and the goldens
// of a refinement profile and of three overlaid profiles.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/curvix/screens/plot/plot_session.h"
#include "curvix/screens/state/mode_setters.h"

namespace {

using curvix_plot_test::add_profile;
using curvix_plot_test::points;
using curvix_plot_test::Profile_Spec;

class CurvixGraph2D : public curvix_plot_test::PlotSession {
 protected:
  void draw() { crv::plot_remake(); }
  static gui::Image pane() { return gui::grab(crv::main_window.pane); }
  // The ink (pixels not of colour ground) in a box of pixels.
  static int ink(const gui::Image& img, int x0, int y0, int x1, int y1, std::uint32_t ground, int& left, int& top,
                 int& right, int& bottom) {
    int n = 0;
    left = top = 1 << 20;
    right = bottom = -1;
    for (int y = std::max(0, y0); y <= std::min(img.height - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(img.width - 1, x1); ++x)
        if (img.at(x, y) != ground) {
          ++n;
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    return n;
  }
};

constexpr std::uint32_t black = 0x000000;

TEST_F(CurvixGraph2D, FrameAndALineOfKnownSlope) {
  crv::pref_profile[0].markertype = 1;  // no markers: the line alone
  add_profile(points(0.0f, 10.0f, {0.0f, 100.0f}));
  draw();
  const gui::Image img = pane();
  const std::uint32_t area = layer(crv::pref_graph2d.areacolour), back = layer(crv::pref_graph2d.backcolour);
  int l, t, r, b;
  pixel_of_units(crv::frame_left, crv::frame_top, l, t);
  pixel_of_units(crv::frame_right, crv::frame_bottom, r, b);
  // The border two pixels wide inside the frame's edges, the area inside,
  // the background outside.
  for (int k : {0, 1}) {
    EXPECT_EQ(img.at(l + k, (t + b) / 2), black);
    EXPECT_EQ(img.at(r - k, (t + b) / 2), black);
    EXPECT_EQ(img.at((l + r) / 2, t + k), black);
    EXPECT_EQ(img.at((l + r) / 2, b - k), black);
  }
  EXPECT_EQ(img.at(l + 2, t + 30), area);
  EXPECT_EQ(img.at(l - 1, t - 1), back);
  EXPECT_EQ(img.at(r + 1, b + 1), back);
  // The line y = 10 x in profile 1's colour all along (within a pixel of
  // the exact point: the line runs between the pixels of its ends), the
  // area beside it.
  const std::uint32_t red = layer(crv::pref_profile[0].linecolour);
  for (float x = 1.0f; x < 8.5f; x += 0.5f) {
    int px, py;
    pixel_of(x, 10.0f * x, px, py);
    EXPECT_TRUE(img.at(px, py) == red || img.at(px, py - 1) == red || img.at(px, py + 1) == red) << x;
    EXPECT_EQ(at_data(x, 10.0f * x + 8.0f), area) << x;
    EXPECT_EQ(at_data(x, 10.0f * x - 8.0f), area) << x;
  }
  // The centre target: lines through the middle of the unit box and two
  // rectangles around it.
  crv::viewtargetcentre = true;
  crv::plot_redraw();
  int cxp, cyp, rxp, ryp;
  pixel_of_units(600.0f, 250.0f, cxp, cyp);
  pixel_of_units(500.0f, 400.0f + 30.0f, rxp, ryp);
  EXPECT_EQ(pane().at(cxp, cyp), black);
  EXPECT_EQ(pane().at(rxp, ryp), black);
  crv::viewtargetcentre = false;
  // Line width 3: the pixels beside the line's centre too.
  crv::pref_profile[0].linewidth = 3;
  crv::plot_redraw();
  int px, py;
  pixel_of(5.0f, 50.0f, px, py);
  const gui::Image wide = pane();
  EXPECT_TRUE(wide.at(px, py - 1) == red || wide.at(px + 1, py) == red);
}

TEST_F(CurvixGraph2D, MarkersAtTheirPointsInBothColours) {
  crv::ProfileStyle& s = crv::pref_profile[0];
  s.linestyle = -1;
  s.markertype = 3;  // custom1: a square, filled
  s.markersize = 12;
  s.markercolour = crv::rgb(0, 200, 0);
  s.matchcolour = false;
  add_profile(points(0.0f, 1.0f, {10.0f, 50.0f, 30.0f, 80.0f, 20.0f}));
  draw();
  const gui::Image img = pane();
  for (int i = 2; i <= 4; ++i) {
    const crv::Diffraction_Pattern& p = crv::profiles(1);
    int px, py;
    pixel_of(p.x(i), p.y(i), px, py);
    EXPECT_EQ(img.at(px, py), layer(s.markercolour)) << i;  // inside
    // The edge of the square in the line colour, r pixels off.
    const int r = std::max(1, static_cast<int>(std::lround(0.5 * 0.012 * img.width)));
    EXPECT_EQ(img.at(px - r, py), layer(s.linecolour)) << i;
    EXPECT_EQ(img.at(px - r - 1, py), layer(crv::pref_graph2d.areacolour)) << i;
  }
  // No line between the points.
  EXPECT_EQ(at_data(2.5f, 55.0f), layer(crv::pref_graph2d.areacolour));
}

TEST_F(CurvixGraph2D, ExcludedRegionsRedrawnWhereTheyCoverTwoPoints) {
  crv::pref_profile[0].markertype = 2;
  Profile_Spec s = points(0.0f, 1.0f, {10.0f, 50.0f, 30.0f, 80.0f, 20.0f, 60.0f, 40.0f, 70.0f});
  s.excluded = {{0.8f, 2.2f}, {4.6f, 5.4f}, {6.3f, 6.6f}};  // points 2-3, point 6 alone, none
  add_profile(s);
  draw();
  const std::uint32_t excl = layer(crv::pref_prf.exclcolour), red = layer(crv::pref_profile[0].linecolour);
  const crv::Diffraction_Pattern& p = crv::profiles(1);
  EXPECT_EQ(at_data(p.x(2), p.y(2)), excl);
  EXPECT_EQ(at_data(p.x(3), p.y(3)), excl);
  EXPECT_EQ(at_data(0.5f * (p.x(2) + p.x(3)), 0.5f * (p.y(2) + p.y(3))), excl);  // the line between them
  EXPECT_EQ(at_data(p.x(6), p.y(6)), red);
  EXPECT_EQ(at_data(p.x(4), p.y(4)), red);
  // Not shown when the preferences say so.
  crv::pref_prf.showexclregions = false;
  crv::plot_redraw();
  EXPECT_EQ(at_data(p.x(2), p.y(2)), red);
}

TEST_F(CurvixGraph2D, MonoProfilesHaveErrorBarsAndNoLine) {
  crv::pref_profile[0].markertype = 1;
  crv::pref_profile[0].linestyle = 0;
  Profile_Spec s = points(0.0f, 2.0f, {100.0f, 300.0f, 200.0f, 250.0f}, "MONO");
  s.variance = {4.0f, 16.0f, 100.0f, 400.0f};  // standard deviations 2, 4, 10, 20
  s.ycalc = s.y;
  add_profile(s);
  crv::prfshowcalc = crv::prfshowdiff = crv::prfshowticks = false;
  draw();
  const std::uint32_t red = layer(crv::pref_profile[0].linecolour), area = layer(crv::pref_graph2d.areacolour);
  const crv::Diffraction_Pattern& p = crv::profiles(1);
  for (int i = 2; i <= 3; ++i) {
    const float v = std::sqrt(p.variance(i));
    EXPECT_EQ(at_data(p.x(i), p.y(i) + 0.9f * v), red) << i;
    EXPECT_EQ(at_data(p.x(i), p.y(i) - 0.9f * v), red) << i;
    EXPECT_EQ(at_data(p.x(i), p.y(i) + 1.3f * v), area) << i;
    EXPECT_EQ(at_data(p.x(i), p.y(i) - 1.3f * v), area) << i;
  }
  EXPECT_EQ(at_data(3.0f, 250.0f), area);  // no line from point 2 to point 3
}

TEST_F(CurvixGraph2D, DifferenceCurveAndTicksOfARefinementProfile) {
  crv::pref_profile[0].markertype = 1;
  Profile_Spec s = points(10.0f, 1.0f, {100.0f, 140.0f, 500.0f, 150.0f, 120.0f, 110.0f, 300.0f, 105.0f, 100.0f}, "PRF");
  s.ycalc = {100.0f, 150.0f, 480.0f, 150.0f, 120.0f, 120.0f, 310.0f, 105.0f, 100.0f};
  s.nphases = 2;
  s.iphase = {1, 2, 1};
  s.refl_pos = {12.0f, 13.5f, 16.0f};
  add_profile(s);
  crv::prfshowcalc = false;
  draw();
  const crv::PRF_Band& b = crv::prf_band;
  const std::uint32_t diff = layer(crv::pref_prf.diffcolour), tick = layer(crv::pref_prf.tickcolour);
  const std::uint32_t area = layer(crv::pref_graph2d.areacolour);
  // The difference at the difference base + y - ycalc, on the points and
  // halfway between two equal ones.
  const crv::Diffraction_Pattern& p = crv::profiles(1);
  for (int i : {4, 5, 8}) EXPECT_EQ(at_data(p.x(i), b.diff_base + p.y(i) - p.ycalc(i)), diff) << i;
  EXPECT_EQ(at_data(13.5f, b.diff_base), diff);
  // Each tick between its row's top and bottom, nothing just outside.
  const float pos[] = {12.0f, 13.5f, 16.0f};
  const int phase[] = {1, 2, 1};
  for (int r = 0; r < 3; ++r) {
    const float top = b.diff_base + b.top[phase[r] - 1], bottom = b.diff_base + b.bottom[phase[r] - 1];
    const float h = top - bottom;
    EXPECT_EQ(at_data(pos[r], bottom + 0.1f * h), tick) << r;
    EXPECT_EQ(at_data(pos[r], top - 0.1f * h), tick) << r;
    EXPECT_EQ(at_data(pos[r], top + 0.6f * h), area) << r;
    EXPECT_EQ(at_data(pos[r], bottom - 0.6f * h), area) << r;
  }
  // The ticks are gone with their switch.
  crv::prfshowticks = false;
  crv::plot_redraw();
  EXPECT_EQ(at_data(12.0f, b.diff_base + 0.5f * (b.top[0] + b.bottom[0])), area);
}

TEST_F(CurvixGraph2D, NegativeYNumbersHiddenForARefinementProfile) {
  // Intensities -30 .. 100: the scale has a number at -50, above the
  // window's lower limit 100 - 1.2 * 130 = -56.
  Profile_Spec s = points(0.0f, 1.0f, {-30.0f, 100.0f, 40.0f}, "PRF");
  s.ycalc = s.y;
  add_profile(s);
  draw();
  // The y numbers below intensity 0 are covered: from 0.9 of the frame's
  // lower edge up to 0.9 of the height of intensity 0, left of the frame.
  const std::uint32_t back = layer(crv::pref_graph2d.backcolour);
  float gx0, gy0;
  gui::gr_select(crv::main_window.pane);
  crv::set_plot_frame();
  gui::data_to_gr(0.0f, 0.0f, gx0, gy0);
  ASSERT_GT(gy0, crv::frame_bottom);
  int l, t, r, bt;
  pixel_of_units(0.0f, 0.9f * gy0, l, t);
  pixel_of_units(crv::frame_left - 1.0f, 0.9f * crv::frame_bottom, r, bt);
  const auto covered = [&] {
    const gui::Image img = pane();
    for (int y = t + 1; y < bt; ++y)
      for (int x = l; x < r; ++x)
        if (img.at(x, y) != back) return false;
    return true;
  };
  EXPECT_TRUE(covered());
  crv::pref_prf.hidenegative = false;
  crv::plot_redraw();
  EXPECT_FALSE(covered());  // the scale's -50 shows
}

TEST_F(CurvixGraph2D, HiddenProfilesKeepTheirLegendEntry) {
  crv::pref_profile[0].markertype = crv::pref_profile[1].markertype = 1;
  add_profile(points(0.0f, 1.0f, {0.0f, 100.0f}));
  add_profile(points(0.0f, 1.0f, {100.0f, 0.0f}));
  crv::profileshown(2) = 0;
  draw();
  const std::uint32_t red = layer(crv::pref_profile[0].linecolour), blue = layer(crv::pref_profile[1].linecolour);
  EXPECT_EQ(at_data(0.25f, 25.0f), red);
  EXPECT_NE(at_data(0.25f, 75.0f), blue);
  // The legend key of each at x = 0.7 of the unit box, y = 0.8 - 0.02 (i - 1).
  int px, py;
  pixel_of_units(0.7f * crv::unit_width + 5.0f, 0.8f * crv::unit_height, px, py);
  EXPECT_EQ(pane().at(px, py), red);
  pixel_of_units(0.7f * crv::unit_width + 5.0f, 0.78f * crv::unit_height, px, py);
  EXPECT_EQ(pane().at(px, py), blue);
}

TEST_F(CurvixGraph2D, ThirtyThreeProfilesDrawNoLegend) {
  for (int i = 1; i <= 33; ++i) add_profile(points(0.0f, 1.0f, {0.0f, 1.0f}));
  int px, py;
  pixel_of_units(0.7f * crv::unit_width + 5.0f, 0.8f * crv::unit_height, px, py);
  for (int n : {33, 32}) {
    crv::nperfiles = n;
    draw();
    const std::uint32_t key = pane().at(px, py);
    EXPECT_EQ(key == layer(crv::pref_graph2d.areacolour), n == 33) << n;
  }
  // Profile 13 has the style of profile 1.
  EXPECT_EQ(&crv::profile_style(13), &crv::pref_profile[0]);
}

TEST_F(CurvixGraph2D, TitleTexts) {
  struct Case {
    int n;
    const char* single;
    const char* pattern;
    const char* want;
  };
  const Case cases[] = {
      {1, "Abcd", "Pattern title", "Pattern title"},
      {1, "Abcde", "Pattern title", "Abcde"},
      {1, "", "LaB6 at 300K CELL: 4.1565 4.1565 4.1565 90 90 90", "LaB6 at 300K"},
      {1, "", "CELL: 1 2 3", ""},
      {2, "Abcdef", "Pattern title", "Plot multi file"},
  };
  for (const Case& c : cases) {
    crv::reset_profiles();
    crv::set_graphmode_none();
    for (int i = 1; i <= c.n; ++i) {
      Profile_Spec s = points(0.0f, 1.0f, {0.0f, 1.0f});
      s.title = c.pattern;
      add_profile(s);
    }
    crv::pref_graph2d.titlesingle = c.single;
    EXPECT_EQ(crv::graph2d_title(c.n), c.want) << c.single << " / " << c.pattern;
  }
  // Title position 1: no title drawn, whatever the texts; the band above
  // the frame holds the background only.
  crv::pref_graph2d.titlesingle = "A long single title";
  crv::pref_graph2d.titlepos = 1;
  draw();
  const gui::Image img = pane();
  int l, t, r, b, il, it, ir, ib;
  pixel_of_units(0.0f, crv::unit_height, l, t);
  pixel_of_units(crv::unit_width, crv::frame_top + 5.0f, r, b);
  const std::uint32_t back = layer(crv::pref_graph2d.backcolour);
  EXPECT_EQ(ink(img, l, t, r, b, back, il, it, ir, ib), 0);
  crv::pref_graph2d.titlepos = 3;
  draw();
  EXPECT_GT(ink(pane(), l, t, r, b, back, il, it, ir, ib), 0);
}

TEST_F(CurvixGraph2D, YLabelTurnedByItsCode) {
  add_profile(points(0.0f, 1.0f, {0.0f, 1.0f}));
  rt::assign(crv::yaxistitle, "Intensity");
  crv::pref_graph2d.ylabelsize = 20;
  // The left margin without the scale numbers: x from 0 to 0.09 of the box.
  int l0, t0, r0, b0;
  pixel_of_units(0.0f, crv::unit_height, l0, t0);
  pixel_of_units(0.09f * crv::unit_width, 0.0f, r0, b0);
  const std::uint32_t back = layer(crv::pref_graph2d.backcolour);
  struct Case {
    int pos;
    bool tall;
  };
  const Case cases[] = {{1, false}, {3, true}, {4, true}, {5, true}, {7, true}, {10, true}};
  gui::Image turned[11];
  for (const Case& c : cases) {
    crv::pref_graph2d.ylabelpos = c.pos;
    draw();
    turned[c.pos] = pane();
    int l, t, r, b;
    const int n = ink(turned[c.pos], l0, t0, r0, b0, back, l, t, r, b);
    SCOPED_TRACE(c.pos);
    if (c.pos == 1) {
      EXPECT_EQ(n, 0);
      continue;
    }
    ASSERT_GT(n, 0);
    EXPECT_GT(b - t, 3 * (r - l));  // a column, not a row
    int ft, fb, dummy;
    pixel_of_units(0.0f, crv::frame_top, dummy, ft);
    pixel_of_units(0.0f, crv::frame_bottom, dummy, fb);
    if (c.pos == 3 || c.pos == 4) {
      EXPECT_LT(t, (ft + fb) / 2 - (b - t) / 2 + 1);  // at the top
    }
    if (c.pos == 10) {
      EXPECT_GT(b, (ft + fb) / 2 + (b - t) / 2 - 1);  // at the bottom
    }
  }
  // Turned by -90 and by +90 degrees: the same column read the other way.
  EXPECT_NE(turned[3].pixels, turned[4].pixels);
}

TEST_F(CurvixGraph2D, GoldenOfARefinementProfileWithTwoPhases) {
  Profile_Spec s;
  s.type = "PRF";
  s.filename = "lab6.prf";
  s.title = "LaB6 test pattern CELL: 4.1565 4.1565 4.1565 90 90 90";
  for (int i = 0; i < 400; ++i) {
    const float x = 20.0f + 0.1f * static_cast<float>(i);
    const float peaks = 900.0f * std::exp(-std::pow((x - 30.0f) / 0.3f, 2.0f)) +
                        500.0f * std::exp(-std::pow((x - 42.0f) / 0.4f, 2.0f)) +
                        300.0f * std::exp(-std::pow((x - 51.0f) / 0.4f, 2.0f));
    s.x.push_back(x);
    s.ycalc.push_back(100.0f + peaks);
    s.y.push_back(100.0f + peaks * (1.0f + 0.05f * std::sin(static_cast<float>(i))) + 4.0f * std::cos(1.7f * x));
  }
  s.nphases = 2;
  s.refl_pos = {30.0f, 42.0f, 51.0f, 33.3f, 47.2f, 55.0f};
  s.iphase = {1, 1, 1, 2, 2, 2};
  s.excluded = {{36.0f, 38.5f}};
  add_profile(s);
  rt::assign(crv::xaxistitle, "2Theta");
  rt::assign(crv::yaxistitle, "Intensity");
  draw();
  EXPECT_EQ(klvr_gui_test::compare_with_golden(pane(), "tests/curvix/screens/plot/golden/graph2d_prf.png", false), "");
}

TEST_F(CurvixGraph2D, GoldenOfThreeProfilesWithLegend) {
  for (int k = 0; k < 3; ++k) {
    Profile_Spec s;
    s.filename = "run" + std::to_string(k + 1) + ".dat";
    for (int i = 0; i < 200; ++i) {
      const float x = 10.0f + 0.2f * static_cast<float>(i);
      s.x.push_back(x);
      s.y.push_back(200.0f * static_cast<float>(k) + 400.0f * std::exp(-std::pow((x - 20.0f - 5.0f * k) / 1.0f, 2.0f)));
    }
    add_profile(s);
  }
  crv::pref_profile[2].markertype = 5;  // custom3: a downward triangle
  crv::pref_profile[1].linestyle = 2;   // dashed
  draw();
  EXPECT_EQ(klvr_gui_test::compare_with_golden(pane(), "tests/curvix/screens/plot/golden/graph2d_three.png", false), "");
}

}  // namespace
