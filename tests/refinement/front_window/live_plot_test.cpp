// The live plot drawn from a small pattern set up by hand: the rows of the
// reflection marks of up to ten phases and the fitting of the zoom box.
#include "refinement/front_window/live_plot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"
#include "refinement/cycles/agreement.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/tail_state.h"
#include "tests/support/gui_driver.h"

namespace {

constexpr std::uint32_t green = 0x008000;
constexpr int points = 101;

// The packed word of a reflection of a phase: phases 1 to 8 with a
// positive word, 9 to 16 with a negative one.
std::int32_t packed(int phase, int h, int k, int l) {
  const std::int32_t hkl = (h + 128) * 65536 + (k + 128) * 256 + (l + 128);
  return phase <= 8 ? phase * 134217728 + hkl : -((phase - 8) * 134217728 + hkl);
}

// A flat pattern from 10 to 60 degrees with one reflection per phase, at
// 12, 16, 20 ... degrees.
void set_pattern(int nph) {
  using namespace tessaro;
  for (auto* a : {&txv, &y, &yc, &bk}) *a = rt::Array2<float>(points, limits::npatt);
  refs = rt::Array2<float>(32, 6 * limits::npatt);
  irefs = rt::Array2<std::int32_t>(32, limits::npatt);
  for (int i = 1; i <= points; ++i) {
    txv(i, 1) = 10.0f + 0.5f * static_cast<float>(i - 1);
    y(i, 1) = 100.0f + static_cast<float>(i % 7);
    yc(i, 1) = 40.0f;
    bk(i, 1) = 60.0f;
  }
  pattern_input.npts(1) = points;
  run_control.nph = nph;
  run_control.cry = 0;
  pattern_control.ipr(1) = 0;
  pattern_control.uni(1) = 0;
  pattern_control.nex(1) = 0;
  tail_state.plot_pattern = 1;
  tail_state.th1_tof1(1) = 10.0f;
  tail_state.th2_tof2(1) = 60.0f;
  for (int k = 1; k <= limits::npht; ++k) reflection_phases.nrefl(k)(1) = k <= nph ? 1 : 0;
  for (int j = 1; j <= nph; ++j) {
    refs_at(j, 2, 1) = 8.0f + 4.0f * static_cast<float>(j);
    irefs(j, 1) = packed(j, 1, 1, 1);
  }
}

class LivePlot : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    gui::root_open("Tessaro Program", 560, 560);
    const gui::PaneHandles panes = gui::root_split();
    tessaro::live_plot = tessaro::Live_Plot_State{};
    tessaro::live_plot.plot_window = panes.draw;
    gui::pump_display(true);  // the panes laid out
  }
  void TearDown() override { gui::finish(); }

  bool green_at(const gui::Image& img, float x, float yv) {
    gui::gr_select(tessaro::live_plot.plot_window);
    float gx, gy;
    gui::data_to_gr(x, yv, gx, gy);
    int px, py;
    gui::gr_to_pixel(gx, gy, px, py);
    return img.at(px, py) == green;
  }
};

TEST_F(LivePlot, MarksOfEachPhaseInTheirOwnRow) {
  for (const int nph : {3, 5, 10}) {
    SCOPED_TRACE(nph);
    set_pattern(nph);
    tessaro::refresh_live_plot_window(1);
    tessaro::live_plot.new_run = true;
    const gui::Image img = gui::grab(tessaro::live_plot.plot_window);
    const tessaro::Zoom_Box& z = tessaro::live_plot.zoom_box;
    const float h = z.y_margin / static_cast<float>(std::max(nph + 1, 4));
    for (int phase = 1; phase <= nph; ++phase) {
      SCOPED_TRACE(phase);
      const float x = tessaro::refs_at(phase, 2, 1);
      // The mark runs from y_min - phase h down to y_min - (phase + 2) h;
      // one h above and below it nothing is drawn.
      EXPECT_TRUE(green_at(img, x, z.y_min - (static_cast<float>(phase) + 1.0f) * h));
      EXPECT_FALSE(green_at(img, x, z.y_min - (static_cast<float>(phase) - 1.0f) * h));
      EXPECT_FALSE(green_at(img, x, z.y_min - (static_cast<float>(phase) + 3.0f) * h));
      // Nothing of it inside the data.
      EXPECT_FALSE(green_at(img, x, z.y_min + 0.5f * h));
    }
  }
}

