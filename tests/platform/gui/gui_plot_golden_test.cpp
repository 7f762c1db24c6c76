// Plots drawn on an off-screen bitmap against their PNG goldens
// (KLVR_UPDATE_GOLDENS=1 rewrites them).
// ctest-labels: golden
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "tests/support/gui_driver.h"

namespace {

// A plot without text: markers, a polyline, a line and the frame; exact.
void small_plot(int target) {
  gui::gr_select(target);
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_clear();
  gui::pg_area(0.15f, 0.15f, 0.85f, 0.85f);
  gui::pg_units(0.0f, -1.0f, 10.0f, 10.0f);
  const std::array<float, 6> x{1, 2, 3, 5, 7, 9};
  const std::array<float, 6> y{2, 8, 4, 6, 1, 9};
  const rt::View1<const float> vx(x.data(), 6), vy(y.data(), 6);
  gui::gr_colour_rgb(0x000000);
  gui::pg_markers(vx, vy);
  gui::gr_colour_rgb(0x0000ff);
  gui::pg_polyline(vx, vy);
  gui::gr_colour_rgb(0xff0000);
  gui::pg_line(0.0f, 0.0f, 10.0f, 0.0f);
  gui::gr_colour_rgb(0x008000);
  gui::gr_line_type(4);
  gui::pg_rectangle(4.0f, -1.0f, 6.0f, 10.0f);
  gui::gr_line_type(0);
  gui::gr_colour_rgb(0x000000);
  gui::pg_frame();
}

TEST(GuiPlotGolden, SmallPlotMatchesItsGolden) {
  klvr_gui_test::start();
  const int bmp = gui::bitmap_create(160, 120);
  small_plot(bmp);
  const std::string why =
      klvr_gui_test::compare_with_golden(gui::grab(bmp), "tests/platform/gui/golden/small_plot.png", true);
  EXPECT_EQ(why, "");
  // The plot with axes, numbers and titles, within the text tolerance.
  gui::gr_text_size(0.013333f, 0.04f);
  gui::pg_axes(-1.0f);
  gui::pg_axis_titles("2Theta", "Intensity (arb. units)");
  gui::pg_title("Cycle:  1", true);
  const std::string why_text =
      klvr_gui_test::compare_with_golden(gui::grab(bmp), "tests/platform/gui/golden/small_plot_axes.png", false);
  EXPECT_EQ(why_text, "");
  gui::bitmap_destroy(bmp);
  gui::finish();
}

}  // namespace
