// The standard mouse mode driven through the root window's handler: the
// read-out in status parts 3 and 4 (blank outside, and no click action
// after it), the rubber band in exclusive-or and the zoom (a click below
// 0.002 plot units, a box of no height keeping the y limits), the right
// button, the live labels of the reflection ticks (28 at most, only in the
// tick rows, redrawn only when the found set changes), the generated
// marks, the reflection clipboard, "Pointed Pattern" in mode multi, and
// the click actions of the calculation sub-modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/curvix/screens/mouse/mouse_session.h"
#include "curvix/screens/state/mode_setters.h"

namespace {

using curvix_plot_test::add_profile;
using curvix_plot_test::points;
using curvix_plot_test::Profile_Spec;

class CurvixStandardMouse : public curvix_mouse_test::MouseSession {
 protected:
  // Points 0 .. 100 of intensity 100 .. 200.
  static Profile_Spec ramp(std::string type = "DATA") {
    std::vector<float> y;
    for (int i = 0; i <= 100; ++i) y.push_back(100.0f + static_cast<float>(i));
    return points(0.0f, 1.0f, y, std::move(type));
  }
  // A refinement profile of one phase with reflections at the positions
  // given, labelled "refl <n>".
  static void refinement(const std::vector<float>& pos) {
    Profile_Spec s = ramp("PRF");
    s.nphases = 1;
    s.refl_pos = pos;
    s.iphase.assign(pos.size(), 1);
    const int k = add_profile(s);
    crv::Profile_Info& info = crv::profiles_info(k);
    info.refl_label = rt::Array1<rt::FixedText<60>>(static_cast<int>(pos.size()));
    for (int r = 1; r <= info.nrefl; ++r) info.refl_label(r) = "refl " + std::to_string(r);
    crv::plot_remake();
  }
  // The middle of the first tick row in plot y.
  static float tick_row_y() {
    const crv::PRF_Band& b = crv::prf_band;
    return b.diff_base + 0.5f * (b.top[0] + b.bottom[0]);
  }
  static const crv::Standard_Mouse_State& st() { return crv::standard_mouse_state; }
};

TEST_F(CurvixStandardMouse, ReadOutAndNoClickOutside) {
  add_profile(ramp());
  crv::plot_remake();
  float sx, sy;
  snapped(40.0f, 150.0f, sx, sy);
  at(gui::msg_mouse_move, 40.0f, 150.0f);
  EXPECT_EQ(gui::status_text(3), " X= " + std::string(rt::trim(rt::fmt("(f12.4)", sx))));
  EXPECT_EQ(gui::status_text(4), " Y= " + std::string(rt::trim(rt::fmt("(f12.1)", sy))));
  EXPECT_TRUE(st().pointerinside);
  // Below the frame: both parts blank; a click there in peak detection
  // inserts nothing.
  crv::set_calcmode(2);
  crv::insertpeak = true;
  crv::plot_redraw();
  handle();
  at_units(gui::msg_mouse_move, 600.0f, 60.0f);
  EXPECT_EQ(gui::status_text(3), " ");
  EXPECT_EQ(gui::status_text(4), " ");
  EXPECT_FALSE(st().pointerinside);
  at_units(gui::msg_mouse_down, 600.0f, 60.0f);
  at_units(gui::msg_mouse_up, 600.0f, 60.0f);
  EXPECT_EQ(crv::numpeaks, 0);
  // Inside again, the same click inserts the peak where the button went
  // down.
  snapped(40.0f, 150.0f, sx, sy);
  click(40.0f, 150.0f);
  ASSERT_EQ(crv::numpeaks, 1);
  EXPECT_FLOAT_EQ(crv::peak_x[0], sx);
  EXPECT_FLOAT_EQ(crv::peak_intensity[0], sy);
}

TEST_F(CurvixStandardMouse, RubberBandIsTheLastRectangleOnly) {
  add_profile(ramp());
  crv::plot_remake();
  const crv::Main_Window& w = crv::main_window;
  int ax, ay, cx, cy;
  pixel_of(20.0f, 180.0f, ax, ay);
  pixel_of(60.0f, 120.0f, cx, cy);
  at(gui::msg_mouse_down, 20.0f, 180.0f);
  at(gui::msg_mouse_move, 80.0f, 110.0f);
  at(gui::msg_mouse_move, 60.0f, 120.0f);
  // The pane differs from the bitmap only on the outline from a to c, in
  // exclusive-or yellow; drawn once more, that outline leaves the bitmap.
  const gui::Image p = pane(), b = bitmap();
  ASSERT_EQ(p.pixels.size(), b.pixels.size());
  int off_band = 0, on_band = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      if (p.at(x, y) == b.at(x, y)) continue;
      const bool edge = ((x == ax || x == cx) && y >= std::min(ay, cy) && y <= std::max(ay, cy)) ||
                        ((y == ay || y == cy) && x >= std::min(ax, cx) && x <= std::max(ax, cx));
      if (!edge || p.at(x, y) != (b.at(x, y) ^ 0xffff00u)) ++off_band;
      if (edge) ++on_band;
    }
  EXPECT_EQ(off_band, 0);
  EXPECT_GT(on_band, 2 * ((cx - ax) + (cy - ay)) - 4);
  {
    gui::gr_select(w.pane);
    crv::set_plot_frame();
    gui::gr_colour("Yellow");
    gui::gr_plot_mode(gui::PlotMode::exclusive_or);
    gui::gr_fill_style(gui::FillStyle::outline);
    float g0x, g0y, g1x, g1y;
    gui::gr_from_pixel(ax, ay, g0x, g0y);
    gui::gr_from_pixel(cx, cy, g1x, g1y);
    gui::gr_rectangle(g0x, g0y, g1x, g1y);
    EXPECT_EQ(pane().pixels, b.pixels);
    gui::gr_rectangle(g0x, g0y, g1x, g1y);
  }
  // Released: zoomed to the box, nothing of the band left.
  const float from = snapped_x(20.0f, 180.0f);
  at(gui::msg_mouse_up, 60.0f, 120.0f);
  EXPECT_NEAR(w.plotxmin, from, 1e-6f);
  EXPECT_EQ(pane().pixels, bitmap().pixels);
  EXPECT_FALSE(crv::mouse_message_on(gui::msg_mouse_up));
}