TEST_F(LivePlot, ZoomBoxFromThePlotLimits) {
  set_pattern(1);
  struct Case {
    float lower, upper;
    float x_min, x_max;
  };
  const Case cases[] = {
      {20.0f, 40.0f, 20.0f, 39.5f},
      {20.2f, 39.9f, 20.2f, 39.5f},
      // Limits beyond the data are cut to the data.
      {0.0f, 100.0f, 10.0f, 60.0f},
      // Limits in the wrong order or both below the first point leave
      // nothing to show: the whole pattern is shown.
      {40.0f, 20.0f, 10.0f, 60.0f},
      {1.0f, 5.0f, 10.0f, 60.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lower);
    tessaro::tail_state.th1_tof1(1) = c.lower;
    tessaro::tail_state.th2_tof2(1) = c.upper;
    tessaro::live_plot_ranges();
    const tessaro::Zoom_Box& z = tessaro::live_plot.zoom_box;
    EXPECT_FLOAT_EQ(z.x_min, c.x_min);
    EXPECT_FLOAT_EQ(z.x_max, c.x_max);
    EXPECT_GE(z.y_min, 0.0f);
    EXPECT_FLOAT_EQ(z.y_margin, 0.08f * (z.y_max - z.y_min));
    EXPECT_GT(z.y_margin, 0.0f);
  }
}

TEST_F(LivePlot, IntegratedIntensitiesAsThreeMarkerSets) {
  set_pattern(2);
  tessaro::run_control.cry = 1;
  tessaro::live_plot_ranges();
  const tessaro::Zoom_Box& z = tessaro::live_plot.zoom_box;
  EXPECT_FLOAT_EQ(z.x_min, 10.0f - 0.02f);
  EXPECT_FLOAT_EQ(z.x_max, 60.0f + 0.02f);
  EXPECT_FLOAT_EQ(z.y_min, 0.0f);
  EXPECT_FLOAT_EQ(z.y_margin, 0.08f * z.y_max);
  tessaro::clear_live_plot();
  tessaro::draw_live_plot();
  const gui::Image img = gui::grab(tessaro::live_plot.plot_window);
  const auto pixel = [&](float x, float yv) {
    float gx, gy;
    gui::data_to_gr(x, yv, gx, gy);
    int px, py;
    gui::gr_to_pixel(gx, gy, px, py);
    return img.at(px, py);
  };
  gui::gr_select(tessaro::live_plot.plot_window);
  const float off = z.y_min - 2.0f * z.y_margin;
  const int i = 40;
  const float x = tessaro::txv(i, 1);
  // The calculated set as markers (no background added), the difference as
  // red markers on the red line at off; no reflection marks.
  EXPECT_EQ(pixel(x, tessaro::yc(i, 1)), 0x0000FFu);
  EXPECT_EQ(pixel(x, tessaro::y(i, 1) - tessaro::yc(i, 1) + off), 0xFF0000u);
  EXPECT_EQ(pixel(x + 0.25f, off), 0xFF0000u);
  for (int phase = 1; phase <= 2; ++phase)
    EXPECT_FALSE(green_at(img, tessaro::refs_at(phase, 2, 1), z.y_min - 2.0f * z.y_margin / 4.0f));
}

TEST_F(LivePlot, CaptionOfTheCycle) {
  struct Case {
    int cry;
    float temperature;
    const char* caption;
  };
  const Case cases[] = {
      {0, 0.0f, "Cycle: 12     Chi2:  2.50    pat.dat"},
      {0, 295.5f, "Temperature:   295.50    Cycle: 12     Chi2:  2.50    pat.dat"},
      {3, 295.5f, "Function evaluations:         12           pat.dat"},
  };
  set_pattern(1);
  rt::assign(tessaro::run_identity.data_file_name(1), "pat");
  rt::assign(tessaro::run_identity.data_file_ext(1), ".dat");
  tessaro::pattern_agreement(1).all.chi2 = 2.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    tessaro::run_control.cry = c.cry;
    tessaro::pattern_input.tsamp(1) = c.temperature;
    tessaro::refresh_live_plot_window(12);
    EXPECT_EQ(tessaro::live_plot.caption, rt::ftext(120, c.caption));
  }
  tessaro::pattern_input.tsamp(1) = 0.0f;
}

TEST_F(LivePlot, RefreshWithCountZeroDrawsNothing) {
  set_pattern(1);
  tessaro::refresh_live_plot_window(0);
  EXPECT_TRUE(tessaro::live_plot.plot_ready);
  EXPECT_EQ(tessaro::live_plot.plot_bitmap, 0);
  tessaro::refresh_live_plot_window(2);
  EXPECT_NE(tessaro::live_plot.plot_bitmap, 0);
  EXPECT_EQ(std::string(rt::trim(tessaro::live_plot.caption)).substr(0, 9), "Cycle:  2");
}

}  // namespace
