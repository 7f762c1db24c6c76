// The live plot drawn from a small pattern set up by hand: the rows of the
// reflection marks of up to ten phases and the integrated intensities as
// drawn (what is drawn, in data units: model/plot_data_test.cpp).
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
#include "tests/refinement/front_window/model/small_pattern.h"
#include "tests/support/gui_driver.h"

namespace {

constexpr std::uint32_t green = 0x008000;
using live_plot_test::set_pattern;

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