TEST_F(CurvixStandardMouse, ZoomOrClickByTheHorizontalExtent) {
  add_profile(ramp());
  crv::plot_remake();
  crv::Main_Window& w = crv::main_window;
  struct Case {
    float to;
    bool zooms;
  };
  for (const Case c : {Case{10.001f, false}, Case{10.003f, true}}) {
    SCOPED_TRACE(c.to);
    // About 5.5e-5 plot units a pixel, 10.0 on a pixel centre.
    grid_window(1.0e-5f * 5.0f, 0.5f, 10.0f, 150.0f);
    const float x0 = w.plotxmin, x1 = w.plotxmax, y0 = w.plotymin, y1 = w.plotymax;
    const float s0 = snapped_x(10.0f, 150.0f), s1 = snapped_x(c.to, 140.0f);
    drag(10.0f, 150.0f, c.to, 140.0f);
    if (c.zooms) {
      EXPECT_FLOAT_EQ(w.plotxmin, s0);
      EXPECT_FLOAT_EQ(w.plotxmax, s1);
      EXPECT_LT(w.plotymax, y1);
    } else {
      // A click: the limits of the last drawing, and the band gone with
      // the bitmap put back.
      EXPECT_FLOAT_EQ(w.plotxmin, x0);
      EXPECT_FLOAT_EQ(w.plotxmax, x1);
      EXPECT_FLOAT_EQ(w.plotymin, y0);
      EXPECT_EQ(pane().pixels, bitmap().pixels);
    }
  }
}

TEST_F(CurvixStandardMouse, ZoomBoxOfNoHeightKeepsTheYLimits) {
  add_profile(ramp());
  crv::plot_remake();
  const crv::Main_Window& w = crv::main_window;
  const float ylo = w.plotymin, yhi = w.plotymax, from = snapped_x(20.0f, 150.0f);
  drag(20.0f, 150.0f, 40.0f, 150.0f);
  EXPECT_FLOAT_EQ(w.plotymin, ylo);
  EXPECT_FLOAT_EQ(w.plotymax, yhi);
  EXPECT_FLOAT_EQ(w.plotxmin, from);
  EXPECT_LT(w.plotymin, w.plotymax);
  EXPECT_EQ(w.drawnymin, ylo);
}

TEST_F(CurvixStandardMouse, RightButtonInCalculationShowsTheDataAndKeepsTheLists) {
  add_profile(ramp());
  crv::plot_remake();
  crv::set_calcmode(2);
  crv::numpeaks = 2;
  crv::numbackground = 3;
  crv::Main_Window& w = crv::main_window;
  w.plotxmin = 30.0f;
  w.plotxmax = 40.0f;
  crv::plot_redraw();
  at(gui::msg_mouse_down, 35.0f, 150.0f, 3);
  EXPECT_FLOAT_EQ(w.plotxmin, 0.0f);
  EXPECT_FLOAT_EQ(w.plotxmax, 100.0f);
  EXPECT_FLOAT_EQ(w.plotymin, 100.0f - 5.0f);
  EXPECT_FLOAT_EQ(w.plotymax, 200.0f + 5.0f);
  EXPECT_EQ(crv::numpeaks, 2);
  EXPECT_EQ(crv::numbackground, 3);
  EXPECT_EQ(rt::trim(crv::graphmode), "calculation");
  // In mode single the right button rebuilds the whole view.
  crv::set_calcmode(0);
  crv::set_graphmode_single();
  w.plotxmin = 30.0f;
  crv::plot_redraw();
  at(gui::msg_mouse_down, 35.0f, 150.0f, 3);
  EXPECT_FLOAT_EQ(w.plotxmin, 0.0f);
  EXPECT_FLOAT_EQ(w.plotymin, 100.0f - 5.0f);
}

TEST_F(CurvixStandardMouse, LiveLabelsOfTheFirst28Reflections) {
  std::vector<float> pos;
  for (int r = 0; r < 40; ++r) pos.push_back(49.0f + 0.05f * static_cast<float>(r));
  refinement(pos);
  crv::pref_prf.livereflections = true;
  at(gui::msg_mouse_move, 50.0f, tick_row_y());
  ASSERT_EQ(st().foundrefl.count, 28);
  for (int i = 0; i < 28; ++i) EXPECT_EQ(st().foundrefl.list[i], i + 1);
  EXPECT_NE(pane().pixels, bitmap().pixels);  // labels and highlights on the window
  // Just above the upper edge of the first row: nothing, and the labels
  // go.
  const float upper = crv::prf_band.diff_base + crv::prf_band.top[0];
  float y = upper;
  while (snapped_y(50.0f, y) <= upper) y += 0.2f;
  at(gui::msg_mouse_move, 50.0f, y);
  EXPECT_EQ(st().foundrefl.count, 0);
  EXPECT_EQ(pane().pixels, bitmap().pixels);
  // With live mode off nothing is searched.
  crv::pref_prf.livereflections = false;
  at(gui::msg_mouse_move, 50.0f, tick_row_y());
  EXPECT_EQ(st().foundrefl.count, 0);
}

TEST_F(CurvixStandardMouse, LabelsRedrawnOnlyWhenTheFoundSetChanges) {
  refinement({10.0f, 12.0f, 14.0f, 16.0f, 50.0f, 51.0f, 53.0f, 80.0f});
  crv::pref_prf.livereflections = true;
  const float y = tick_row_y();
  at(gui::msg_mouse_move, 51.5f, y);
  ASSERT_EQ(st().foundrefl.count, 3);
  EXPECT_EQ(st().foundrefl.list[0], 5);
  const gui::Image first = pane();
  EXPECT_NE(first.pixels, bitmap().pixels);
  // {5, 6}: the leading part of {5, 6, 7}, the labels stay as they were.
  at(gui::msg_mouse_move, 50.0f, y);
  ASSERT_EQ(st().foundrefl.count, 2);
  EXPECT_FALSE(st().show);
  EXPECT_EQ(pane().pixels, first.pixels);
  // {6, 7}: drawn again beside the pointer.
  at(gui::msg_mouse_move, 52.5f, y);
  ASSERT_EQ(st().foundrefl.count, 2);
  EXPECT_EQ(st().foundrefl.list[0], 6);
  EXPECT_TRUE(st().show);
  EXPECT_NE(pane().pixels, first.pixels);
  EXPECT_NE(pane().pixels, bitmap().pixels);
}

TEST_F(CurvixStandardMouse, GeneratedMarksUnderThePointer) {
  add_profile(ramp());
  crv::plot_remake();
  crv::hklgen_x = {30.0f, 30.5f, 60.0f};
  crv::hklgen_top = {180.0f, 120.0f, 180.0f};
  crv::hklgen_label = {"(1 0 0)", "(1 1 0)", "(2 0 0)"};
  crv::numhklgenrefl = 3;
  crv::hklgen_shown = true;
  // Within 1 % of x and below the tops: marks 1 and 2 under 110, only 1
  // under 150.
  at(gui::msg_mouse_move, 30.2f, 110.0f);
  ASSERT_EQ(st().foundrefl.count, 2);
  EXPECT_EQ(st().foundrefl.list[1], 2);
  EXPECT_NE(pane().pixels, bitmap().pixels);
  at(gui::msg_mouse_move, 30.2f, 150.0f);
  ASSERT_EQ(st().foundrefl.count, 1);
  at(gui::msg_mouse_move, 45.0f, 150.0f);
  EXPECT_EQ(st().foundrefl.count, 0);
  EXPECT_EQ(pane().pixels, bitmap().pixels);
  crv::hklgen_x.clear();
  crv::hklgen_top.clear();
  crv::hklgen_label.clear();
}

TEST_F(CurvixStandardMouse, TwoClicksGiveTwoClipboardBlocksNewerOnTop) {
  refinement({10.0f, 12.0f, 14.0f, 16.0f, 50.0f, 51.0f, 53.0f, 80.0f});
  crv::pref_prf.livereflections = true;
  const float y = tick_row_y();
  click(51.5f, y);  // reflections 5, 6, 7
  click(52.5f, y);  // reflections 6, 7
  ASSERT_TRUE(crv::clipboardopen);
  ASSERT_TRUE(gui::dialog_select(crv::clipboard_dialog));
  const std::string text = gui::dialog_get_string(crv::clipboard_text);
  const std::string older = "   1)    50.0000refl 5", newer_top = "   2)    53.0000refl 7";
  const auto first_sep = text.find("---------"), second_sep = text.rfind("---------");
  ASSERT_NE(first_sep, std::string::npos);
  EXPECT_NE(first_sep, second_sep);
  // The newer block first, its lines from the last found to the first.
  EXPECT_EQ(text.find(newer_top), 0u) << text;
  EXPECT_LT(text.find("   1)    51.0000refl 6"), first_sep);
  EXPECT_GT(text.find(older), first_sep);
  EXPECT_LT(text.find("   3)    53.0000refl 7", first_sep), second_sep);
}

TEST_F(CurvixStandardMouse, PointedPatternInModeMulti) {
  // Profiles 1 and 2 alike, 3 higher, 4 elsewhere in x.
  add_profile(points(0.0f, 1.0f, std::vector<float>(41, 100.0f)));
  add_profile(points(0.0f, 1.0f, std::vector<float>(41, 100.0f)));
  add_profile(points(0.0f, 1.0f, std::vector<float>(41, 200.0f)));
  add_profile(points(60.0f, 1.0f, std::vector<float>(41, 150.0f)));
  crv::plot_remake();
  ASSERT_EQ(rt::trim(crv::graphmode), "multi");
  struct Case {
    float x, y;
    const char* text;
  };
  for (const Case c : {Case{20.0f, 120.0f, "Pointed Pattern    1"}, Case{20.0f, 180.0f, "Pointed Pattern    3"},
                       Case{80.0f, 180.0f, "Pointed Pattern    4"}, Case{50.0f, 150.0f, "Pointed Pattern    0"}}) {
    SCOPED_TRACE(c.text);
    click(c.x, c.y);
    EXPECT_EQ(gui::status_text(2), c.text);
  }
  EXPECT_EQ(crv::search_pointed_pattern(20.0f, 150.0f), 1);  // equal distances: the lower index
}

TEST_F(CurvixStandardMouse, CalculationClicksBySubMode) {
  add_profile(ramp());
  crv::plot_remake();
  crv::set_calcmode(3);
  crv::insertbgrpoint = true;
  crv::plot_redraw();
  handle();
  const float sx = snapped_x(30.0f, 140.0f), sy = snapped_y(30.0f, 140.0f);
  click(30.0f, 140.0f);
  ASSERT_EQ(crv::numbackground, 1);
  EXPECT_FLOAT_EQ(crv::bgr_x[0], sx);
  crv::set_calcmode(1);
  click(30.0f, 140.0f);
  EXPECT_TRUE(crv::fitrange.a.set);
  EXPECT_FLOAT_EQ(crv::fitrange.a.y, sy);
  EXPECT_EQ(gui::status_text(1), "Select now the upper limit on background points");
  // A scattering variable other than 2theta and TOF: no action.
  crv::fitrange = crv::Fit_Range{};
  crv::profiles(1).scat_var = "d-space";
  click(30.0f, 140.0f);
  EXPECT_FALSE(crv::fitrange.a.set);
}

}  // namespace
